// The sending's steps without a server, with a recording transport, and the
// recipient that the window's address check keeps.

#include "Main/Files/plan_mail.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tests/unit/mail_reader.h"
#include "tests/unit/plan_mail_examples.h"

namespace {

using namespace mail_examples;

// The address is kept exactly as typed, with its outer blanks. Neither the text with a trailing
// "x" nor the empty one replaces or clears it. The settings reader and the transport are null
// because this test sends nothing.
TEST(AddressCheck, RefusedTextKeepsTheAddressAcceptedBefore)
{
    std::ostringstream out;
    PlanMail mail(polish("open_menu"), "PL ", out, nullptr, nullptr);
    mail.entry_email_get_text(" jan@example.com ");
    mail.entry_email_get_text("jan@example.com x");
    mail.entry_email_get_text("");
    EXPECT_EQ(mail.email(), " jan@example.com ");
}

// ---- The sending, with a transport that records what it is given ----

// Records every mail it is handed and answers as the account's server
// would: no password or another one ends at the login; once logged in, it
// does what the test sets.
class RecordingTransport : public MailTransport {
public:
    // Equal to the password in full_settings(), so the login is refused only where a test changes
    // one of them.
    std::string password = "tajne";
    MailFailure after_login = MailFailure::None;
    std::vector<OutgoingMail> sent;
    MailFailure send(const OutgoingMail& mail) override
    {
        // The mail is recorded before the login is judged, so sent counts attempts that reached
        // the transport, refused ones included.
        sent.push_back(mail);
        if (!mail.password)
            return MailFailure::NoPassword;
        if (*mail.password != password)
            return MailFailure::LoginRefused;
        return after_login;
    }
};

// A complete and valid account, built anew on each call. Tests remove or change a single value, so
// that value alone explains the outcome. The port is text, as in the stored settings.
nlohmann::ordered_json full_settings()
{
    return {{"adress_email", "nadawca@example.com"}, {"smtp", "smtp.example.com"}, {"port_smtp", "465"},
            {"name_user", "Nadawca"}, {"passwd", "tajne"}};
}

// One window with all it needs, which a test may alter between sendings. The order of the members
// matters: mail is built from out, settings, reads and transport, so these stand above it. The
// reader lambda holds this, so the object must stay where it was constructed.
struct Sending {
    std::ostringstream out;
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    std::optional<nlohmann::ordered_json> settings = full_settings();
    int reads = 0;
    PlanMail mail;
    std::optional<std::string> date = worked_date;
    DishEmailLists lists = worked_lists();
    std::vector<std::string> shopping = {"A", "B", "C", "A"};

    explicit Sending(const char* section = "open_menu", const char* prefix = "PL ")
        : mail(polish(section), prefix, out,
               [this] {
                   // Counts the read and returns a copy of the current settings, so a change made
                   // by the test shows at the next sending and PlanMail cannot alter the test's
                   // own values.
                   ++reads;
                   return settings;
               },
               transport)
    {
    }
    MailNotice send(const std::string& entry, const std::string& client = "Jan")
    {
        return mail.clicked_button_email(entry, client, date, lists, shopping);
    }
};

TEST(PlanMailSending, SendsTheMessageWithBareEnvelopeAndPrintsSendEmail)
{
    Sending s;
    // The comment in the sender's address shows where the text is used raw and where it is
    // reduced: the login name keeps " (ja) " in front, while the envelope sender and the From
    // header hold the bare address.
    s.settings->at("adress_email") = " (ja) nadawca@example.com";
    EXPECT_EQ(s.send("  (biuro) klient@example.com ", "Jan Kowalski"), MailNotice::EmailSent);
    EXPECT_EQ(s.out.str(), "send email\n");
    ASSERT_EQ(s.transport->sent.size(), 1u);
    const OutgoingMail& m = s.transport->sent[0];
    EXPECT_EQ(m.host, "smtp.example.com");
    EXPECT_EQ(m.port, 465);
    EXPECT_EQ(m.user, " (ja) nadawca@example.com");
    EXPECT_EQ(m.password, "tajne");
    EXPECT_EQ(m.sender, "nadawca@example.com");
    EXPECT_EQ(m.recipient, "klient@example.com");
    const mail_reader::ReadMessage read = mail_reader::read(m.message);
    EXPECT_EQ(read.subject, "Jadłospis dla Jan Kowalski przygotowany przez Varnolo");
    EXPECT_EQ(read.from, std::vector<std::string>{"nadawca@example.com"});
    EXPECT_EQ(read.to, std::vector<std::string>{"klient@example.com"});
    EXPECT_EQ(read.body, worked_body);
    // The sending removes repeats from the caller's own list: A, B, C, A becomes A, B, C, with the
    // first of each kept in place.
    EXPECT_EQ(s.shopping, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(s.mail.email(), "  (biuro) klient@example.com ");
    EXPECT_EQ(s.mail.dict_data_smtp(), s.settings);
}

TEST(PlanMailSending, NoMailSettingsAsksForItsNoticeAndSendsNothing)
{
    Sending s;
    s.settings.reset();
    EXPECT_EQ(s.send("klient@example.com"), MailNotice::NoMailSettings);
    EXPECT_EQ(s.out.str(), "");
    EXPECT_TRUE(s.transport->sent.empty());
    // A valid entry was passed, yet no address is kept: without settings the sending ends before
    // the entry is taken over.
    EXPECT_EQ(s.mail.email(), std::nullopt);
}

TEST(PlanMailSending, SettingsAreReadAtEverySending)
{
    Sending s;
    s.send("klient@example.com");
    s.settings->at("smtp") = "inny.example.com";
    s.send("klient@example.com");
    // Two sendings make two reads, and the second mail carries the host that was changed in
    // between. Caching the settings inside PlanMail would break both checks.
    EXPECT_EQ(s.reads, 2);
    ASSERT_EQ(s.transport->sent.size(), 2u);
    EXPECT_EQ(s.transport->sent[1].host, "inny.example.com");
}

TEST(PlanMailSending, MissingKeysWriteTheirLinesInEachWindowsForm)
{
    struct Case {
        const char* key;
        const char* line;
        bool still_reaches_transport;
    };
    // The first three values are needed to build the mail, so the sending stops without them. A
    // missing user name is merely reported. A missing password is reported too, but the mail still
    // goes to the transport, which refuses it for want of one.
    const std::vector<Case> cases = {
        {"adress_email", "Brak adresu emmail - uzupełnij dane", false},
        {"smtp", "Brak danych servera smtp - uzupełnij dane", false},
        {"port_smtp", "Brak danych portu smtp - uzupełnij dane", false},
        {"name_user", "Brak nazwy użytkownika - uzupełnij dane", true},
        {"passwd", "Brak hasła - uzupełnij dane", true},
    };
    // The two windows differ in their prefix, "PL " against "PL: ", so the five keys give ten
    // cases.
    for (const auto& [section, prefix] : {std::pair{"open_menu", "PL "}, std::pair{"save_menu", "PL: "}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(section) + " " + c.key);
            Sending s(section, prefix);
            s.settings->erase(c.key);
            const MailNotice notice = s.send("klient@example.com");
            // Of the two cases that reach the transport, only the missing user name ends in a
            // delivery; its line comes first and "send email" follows.
            const bool sent = c.key == std::string("name_user");
            const std::string line = std::string(prefix) + c.line + "\n";
            EXPECT_EQ(s.out.str(), sent ? line + "send email\n" : line);
            EXPECT_EQ(notice, sent ? MailNotice::EmailSent : MailNotice::None);
            ASSERT_EQ(s.transport->sent.size(), c.still_reaches_transport ? 1u : 0u);
            if (c.still_reaches_transport)
                EXPECT_EQ(s.transport->sent[0].password.has_value(), c.key != std::string("passwd"));
        }
    }
}

// Each case spoils one thing in an otherwise good sending. Several end with the same output or
// with none, so last_failure() is what tells them apart, and the empty record shows that the
// transport was not called.
TEST(PlanMailSending, EndsBeforeAnyConnection)
{
    struct Case {
        const char* name;
        std::function<void(Sending&)> arrange;
        std::string entry;
        std::string out;
        PlanMailFailure failure;
    };
    // The port text must be digits with a value from 1 to 65535: "+465" is refused although a
    // lenient number parser would read it as 465. Senders differ in how they fail: a display name
    // or a line break prints the address line, while "@example.com" ends silently with the same
    // BadSender.
    const std::vector<Case> cases = {
        {"no date text yet", [](Sending& s) { s.date.reset(); }, "klient@example.com", "", PlanMailFailure::NoDate},
        {"prompt text, nothing accepted before", [](Sending&) {}, "Wpisz adres e-mail i wyślij jadłospis",
         "Invalid e-mail address\n", PlanMailFailure::NoRecipient},
        {"empty entry, nothing accepted before", [](Sending&) {}, "", "", PlanMailFailure::NoRecipient},
        {"port with a blank inside", [](Sending& s) { s.settings->at("port_smtp") = "4 65"; }, "klient@example.com",
         "", PlanMailFailure::BadPort},
        {"port text", [](Sending& s) { s.settings->at("port_smtp") = "smtps"; }, "klient@example.com", "",
         PlanMailFailure::BadPort},
        {"port 0", [](Sending& s) { s.settings->at("port_smtp") = "0"; }, "klient@example.com", "",
         PlanMailFailure::BadPort},
        {"port beyond 65535", [](Sending& s) { s.settings->at("port_smtp") = "65536"; }, "klient@example.com", "",
         PlanMailFailure::BadPort},
        {"signed port", [](Sending& s) { s.settings->at("port_smtp") = "+465"; }, "klient@example.com", "",
         PlanMailFailure::BadPort},
        {"sender with a display name",
         [](Sending& s) { s.settings->at("adress_email") = "Jan <nadawca@example.com>"; }, "klient@example.com",
         "Invalid e-mail address\n", PlanMailFailure::BadSender},
        {"sender with a line break",
         [](Sending& s) { s.settings->at("adress_email") = "nadawca@example.com\nBcc: x@example.com"; },
         "klient@example.com", "Invalid e-mail address\n", PlanMailFailure::BadSender},
        {"sender without a local part", [](Sending& s) { s.settings->at("adress_email") = "@example.com"; },
         "klient@example.com", "", PlanMailFailure::BadSender},
        {"a value that is not a text counts as missing", [](Sending& s) { s.settings->at("smtp") = 465; },
         "klient@example.com", "PL Brak danych servera smtp - uzupełnij dane\n", PlanMailFailure::MissingServer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sending s;
        c.arrange(s);
        EXPECT_EQ(s.send(c.entry), MailNotice::None);
        EXPECT_EQ(s.out.str(), c.out);
        EXPECT_EQ(s.mail.last_failure(), c.failure);
        EXPECT_TRUE(s.transport->sent.empty());
    }
}

// An address accepted before may have been typed for another client: a refused
// entry sends nothing at all, however it was refused.
TEST(PlanMailSending, AnEntryNowRefusedSendsNothingThoughAnAddressWasAcceptedBefore)
{
    for (const auto& c : mail_examples::refused_entries) {
        SCOPED_TRACE(std::string("entry: [") + c.entry + "]");
        Sending s("save_menu", "PL: ");
        // This address stays accepted after the refused entry, so a sending that fell back on it
        // would leave a mail to it in the record.
        s.mail.entry_email_get_text("anna@example.com");
        EXPECT_EQ(s.send(c.entry), MailNotice::None);
        EXPECT_EQ(s.out.str(), c.out);
        EXPECT_TRUE(s.transport->sent.empty());

        // Corrected, the entry sends to its own address.
        s.out.str("");
        // The output was emptied just before, so the comparison sees this sending alone. The
        // single record further down also confirms that the refused entry added none.
        EXPECT_EQ(s.send("bartek@example.com"), MailNotice::EmailSent);
        EXPECT_EQ(s.out.str(), "send email\n");
        ASSERT_EQ(s.transport->sent.size(), 1u);
        EXPECT_EQ(s.transport->sent[0].recipient, "bartek@example.com");
    }
}

// Blanks and tabs are dropped at the ends only: " 2465\t" gives 2465, whereas "4 65" is refused as
// a bad port. A number other than the usual 465 shows that the port comes from the settings.
TEST(PlanMailSending, PortWithBlanksAroundItsDigits)
{
    Sending s;
    s.settings->at("port_smtp") = " 2465\t";
    EXPECT_EQ(s.send("klient@example.com"), MailNotice::EmailSent);
    ASSERT_EQ(s.transport->sent.size(), 1u);
    EXPECT_EQ(s.transport->sent[0].port, 2465);
}

// A failure is kept on two levels: last_failure() says that the transport failed and
// last_transport_failure() says how. The window itself shows and prints nothing, even when the
// message was accepted and only the closing went wrong.
TEST(PlanMailSending, FailuresFromTheLoginOnShowNoNoticeAndLeaveTheWindowUsable)
{
    struct Case {
        const char* what;
        std::function<void(Sending&)> arrange;
        MailFailure failure;
    };
    const std::vector<Case> cases = {
        {"the settings' password is not the account's", [](Sending& s) { s.settings->at("passwd") = "zle"; },
         MailFailure::LoginRefused},
        {"the server refuses the message", [](Sending& s) { s.transport->after_login = MailFailure::Refused; },
         MailFailure::Refused},
        {"the message was accepted, the closing exchange failed",
         [](Sending& s) { s.transport->after_login = MailFailure::ClosingFailed; }, MailFailure::ClosingFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sending s;
        c.arrange(s);
        EXPECT_EQ(s.send("klient@example.com"), MailNotice::None);
        EXPECT_EQ(s.out.str(), "");
        EXPECT_EQ(s.mail.last_failure(), PlanMailFailure::Transport);
        EXPECT_EQ(s.mail.last_transport_failure(), c.failure);

        // The next sending, once the account and the server are right, goes through.
        s.settings = full_settings();
        s.transport->after_login = MailFailure::None;
        EXPECT_EQ(s.send("klient@example.com"), MailNotice::EmailSent);
        EXPECT_EQ(s.out.str(), "send email\n");
        // A good sending clears both levels, so neither still reports the failure before it.
        EXPECT_EQ(s.mail.last_failure(), PlanMailFailure::None);
        EXPECT_EQ(s.mail.last_transport_failure(), MailFailure::None);
        // Two records, because the failed attempt had reached the transport as well.
        EXPECT_EQ(s.transport->sent.size(), 2u);
    }
}

}  // namespace

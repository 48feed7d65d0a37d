// The plan e-mail without a server: body, subject, address check, the wire
// form of the message, and the sending's steps with a recording transport.

#include "Main/Files/plan_mail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "tests/unit/mail_reader.h"

// The first two of these inline functions are also defined in plan_mail_smtp_test.cpp. Should both
// files be linked into one program, the definitions have to stay identical, as the language
// requires of an inline function defined more than once.
inline void PrintTo(MailFailure failure, std::ostream* os) { *os << to_string(failure); }
inline void PrintTo(MailNotice notice, std::ostream* os) { *os << "MailNotice " << static_cast<int>(notice); }
inline void PrintTo(PlanMailFailure failure, std::ostream* os) { *os << "PlanMailFailure " << static_cast<int>(failure); }
inline void PrintTo(AddressVerdict verdict, std::ostream* os) { *os << "AddressVerdict " << static_cast<int>(verdict); }

namespace {

// Any name other than "open_menu" yields the save_menu section. The returned reference points to a
// static and stays valid for the whole run.
const dictionary::Section& polish(std::string_view name)
{
    // Takes the first display language as Polish, so the expected texts in this file depend on
    // that order of the dictionary.
    static const dictionary::Section open = dictionary::take_section(dictionary::display_languages()[0], "open_menu");
    static const dictionary::Section save = dictionary::take_section(dictionary::display_languages()[0], "save_menu");
    return name == "open_menu" ? open : save;
}

// Ends every line with a line break, the last one included, so an empty string in the list stands
// for one blank line.
std::string join_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The body puts this text behind "Jadłospis " and again behind "Produkty potrzebne do jadłospisu
// ", so it has to carry its own "na dzień:".
const std::string worked_date = "na dzień: 2026/3/7";

// The worked example: breakfast A 100 g, B 150 g; dinner C 200 g, A 50 g.
DishEmailLists worked_lists()
{
    // The index selects the meal and each list alternates name and mass. Lists 1 to 3 stay empty
    // here, and an empty meal leaves no heading in the body.
    DishEmailLists lists;
    lists[0] = {"A", "100", "B", "150"};
    lists[4] = {"C", "200", "A", "50"};
    return lists;
}

// Its 20 lines, each followed by a line break.
const std::string worked_body = join_lines({
    "Jadłospis na dzień: 2026/3/7", "", "",
    "Śniadanie", "",
    "A - 100 - Gram",
    "B - 150 - Gram", "",
    "Kolacja", "",
    "C - 200 - Gram",
    "A - 50 - Gram", "", "", "",
    "Produkty potrzebne do jadłospisu na dzień: 2026/3/7", "",
    "A",
    "B",
    "C",
});

TEST(PlanMailBody, WorkedExampleByteForByteInBothWindows)
{
    for (const char* section : {"open_menu", "save_menu"}) {
        SCOPED_TRACE(section);
        // Made anew for each section because plan_mail_body rewrites the vector it is given; a
        // second pass with the same one would no longer contain the duplicate.
        std::vector<std::string> shopping = {"A", "B", "C", "A"};
        EXPECT_EQ(plan_mail_body(polish(section), worked_date, worked_lists(), shopping), worked_body);
        // The caller's own list is left sorted and without duplicates, so this is a visible effect
        // of building the body and not just a detail of the text.
        EXPECT_EQ(shopping, (std::vector<std::string>{"A", "B", "C"}));
    }
}

TEST(PlanMailBody, EdgeCases)
{
    const auto& s = polish("save_menu");
    {
        SCOPED_TRACE("a day without products: the date piece and an empty shopping list");
        std::vector<std::string> shopping;
        // The five line breaks after the date are three that close the date piece and two that
        // precede the shopping heading. The three at the end are two after the heading and one
        // that follows the list even when it is empty.
        EXPECT_EQ(plan_mail_body(s, worked_date, {}, shopping),
                  "Jadłospis na dzień: 2026/3/7\n\n\n\n\nProdukty potrzebne do jadłospisu na dzień: 2026/3/7\n\n\n");
    }
    {
        SCOPED_TRACE("meals 1 to 3 with their words, a b.d mass, code-point order of the shopping list");
        DishEmailLists lists;
        // A mass is passed through as text, so "b.d" is printed with the unit like any number.
        lists[1] = {"żurek", "b.d"};
        lists[2] = {"Zupa", "250", "arbuz", "80"};
        lists[3] = {"Ćwikła", "30", "Banan", "120"};
        // Code-point order puts capitals before small letters and ASCII before Polish letters: B
        // is U+0042, Z U+005A, a U+0061, Ć U+0106 and ż U+017C. A Polish alphabetical sort would
        // give another order and fail the comparison below.
        std::vector<std::string> shopping = {"żurek", "Zupa", "arbuz", "Ćwikła", "Banan"};
        EXPECT_EQ(plan_mail_body(s, worked_date, lists, shopping), join_lines({
            "Jadłospis na dzień: 2026/3/7", "", "",
            "Śniadanie 2", "",
            "żurek - b.d - Gram", "",
            "Obiad", "",
            "Zupa - 250 - Gram",
            "arbuz - 80 - Gram", "",
            "Podwieczorek", "",
            "Ćwikła - 30 - Gram",
            "Banan - 120 - Gram", "", "", "",
            "Produkty potrzebne do jadłospisu na dzień: 2026/3/7", "",
            "Banan", "Zupa", "arbuz", "Ćwikła", "żurek",
        }));
        EXPECT_EQ(shopping, (std::vector<std::string>{"Banan", "Zupa", "arbuz", "Ćwikła", "żurek"}));
    }
}

TEST(PlanMailSubject, ClientBetweenTheWordsAndNoLineBreakReachesIt)
{
    // The first Varnolo is the client's name, the second belongs to the fixed words, so the two
    // agree here by the choice of input.
    EXPECT_EQ(plan_mail_subject(polish("open_menu"), "Varnolo"), "Jadłospis dla Varnolo przygotowany przez Varnolo");
    EXPECT_EQ(plan_mail_subject(polish("save_menu"), "Ala"), "Jadłospis dla Ala przygotowany przez Varnolo");
    // One blank replaces each control character, not each byte: two for the line break, then three
    // for the tab, 0x7f and the two-byte U+0085. The full stop after them shows that the text goes
    // on unharmed.
    EXPECT_EQ(plan_mail_subject(polish("save_menu"), "Jan\r\nBcc: x@example.com\t\x7f\xc2\x85."),
              "Jadłospis dla Jan  Bcc: x@example.com   . przygotowany przez Varnolo");
}

struct AddressCase {
    std::string text;
    AddressVerdict verdict;
    std::string bare;  // accepted only
};

TEST(AddressCheck, Table)
{
    using V = AddressVerdict;
    const std::vector<AddressCase> cases = {
        {"jan@example.com", V::Accepted, "jan@example.com"},
        {"  jan@example.com\t", V::Accepted, "jan@example.com"},
        {"(biuro) jan@example.com (Jan (K.))", V::Accepted, "jan@example.com"},
        {"jan@example.com\r\n (folded)", V::Accepted, "jan@example.com"},
        {"jan.kowalski+plan@poczta.example.pl", V::Accepted, "jan.kowalski+plan@poczta.example.pl"},
        {"jan@localhost", V::Accepted, "jan@localhost"},
        {"\"jan kowalski\"@example.com", V::Accepted, "\"jan kowalski\"@example.com"},
        // An international domain name in its one ASCII form (punycode of
        // "żółw" is "w-uga1v8h", of "bücher" "bcher-kva"), mapped to small
        // letters, ideographic full stops read as dots.
        {"jan@żółw.example", V::Accepted, "jan@xn--w-uga1v8h.example"},
        {"jan@Bücher.Example", V::Accepted, "jan@xn--bcher-kva.example"},
        {"jan@xn--bcher-kva.example", V::Accepted, "jan@xn--bcher-kva.example"},
        {"jan@żółw。example", V::Accepted, "jan@xn--w-uga1v8h.example"},
        {"jan@[127.0.0.1]", V::Accepted, "jan@[127.0.0.1]"},
        {"jan @ example.com", V::Accepted, "jan@example.com"},

        {"Jan Kowalski <jan@example.com>", V::Refused, ""},
        {"Wpisz adres e-mail i wyślij jadłospis", V::Refused, ""},
        {"jan", V::Refused, ""},
        {"jan@example.com x", V::Refused, ""},
        {"jan@example.com>", V::Refused, ""},
        {"jan@exa mple.com", V::Refused, ""},
        {"żaneta@example.com", V::Refused, ""},
        {"jan..k@example.com", V::Refused, ""},
        {"jan.@example.com", V::Refused, ""},
        {"jan@example.com (unclosed", V::Refused, ""},
        {"\"jan@example.com", V::Refused, ""},
        {"jan@example.com\nBcc: x@example.com", V::Refused, ""},
        {"jan@example.com\r\nBcc: x@example.com", V::Refused, ""},
        {"\"jan\tk\"@example.com", V::Refused, ""},
        {"jan@exam\xc2\x85ple.com", V::Refused, ""},
        {"jan@example.\xff", V::Refused, ""},
        {"jan@[1.2.3.4", V::Refused, ""},
        // Domains with no host-name form: mapped to punctuation, a label that
        // is not letters, digits and hyphens, an xn-- label that does not
        // decode, an empty or overlong label after mapping, a literal that
        // is not ASCII.
        {"x@b，evil＠c.com", V::Refused, ""},
        {"a@⒬", V::Refused, ""},
        {"jan@exa_mple.com", V::Refused, ""},
        {"jan@-example.com", V::Refused, ""},
        {"x@xn--a.org", V::Refused, ""},
        {"x@xn--ss-.de", V::Refused, ""},
        {"jan@example。", V::Refused, ""},
        {"jan@" + std::string(64, 'a') + ".com", V::Refused, ""},
        {"jan@[ł]", V::Refused, ""},

        {"", V::RefusedSilently, ""},
        {"   ", V::RefusedSilently, ""},
        {"@example.com", V::RefusedSilently, ""},
        {" @example.com", V::RefusedSilently, ""},
        {"<jan@example.com>", V::RefusedSilently, ""},
        {"jan@", V::RefusedSilently, ""},
        {"jan@  ", V::RefusedSilently, ""},
        {"jan@.example.com", V::RefusedSilently, ""},
        {"jan@example.com.", V::RefusedSilently, ""},
        {"jan@example..com", V::RefusedSilently, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: [" + c.text + "]");
        const AddressCheck check = check_address(c.text);
        EXPECT_EQ(check.verdict, c.verdict);
        // For both kinds of refusal the expected address is empty, so no half-parsed text may be
        // left in addr_spec.
        EXPECT_EQ(check.addr_spec, c.bare);

        // The window's check: email takes the text as typed; the line only for a refusal that has one.
        std::ostringstream out;
        // Checking an entry needs neither settings nor transport, so both are null. A new object
        // for each row keeps an address accepted in one row from showing up in the next.
        PlanMail mail(polish("open_menu"), "PL ", out, nullptr, nullptr);
        mail.entry_email_get_text(c.text);
        EXPECT_EQ(mail.email(), c.verdict == V::Accepted ? std::optional<std::string>(c.text) : std::nullopt);
        EXPECT_EQ(out.str(), c.verdict == V::Refused ? "Invalid e-mail address\n" : "");
    }
}

// Tries both kinds of refusal after an accepted entry, one with the line and one without. Neither
// may clear the stored text, because a later sending falls back on it.
TEST(AddressCheck, RefusedTextKeepsTheAddressAcceptedBefore)
{
    std::ostringstream out;
    PlanMail mail(polish("open_menu"), "PL ", out, nullptr, nullptr);
    mail.entry_email_get_text(" jan@example.com ");
    mail.entry_email_get_text("jan@example.com x");
    mail.entry_email_get_text("");
    EXPECT_EQ(mail.email(), " jan@example.com ");
}

// The message as it goes on the wire.
std::vector<std::string> header_names(const std::string& message)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = message.find("\r\n", at);
        // The first condition ends the loop on a text without a further line break, the second at
        // the empty line before the body.
        if (end == std::string::npos || end == at)
            break;
        // A line that begins with a blank or tab continues the header above it and has no name of
        // its own; without this test a folded subject would add false names.
        if (message[at] != ' ' && message[at] != '\t')
            names.push_back(message.substr(at, message.find(':', at) - at));
        at = end + 2;
    }
    return names;
}

TEST(PlanMessage, WireFormOfEachKindOfBodyAndWhatAReaderReadsFromIt)
{
    struct Case {
        std::string subject, body, encoding;
        std::string read_body;  // empty: the body itself
    };
    // An empty encoding means that no Content-Transfer-Encoding header is expected. Polish text,
    // mostly ASCII, is to go out as quoted-printable and Cyrillic text as base64. In the second
    // case a lone carriage return, a CRLF and a final carriage return each count as one line
    // break. The lines that begin with a dot must come back with a single one: doubling dots
    // belongs to the SMTP transfer, not to the message built here.
    const std::vector<Case> cases = {
        {"Plan for Ala prepared by Varnolo", "Plan for: 2026/3/7\n\n\nBreakfast\n\n.A - 100 - Gram\n", "", ""},
        {"Lone carriage returns", "A\rB\r\n.\r\nC\r", "", "A\nB\n.\nC\n"},
        {"Jadłospis dla Żaneta przygotowany przez Varnolo", worked_body + "Źdźbło żółci\n", "quoted-printable", ""},
        {"Меню для Олена підготовлено Varnolo", "Меню на день: 2026/3/7\n\n\nСніданок\n\nБорщ - 100 - Грам\n", "base64",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        const std::string wire = build_plan_message(c.subject, "nadawca@example.com", "klient@example.com", c.body);
        // CRLF line ends only, 7-bit only.
        for (std::size_t k = 0; k < wire.size(); ++k) {
            // The cast matters: where char is signed, a byte such as 0xC5 would be negative and
            // pass as less than 0x80.
            ASSERT_LT(static_cast<unsigned char>(wire[k]), 0x80) << "at " << k;
            if (wire[k] == '\n')
                ASSERT_TRUE(k > 0 && wire[k - 1] == '\r') << "bare line feed at " << k;
            if (wire[k] == '\r')
                ASSERT_TRUE(k + 1 < wire.size() && wire[k + 1] == '\n') << "bare carriage return at " << k;
        }
        // Order counts in the comparison, and the encoding header comes last, when there is one.
        std::vector<std::string> expected = {"Subject", "From", "To", "MIME-Version", "Content-Type"};
        if (!c.encoding.empty())
            expected.push_back("Content-Transfer-Encoding");
        EXPECT_EQ(header_names(wire), expected);
        EXPECT_NE(wire.find("\r\nFrom: nadawca@example.com\r\n"), std::string::npos);
        EXPECT_NE(wire.find("\r\nTo: klient@example.com\r\n"), std::string::npos);
        EXPECT_NE(wire.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
        if (!c.encoding.empty())
            EXPECT_NE(wire.find("Content-Transfer-Encoding: " + c.encoding + "\r\n"), std::string::npos);
        const bool ascii_subject = std::all_of(c.subject.begin(), c.subject.end(), [](char ch) { return (unsigned char)ch < 0x80; });
        // Position 0 means that Subject opens the message, and the search text includes the CRLF,
        // so an ASCII subject has to stand there verbatim and on one line. For the other subjects
        // the same search must not succeed at the start.
        EXPECT_EQ(wire.find("Subject: " + c.subject + "\r\n") == 0, ascii_subject);
        // Searches the whole message, so an ASCII subject also rules out encoded words in any
        // other header.
        EXPECT_EQ(wire.find("=?UTF-8?") != std::string::npos, !ascii_subject);

        // A reader gets back the texts that went in.
        const mail_reader::ReadMessage read = mail_reader::read(wire);
        EXPECT_EQ(read.header_names, expected);
        EXPECT_EQ(read.subject, c.subject);
        EXPECT_EQ(read.from, std::vector<std::string>{"nadawca@example.com"});
        EXPECT_EQ(read.to, std::vector<std::string>{"klient@example.com"});
        EXPECT_EQ(read.content_type, "text/plain");
        EXPECT_EQ(read.charset, "utf-8");
        // Line breaks come back as plain line feeds, so the body can be compared directly; the
        // case with lone carriage returns names its normalised text in read_body.
        EXPECT_EQ(read.body, c.read_body.empty() ? c.body : c.read_body);
    }
}

// ---- The sending, with a transport that records what it is given ----

// Records every mail it is handed and answers as the account's server
// would: no password or another one ends at the login; once logged in, it
// does what the test sets.
class RecordingTransport : public MailTransport {
public:
    // Has to equal the passwd value in full_settings(), or every sending with default settings
    // would end as LoginRefused.
    std::string password = "tajne";
    MailFailure after_login = MailFailure::None;
    // Holds what was handed over, not what was delivered. Its size tells whether a sending got as
    // far as the transport.
    std::vector<OutgoingMail> sent;
    MailFailure send(const OutgoingMail& mail) override
    {
        // Recorded before the password is looked at, so a sending that ends at the login is
        // counted as well.
        sent.push_back(mail);
        // An empty optional stands for a settings key that is missing, which is told apart from a
        // password that is present but wrong.
        if (!mail.password)
            return MailFailure::NoPassword;
        if (*mail.password != password)
            return MailFailure::LoginRefused;
        return after_login;
    }
};

// A complete set with which a sending succeeds; the tests change or erase single keys to provoke
// one ending at a time.
nlohmann::ordered_json full_settings()
{
    return {{"adress_email", "nadawca@example.com"}, {"smtp", "smtp.example.com"}, {"port_smtp", "465"},
            {"name_user", "Nadawca"}, {"passwd", "tajne"}};
}

// One window with everything a click needs, all open to change. The PlanMail reads settings
// through the lambda at the time of the click, so changes made after construction take effect;
// send() passes date, lists and shopping on as they then stand.
struct Sending {
    std::ostringstream out;
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    // Resetting the optional stands for a program without any mail settings, as opposed to
    // settings with a key missing.
    std::optional<nlohmann::ordered_json> settings = full_settings();
    int reads = 0;
    // Members are initialised in the order of declaration, and this one's initialiser uses out and
    // transport. Both must stay declared above it, or the constructor would work with objects that
    // do not exist yet.
    PlanMail mail;
    std::optional<std::string> date = worked_date;
    DishEmailLists lists = worked_lists();
    std::vector<std::string> shopping = {"A", "B", "C", "A"};

    // The lambda holds this, so a Sending has to stay at the address where it was built for as
    // long as its mail is used. The prefix is the text in front of the lines about missing
    // settings and differs between the two windows.
    explicit Sending(const char* section = "open_menu", const char* prefix = "PL ")
        : mail(polish(section), prefix, out,
               [this] {
                   // Counts the calls, which lets a test tell a fresh read from settings
                   // remembered since the sending before.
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
    // A comment in front of the sender's address separates two uses of one setting: the login gets
    // the text as typed, while the envelope and the From header get the bare address.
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
    // The click passes the window's own list on to the body, so the duplicate is gone from it
    // afterwards.
    EXPECT_EQ(s.shopping, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(s.mail.email(), "  (biuro) klient@example.com ");
    // The settings as read for this sending stay available from the window, whole and unreduced.
    EXPECT_EQ(s.mail.dict_data_smtp(), s.settings);
}

TEST(PlanMailSending, NoMailSettingsAsksForItsNoticeAndSendsNothing)
{
    Sending s;
    s.settings.reset();
    EXPECT_EQ(s.send("klient@example.com"), MailNotice::NoMailSettings);
    EXPECT_EQ(s.out.str(), "");
    EXPECT_TRUE(s.transport->sent.empty());
    // The entry was valid, yet no address has been stored. Settings are therefore checked before
    // the entry is taken over, and a sending without them leaves the window's address untouched.
    EXPECT_EQ(s.mail.email(), std::nullopt);
}

TEST(PlanMailSending, SettingsAreReadAtEverySending)
{
    Sending s;
    s.send("klient@example.com");
    s.settings->at("smtp") = "inny.example.com";
    s.send("klient@example.com");
    // Exactly one read for each click: more would show up here, and so would settings kept from
    // the first sending, which would also leave the old host in the second mail.
    EXPECT_EQ(s.reads, 2);
    ASSERT_EQ(s.transport->sent.size(), 2u);
    EXPECT_EQ(s.transport->sent[1].host, "inny.example.com");
}

TEST(PlanMailSending, MissingKeysWriteTheirLinesInEachWindowsForm)
{
    struct Case {
        const char* key;
        const char* line;
        // True for the two keys whose absence does not stop the click by itself. A missing user
        // name costs just a line; a missing password is passed on as an empty optional, and the
        // transport answers NoPassword.
        bool still_reaches_transport;
    };
    const std::vector<Case> cases = {
        {"adress_email", "Brak adresu emmail - uzupełnij dane", false},
        {"smtp", "Brak danych servera smtp - uzupełnij dane", false},
        {"port_smtp", "Brak danych portu smtp - uzupełnij dane", false},
        {"name_user", "Brak nazwy użytkownika - uzupełnij dane", true},
        {"passwd", "Brak hasła - uzupełnij dane", true},
    };
    // The two windows write the same sentences behind different prefixes, "PL " and "PL: ", so
    // each key is tried in both forms.
    for (const auto& [section, prefix] : {std::pair{"open_menu", "PL "}, std::pair{"save_menu", "PL: "}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(section) + " " + c.key);
            Sending s(section, prefix);
            s.settings->erase(c.key);
            const MailNotice notice = s.send("klient@example.com");
            // Without a password the mail is handed over but not accepted, so the user name is the
            // one key that can be missing from a sending that succeeds. This value is narrower
            // than still_reaches_transport.
            const bool sent = c.key == std::string("name_user");
            const std::string line = std::string(prefix) + c.line + "\n";
            // For a missing user name the warning comes first and the success line after it, both
            // from one click.
            EXPECT_EQ(s.out.str(), sent ? line + "send email\n" : line);
            EXPECT_EQ(notice, sent ? MailNotice::EmailSent : MailNotice::None);
            ASSERT_EQ(s.transport->sent.size(), c.still_reaches_transport ? 1u : 0u);
            // Guards the access to element 0, since three of the keys end the click with nothing
            // handed over.
            if (c.still_reaches_transport)
                EXPECT_EQ(s.transport->sent[0].password.has_value(), c.key != std::string("passwd"));
        }
    }
}

TEST(PlanMailSending, EndsBeforeAnyConnection)
{
    struct Case {
        const char* name;
        std::function<void(Sending&)> arrange;
        std::string entry;
        std::string out;
        PlanMailFailure failure;
    };
    // Expected output and failure are listed separately because they do not go together: a bad
    // port ends without a line, and a refused sender prints one or not by the same verdicts as the
    // entry does. A JSON number in place of a text, as in the last case, is reported like a
    // missing key, not as a bad value.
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
        // Several cases write nothing at all, so this reason is the one way to tell a missing date
        // from a bad port or an empty entry.
        EXPECT_EQ(s.mail.last_failure(), c.failure);
        EXPECT_TRUE(s.transport->sent.empty());
    }
}

TEST(PlanMailSending, GoesToTheAddressAcceptedBeforeWhenTheEntryNowFails)
{
    Sending s("save_menu", "PL: ");
    s.mail.entry_email_get_text("pierwszy@example.com");
    // The new entry is refused because of the trailing "x", but the click does not end there: the
    // mail goes to the address stored by the call above, with both lines printed in that order.
    EXPECT_EQ(s.send("pierwszy@example.com x"), MailNotice::EmailSent);
    EXPECT_EQ(s.out.str(), "Invalid e-mail address\nsend email\n");
    ASSERT_EQ(s.transport->sent.size(), 1u);
    EXPECT_EQ(s.transport->sent[0].recipient, "pierwszy@example.com");
}

TEST(PlanMailSending, PortWithBlanksAroundItsDigits)
{
    Sending s;
    // Blanks around the digits are accepted, whereas a blank between them, as in "4 65", counts as
    // a bad port.
    s.settings->at("port_smtp") = " 2465\t";
    EXPECT_EQ(s.send("klient@example.com"), MailNotice::EmailSent);
    ASSERT_EQ(s.transport->sent.size(), 1u);
    EXPECT_EQ(s.transport->sent[0].port, 2465);
}

TEST(PlanMailSending, FailuresFromTheLoginOnShowNoNoticeAndLeaveTheWindowUsable)
{
    struct Case {
        const char* what;
        std::function<void(Sending&)> arrange;
        MailFailure failure;
    };
    // These endings lie behind the handover to the transport. The first follows from the recording
    // transport's own password check, the other two from the answer that the test sets for a
    // successful login.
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
        // PlanMail reports one common reason for everything that goes wrong in the transport; the
        // exact one has to be asked for separately, as in the next line.
        EXPECT_EQ(s.mail.last_failure(), PlanMailFailure::Transport);
        EXPECT_EQ(s.mail.last_transport_failure(), c.failure);

        // The next sending, once the account and the server are right, goes through.
        s.settings = full_settings();
        // Both possible causes are put right, whichever of them the case used, so the same window
        // can be tried again without knowing the case.
        s.transport->after_login = MailFailure::None;
        EXPECT_EQ(s.send("klient@example.com"), MailNotice::EmailSent);
        // The stream is not cleared between the two clicks, so this also confirms once more that
        // the failed one wrote nothing.
        EXPECT_EQ(s.out.str(), "send email\n");
        // A success has to clear both reasons, or a caller would still see the failure of the
        // click before.
        EXPECT_EQ(s.mail.last_failure(), PlanMailFailure::None);
        EXPECT_EQ(s.mail.last_transport_failure(), MailFailure::None);
        // The failed attempt is counted too, since the transport records a mail before it answers.
        EXPECT_EQ(s.transport->sent.size(), 2u);
    }
}

}  // namespace

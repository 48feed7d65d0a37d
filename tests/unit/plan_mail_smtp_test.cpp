// The plan e-mail end to end, against a real SMTP server over implicit TLS on
// 127.0.0.1 that the test starts, with the test's certificate as the sender's
// only trust anchor.

#include "Main/Files/plan_mail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "tests/unit/mail_reader.h"
#include "tests/unit/smtp_test_server.h"
#include "tests/unit/test_support.h"

// GoogleTest looks PrintTo up by argument-dependent lookup in the enum's own namespace. The
// overload therefore stands in the global namespace, since a version inside the unnamed namespace
// below would be passed over and failures would print as raw bytes.
inline void PrintTo(MailFailure failure, std::ostream* os) { *os << to_string(failure); }
inline void PrintTo(MailNotice notice, std::ostream* os) { *os << "MailNotice " << static_cast<int>(notice); }

namespace {

using Clock = std::chrono::steady_clock;

// Serves both as the account name at the login and as the sender address, so the envelope, the
// From header and the auth record are all compared with it. Its length of 19 bytes also matters to
// expect_password_absent.
const char* const login = "nadawca@example.com";
// Holds a two-byte letter, so the login also shows that the password travels as UTF-8.
// password_b64 has to be recomputed whenever this text changes.
const char* const password = "Tajne-hasło-7f3a";
// What the password looks like in a PLAIN or LOGIN exchange.
const char* const password_b64 = "VGZvovEafOQojPBrATxiR2S=";

// Hands out a reference to a function-local static, which stays valid for the whole run. Any
// argument other than "Polish" selects the English section.
const dictionary::Section& open_menu(std::string_view language = "Polish")
{
    // The lookup's result is dereferenced without a check, so the display name has to match one
    // the dictionary knows. Both statics are filled on the first call, whichever language is asked
    // for.
    static const dictionary::Section polish =
        dictionary::take_section(*dictionary::find_display_language("Polish"), "open_menu");
    static const dictionary::Section english =
        dictionary::take_section(*dictionary::find_display_language("English (UK)"), "open_menu");
    return language == "Polish" ? polish : english;
}

// The worked example's 20 lines, as the body of every sending here.
const std::string worked_body =
    "Jadłospis na dzień: 2026/3/7\n\n\nŚniadanie\n\nA - 100 - Gram\nB - 150 - Gram\n\nKolacja\n\n"
    "C - 200 - Gram\nA - 50 - Gram\n\n\n\nProdukty potrzebne do jadłospisu na dzień: 2026/3/7\n\nA\nB\nC\n";

// Compared as an ordered list, so a header that moves fails a test just as an added one does.
// Content-Transfer-Encoding belongs here even for the English section, because the date text "na
// dzień" puts a non-ASCII letter into the body.
const std::vector<std::string> message_header_names = {"Subject", "From", "To", "MIME-Version", "Content-Type",
                                                       "Content-Transfer-Encoding"};

// Drops each carriage return, also one that stands alone, so a comparison through this helper
// shows the text of a body but not that its line ends were CRLF.
std::string without_cr(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// The certificates are made once for the suite, while each test gets its own log folder and
// server. A test calls start(), passes the server's port to settings(), lets send() perform one
// click, and then reads what the server logged through records().
class PlanMailSmtp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder;
        good_ = smtp_test::make_certificate(folder_->path(), "good", "localhost", "DNS:localhost,IP:127.0.0.1");
        wrong_host_ = smtp_test::make_certificate(folder_->path(), "wrong", "wrong.example", "DNS:wrong.example");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    // Without a certificate the server uses good_, and server_login sets the account it accepts.
    // The password is fixed, so a wrong one is tried by changing the client's settings.
    void start(const std::string& mode = "normal", const smtp_test::Certificate* cert = nullptr,
               const std::string& server_login = login)
    {
        smtp_test::ServerOptions options;
        options.mode = mode;
        options.login = server_login;
        options.password = password;
        options.lifetime_s = 30;
        // make_unique builds the new server before the assignment destroys the old one. A test
        // that starts several servers in a row has to reset server_ first, or two of them would
        // share one log path for a moment.
        server_ = std::make_unique<smtp_test::Server>(cert ? *cert : good_, log_.path() + "/server.log", options);
    }

    // A list of pairs whose first elements are strings becomes a JSON object. The port is stored
    // as text, the form in which the mail settings carry it, and tests change or erase single keys
    // in the returned copy.
    nlohmann::ordered_json settings(int port) const
    {
        return {{"adress_email", login}, {"smtp", "127.0.0.1"}, {"port_smtp", std::to_string(port)},
                {"name_user", "Nadawca"}, {"passwd", password}};
    }

    struct Result {
        MailNotice notice;
        // What PlanMail wrote to the stream it was given, kept apart from the process's own output
        // so that a test can demand silence on one and a line on the other.
        std::string out;
        std::string captured;  // the process's own standard output and error
        double seconds;
    };

    // The default recipient carries blanks and a comment in brackets, so a test that leaves it
    // alone also exercises the reduction to the bare address. Each call builds a new PlanMail, so
    // no address accepted in an earlier call can step in for a refused one.
    Result send(const nlohmann::ordered_json& mail_settings, std::shared_ptr<MailTransport> transport,
                const std::string& recipient = "  klient@example.com (Jan) ", const std::string& client = "Jan Kowalski",
                const dictionary::Section& section = open_menu())
    {
        std::ostringstream out;
        PlanMail mail(section, "PL ", out, [&] { return std::optional(mail_settings); }, std::move(transport));
        DishEmailLists lists;
        // A meal's list is flat: name, mass, name, mass. Index 0 is printed under Śniadanie and
        // index 4 under Kolacja; the three lists between stay empty and leave no heading in the
        // body.
        lists[0] = {"A", "100", "B", "150"};
        lists[4] = {"C", "200", "A", "50"};
        // The second "A" is deliberate input for the removal of duplicates: worked_body lists A, B
        // and C once each.
        std::vector<std::string> shopping = {"A", "B", "C", "A"};
        // Capturing covers the click alone. It has to be ended before any assertion runs, because
        // a failure message printed meanwhile would land in the captured text instead of the test
        // log.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto t0 = Clock::now();
        MailNotice notice =
            mail.clicked_button_email(recipient, client, std::string("na dzień: 2026/3/7"), lists, shopping);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        std::string captured = testing::internal::GetCapturedStdout();
        captured += testing::internal::GetCapturedStderr();
        // Copied into the fixture because mail ends with this function, while the tests want the
        // reason for a failure afterwards.
        last_failure_ = mail.last_transport_failure();
        return {notice, out.str(), captured, seconds};
    }

    // Passing a certificate to SmtpsTransport makes that certificate the trust anchor; the case
    // that relies on the system's authorities builds the transport without it.
    std::shared_ptr<MailTransport> trusting(const smtp_test::Certificate& cert, SmtpLimits limits = {}) const
    {
        return std::make_shared<SmtpsTransport>(limits, cert.cert);
    }

    static void expect_password_absent(const Result& r)
    {
        for (const std::string* text : {&r.out, &r.captured}) {
            EXPECT_EQ(text->find(password), std::string::npos);
            // PLAIN encodes a zero byte, the login, another zero byte and the password. With the
            // 19-byte login the password starts at byte 21, a multiple of three, so it falls on a
            // base64 group boundary and its own encoding appears unchanged in the longer text. A
            // login of another length could shift it and make this search miss.
            EXPECT_EQ(text->find(password_b64), std::string::npos);
        }
    }

    static inline TempFolder* folder_ = nullptr;
    static inline smtp_test::Certificate good_, wrong_host_;
    // GoogleTest creates a fixture object for each test, so every test begins with a fresh folder
    // and an empty log, and record counts can be compared with exact numbers.
    TempFolder log_;
    // Declared after log_ and therefore destroyed before it: the server is gone before the folder
    // that holds its log.
    std::unique_ptr<smtp_test::Server> server_;
    MailFailure last_failure_ = MailFailure::None;
};

TEST_F(PlanMailSmtp, DeliversOneMessageWithItsEnvelopeLoginSubjectAndBody)
{
    start();
    const Result r = send(settings(server_->port()), trusting(good_));
    EXPECT_EQ(r.notice, MailNotice::EmailSent) << to_string(last_failure_);
    EXPECT_EQ(r.out, "send email\n");
    EXPECT_EQ(r.captured, "");
    expect_password_absent(r);

    const auto auth = server_->records("auth");
    // A fatal assertion, because the next lines index element 0. The same pattern guards the data
    // records further down.
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0]["login"], login);
    EXPECT_EQ(auth[0]["success"], true);

    const auto data = server_->records("data");
    ASSERT_EQ(data.size(), 1u);
    const auto& m = data[0];
    EXPECT_EQ(m["authenticated"], true);
    EXPECT_EQ(m["mail_from"], login);
    EXPECT_EQ(m["rcpt_tos"], nlohmann::json::array({"klient@example.com"}));
    EXPECT_EQ(m["header_names"], message_header_names);
    EXPECT_EQ(m["subject"], "Jadłospis dla Jan Kowalski przygotowany przez Varnolo");
    EXPECT_EQ(m["from"], login);
    EXPECT_EQ(m["to"], "klient@example.com");
    EXPECT_EQ(m["content_type"], "text/plain");
    EXPECT_EQ(m["charset"], "utf-8");
    // The worked example's 20 lines; text line breaks travel as CRLF.
    EXPECT_EQ(without_cr(m["body"]), worked_body);
    const std::string raw = m["raw"];
    EXPECT_EQ(raw.find(password), std::string::npos);
}

TEST_F(PlanMailSmtp, LineBreakInTheClientNameAddsNoHeaderAndNoRecipient)
{
    start();
    const Result r = send(settings(server_->port()), trusting(good_), "klient@example.com",
                          "Jan\r\nBcc: ukryty@example.com");
    EXPECT_EQ(r.notice, MailNotice::EmailSent) << to_string(last_failure_);
    const auto data = server_->records("data");
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]["rcpt_tos"], nlohmann::json::array({"klient@example.com"}));
    // Carriage return and line feed each turn into one blank, hence the two blanks after "Jan".
    // The would-be header stays as harmless text inside the subject.
    EXPECT_EQ(data[0]["subject"], "Jadłospis dla Jan  Bcc: ukryty@example.com przygotowany przez Varnolo");
    EXPECT_EQ(data[0]["header_names"].size(), 6u);
}

// The header block of a raw message, one string per line, without CRLF.
std::vector<std::string> header_lines(const std::string& raw)
{
    std::vector<std::string> lines;
    // A folded header yields several entries, as its continuation lines are kept separate. The
    // loop stops at the empty line that closes the header block, or at the end of a text without
    // one.
    for (std::size_t at = 0;;) {
        const std::size_t end = raw.find("\r\n", at);
        if (end == std::string::npos || end == at)
            return lines;
        lines.push_back(raw.substr(at, end - at));
        at = end + 2;
    }
}

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text;
    return out;
}

// Sends each of the 15 names in both languages, 30 messages through one server, and has two
// independent parsers read every one back. After that the raw header lines are checked for length
// and form, since a lenient parser could hide a badly folded header.
TEST_F(PlanMailSmtp, EveryReaderDecodesExactlyTheSubject)
{
    struct Case {
        const char* what;
        std::string client;
        std::string shown;  // the client as the subject shows it; empty: the name itself
    };
    // Several names sit on a limit. Sixteen euro signs are 48 bytes, or 64 base64 characters; with
    // the 12 characters of "=?UTF-8?B?" and "?=" that makes 76, one over the limit of 75, so the
    // run must be split, and between characters. In the last case U+0085 and U+2028 take two and
    // three bytes but become one blank each.
    const std::vector<Case> cases = {
        {"plain words", "Jan Kowalski", ""},
        {"the default client", "Varnolo", ""},
        {"an encoded-word start, twenty blanks, non-ASCII", "=?x?q? ł" + std::string(20, ' ') + "ł", ""},
        {"a whole encoded word", "=?UTF-8?B?SGk=?=", ""},
        {"an encoded word of a line break", "=?UTF-8?Q?Jan=0D=0ABcc:_x@y?=", ""},
        {"an encoded-word start inside a word", "Ala=?Kot", ""},
        {"sixteen euro signs", repeated("€", 16), ""},
        {"characters of four bytes", repeated("🍎", 30) + " Ala", ""},
        {"Cyrillic", "Олена Шевченко", ""},
        {"a long name without blanks", repeated("x", 1200), ""},
        {"a long name of ASCII words", repeated("Anna Maria ", 40) + "Nowak", ""},
        {"a long name of Polish words", repeated("Łucja Żółć ", 60) + "Ęą", ""},
        {"blanks at both ends and doubled", "  Ala  Ola ", ""},
        {"question marks, underscores and equals signs", "_?= a_b ?=?", ""},
        {"control characters are blanked", "Jan\r\nBcc: x@example.com\t\x7f\xc2\x85.\xe2\x80\xa8|",
         "Jan  Bcc: x@example.com   . |"},
    };
    start();
    for (const char* language : {"Polish", "English (UK)"}) {
        const std::string before = language == std::string("Polish") ? "Jadłospis dla " : "Meal plan for ";
        const std::string after = language == std::string("Polish") ? " przygotowany przez Varnolo" : " prepared by Varnolo";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            const std::string expected = before + (c.shown.empty() ? c.client : c.shown) + after;
            const Result r = send(settings(server_->port()), trusting(good_), "klient@example.com", c.client,
                                  open_menu(language));
            ASSERT_EQ(r.notice, MailNotice::EmailSent) << to_string(last_failure_);
            // The server's log grows over the whole test, so the last record belongs to the
            // sending just made.
            const nlohmann::json m = server_->records("data").back();

            // Python's e-mail package, default policy.
            EXPECT_EQ(m["subject"], expected);
            EXPECT_EQ(m["defects"], nlohmann::json::array());
            EXPECT_EQ(m["header_names"], message_header_names);
            EXPECT_EQ(m["to"], "klient@example.com");
            EXPECT_EQ(m["rcpt_tos"], nlohmann::json::array({"klient@example.com"}));
            if (language == std::string("Polish"))
                EXPECT_EQ(without_cr(m["body"]), worked_body);

            // GMime's parser.
            const std::string raw = m["raw"];
            const mail_reader::ReadMessage g = mail_reader::read(raw);
            EXPECT_EQ(g.subject, expected) << raw.substr(0, raw.find("\r\n\r\n"));
            EXPECT_EQ(g.header_names, message_header_names);
            EXPECT_EQ(g.to, std::vector<std::string>{"klient@example.com"});
            // Checks that both parsers agree on the body, which also covers the English messages
            // that are not compared with worked_body.
            EXPECT_EQ(g.body, without_cr(m["body"]));

            // The form readers rely on: short lines, folds that begin with a
            // blank, encoded words of at most 75 characters, "=?" only in them.
            for (const std::string& line : header_lines(raw)) {
                // header_lines has already removed the CRLF, so the limit of 78 counts the visible
                // characters alone.
                EXPECT_LE(line.size(), 78u) << line;
                std::istringstream words(line);
                std::string word;
                while (words >> word) {
                    if (word.rfind("=?", 0) == 0) {
                        EXPECT_LE(word.size(), 75u) << word;
                        EXPECT_TRUE(word.rfind("=?UTF-8?Q?", 0) == 0 || word.rfind("=?UTF-8?B?", 0) == 0) << word;
                        // The search starts behind the ten characters of the prefix. A Q word
                        // whose text opens with an escape, as in "=?UTF-8?Q?=C5", already has "?="
                        // at index 9, which is no terminator. The first one found after that must
                        // be the word's last two characters.
                        EXPECT_EQ(word.find("?=", 10), word.size() - 2) << word;
                    } else {
                        // A name such as "Ala=?Kot" must therefore travel encoded, although it is
                        // plain ASCII.
                        EXPECT_EQ(word.find("=?"), std::string::npos) << word;
                    }
                }
            }
        }
    }
}

TEST_F(PlanMailSmtp, InternationalDomainsTravelInTheirOneAsciiForm)
{
    // A server without SMTPUTF8: the ASCII form needs none.
    const std::string sender = "nadawca@Bücher.example";
    // The account is registered under the address with its international domain, because the login
    // is expected to reach the server unconverted while the envelope and headers carry the ASCII
    // form.
    start("no-smtputf8", nullptr, sender);
    nlohmann::ordered_json s = settings(server_->port());
    s["adress_email"] = sender;
    const Result r = send(s, trusting(good_), " klient@ł.pl (Jan)");
    ASSERT_EQ(r.notice, MailNotice::EmailSent) << to_string(last_failure_);
    EXPECT_EQ(r.out, "send email\n");
    const auto auth = server_->records("auth");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0]["login"], sender);  // the login is the text as typed

    const auto data = server_->records("data");
    ASSERT_EQ(data.size(), 1u);
    const auto& m = data[0];
    // Punycode of "bücher" is "bcher-kva", of "ł" "tfa".
    EXPECT_EQ(m["mail_from"], "nadawca@xn--bcher-kva.example");
    EXPECT_EQ(m["rcpt_tos"], nlohmann::json::array({"klient@xn--tfa.pl"}));
    // An empty list means that MAIL FROM asked for no extension, SMTPUTF8 included.
    EXPECT_EQ(m["mail_options"], nlohmann::json::array());
    EXPECT_EQ(m["from"], "nadawca@xn--bcher-kva.example");
    EXPECT_EQ(m["to"], "klient@xn--tfa.pl");
    const std::string raw = m["raw"];
    EXPECT_NE(raw.find("\r\nFrom: nadawca@xn--bcher-kva.example\r\nTo: klient@xn--tfa.pl\r\n"), std::string::npos);
    const mail_reader::ReadMessage g = mail_reader::read(raw);
    EXPECT_EQ(g.from.size(), 1u);
    EXPECT_EQ(g.to.size(), 1u);
}

TEST_F(PlanMailSmtp, DomainsWithoutAHostNameFormAreRefusedAndNothingIsSent)
{
    struct Case {
        const char* what;
        std::string sender, recipient;
    };
    const std::vector<Case> cases = {
        {"full-width comma and at sign in the recipient", login, "x@b，evil＠c.com"},
        {"a letter that maps to punctuation in the sender", "a@⒬", "klient@example.com"},
        {"a letter that maps to punctuation in the recipient", login, "x@⒬"},
        {"an xn-- label that does not decode", login, "x@xn--a.org"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::ordered_json s = settings(server_->port());
        s["adress_email"] = c.sender;
        const Result r = send(s, trusting(good_), c.recipient);
        EXPECT_EQ(r.notice, MailNotice::None);
        EXPECT_EQ(r.out, "Invalid e-mail address\n");
    }
    // No login was recorded in any of the cases, so the refusal came before authentication and not
    // as an answer from the server.
    EXPECT_TRUE(server_->records("auth").empty());
    EXPECT_TRUE(server_->records("data").empty());
}

TEST_F(PlanMailSmtp, TransportOffersNoNonAsciiAddressToAServerWithoutSmtpUtf8)
{
    start("no-smtputf8");
    // Hands the mail straight to the transport, past PlanMail's conversion of the domain, since an
    // address typed in the window would arrive there in ASCII form already.
    OutgoingMail mail{"127.0.0.1", server_->port(), login, password, "nadawca@bücher.example",
                      "klient@example.com", "Subject: x\r\n\r\nx\r\n"};
    EXPECT_EQ(trusting(good_)->send(mail), MailFailure::NoSmtpUtf8);
    EXPECT_TRUE(server_->records("data").empty());
}

TEST_F(PlanMailSmtp, AFailedClosingExchangeLeavesTheMessageSentWithoutTheNotice)
{
    start("drop-at-quit");
    const Result r = send(settings(server_->port()), trusting(good_));
    // The server holds the complete message although the user sees neither notice nor line;
    // ClosingFailed is what tells this ending from a message that was not delivered.
    EXPECT_EQ(server_->records("data").size(), 1u);
    EXPECT_EQ(server_->records("quit-dropped").size(), 1u);
    EXPECT_EQ(last_failure_, MailFailure::ClosingFailed);
    EXPECT_EQ(r.notice, MailNotice::None);
    EXPECT_EQ(r.out, "");
}

TEST(SmtpsTransport, ServerTextsThatCannotFormAServerAddressEndBeforeAnyConnection)
{
    SmtpsTransport transport;
    // Each text carries something beyond a bare host: a path, a port, a user part, a blank, a line
    // break, a query or a fragment, or it is empty. Port 465 is valid throughout, so the host
    // alone can cause the refusal.
    for (const std::string host : {"", "smtp.example.com/inny", "smtp.example.com:25", "uzytkownik@smtp.example.com",
                                   "smtp example.com", "smtp.example.com\r\nRCPT TO:<x@example.com>",
                                   "smtp.example.com?x", "smtp.example.com#x"}) {
        SCOPED_TRACE("host: [" + host + "]");
        OutgoingMail mail{host, 465, "a@example.com", "p", "a@example.com", "b@example.com", "x"};
        EXPECT_EQ(transport.send(mail), MailFailure::BadServerAddress);
    }
    // The values lie just outside the valid range of 1 to 65535, plus a negative one; here the
    // host is the valid part.
    for (int port : {0, -1, 65536}) {
        OutgoingMail mail{"127.0.0.1", port, "a@example.com", "p", "a@example.com", "b@example.com", "x"};
        EXPECT_EQ(transport.send(mail), MailFailure::BadServerAddress) << port;
    }
}

struct FailureCase {
    const char* name;
    const char* mode;              // server mode; "" for no server at all
    bool wrong_host_certificate;   // the server's certificate names another host
    bool trust_test_anchor;        // false: the system's authorities only, as the program runs
    // Applied to a fresh copy of the working settings, so a case states just what differs from a
    // sending that would succeed.
    std::function<void(nlohmann::ordered_json&, int port)> settings;
    const char* recipient;
    MailFailure failure;           // None: ended before the transport
};

TEST_F(PlanMailSmtp, FailuresDeliverNothingAndShowNoNotice)
{
    const SmtpLimits limits{1000, 4000};
    auto keep = [](nlohmann::ordered_json&, int) {};
    const std::vector<FailureCase> cases = {
        {"untrusted certificate", "normal", false, false, keep, "klient@example.com", MailFailure::Tls},
        {"host-name mismatch", "normal", true, true, keep, "klient@example.com", MailFailure::Tls},
        {"wrong password", "normal", false, true,
         [](nlohmann::ordered_json& s, int) { s["passwd"] = "zle-haslo"; }, "klient@example.com",
         MailFailure::LoginRefused},
        {"no password", "normal", false, true, [](nlohmann::ordered_json& s, int) { s.erase("passwd"); },
         "klient@example.com", MailFailure::NoPassword},
        {"no AUTH offered", "no-auth", false, true, keep, "klient@example.com", MailFailure::NoAuthOffered},
        {"bad port text", "normal", false, true,
         [](nlohmann::ordered_json& s, int port) { s["port_smtp"] = std::to_string(port) + "x"; },
         "klient@example.com", MailFailure::None},
        {"refused connection", "", false, true,
         [](nlohmann::ordered_json& s, int) { s["port_smtp"] = std::to_string(smtp_test::closed_port()); },
         "klient@example.com", MailFailure::Connect},
        {"server that never answers", "silent", false, true, keep, "klient@example.com", MailFailure::TimedOut},
        {"server that never greets", "mute", false, true, keep, "klient@example.com", MailFailure::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old server has to stop before its log is deleted. Without the deletion, records()
        // could return entries of the case before.
        server_.reset();
        log_.remove_tree(log_.path() + "/server.log");
        int port = 0;
        if (*c.mode) {
            start(c.mode, c.wrong_host_certificate ? &wrong_host_ : &good_);
            port = server_->port();
        }
        nlohmann::ordered_json s = settings(port);
        c.settings(s, port);
        // For the host-name case the anchor is the wrong-host certificate itself. The chain is
        // then trusted and the name is the one thing left to fail; with good_ as anchor the case
        // would merely repeat the untrusted certificate.
        auto transport = c.trust_test_anchor
            ? trusting(c.wrong_host_certificate ? wrong_host_ : good_, limits)
            : std::make_shared<SmtpsTransport>(limits);
        const Result r = send(s, transport, c.recipient);
        EXPECT_EQ(r.notice, MailNotice::None);
        // Looks for the success line instead of demanding empty output, because a missing password
        // writes a line of its own.
        EXPECT_EQ(r.out.find("send email"), std::string::npos);
        EXPECT_EQ(last_failure_, c.failure) << to_string(last_failure_);
        expect_password_absent(r);
        // The refused-connection case runs without a server, so there are no records to read.
        if (server_)
            EXPECT_TRUE(server_->records("data").empty());
        // Every ending comes within the time limits; a server that stays
        // silent is given up on at the connect limit.
        EXPECT_LT(r.seconds, (limits.total_ms + 1000) / 1000.0);
        if (c.failure == MailFailure::TimedOut)
            EXPECT_LT(r.seconds, (limits.connect_ms + 1000) / 1000.0);
    }
}

}  // namespace

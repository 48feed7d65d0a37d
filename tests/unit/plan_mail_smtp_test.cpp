// The plan e-mail end to end, against a real SMTP server over implicit TLS on
// 127.0.0.1 that the test starts, with the test's certificate as the sender's
// only trust anchor.

#include <gtest/gtest.h>

#include "tests/unit/plan_mail_smtp.h"

namespace {

using namespace plan_mail_smtp;
using mail_examples::worked_body;

TEST_F(PlanMailSmtp, DeliversOneMessageWithItsEnvelopeLoginSubjectAndBody)
{
    start();
    const Result r = send(settings(server_->port()), trusting(good_));
    EXPECT_EQ(r.notice, MailNotice::EmailSent) << to_string(last_failure_);
    EXPECT_EQ(r.out, "send email\n");
    // PlanMail writes to the stream it was given, so anything captured here would be output that
    // went round it, such as a protocol trace.
    EXPECT_EQ(r.captured, "");
    expect_password_absent(r);

    const auto auth = server_->records("auth");
    // This has to be an ASSERT, since the next lines index the first record and must not run on an
    // empty list. The same holds for the data records.
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0]["login"], login);
    EXPECT_EQ(auth[0]["success"], true);

    const auto data = server_->records("data");
    ASSERT_EQ(data.size(), 1u);
    const auto& m = data[0];
    EXPECT_EQ(m["authenticated"], true);
    EXPECT_EQ(m["mail_from"], login);
    EXPECT_EQ(m["rcpt_tos"], nlohmann::json::array({"klient@example.com"}));
    // The lists are compared whole, so an extra header or another order fails as well as a missing
    // one.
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
    // The carriage return and the line feed each become a blank, which is why two blanks follow
    // "Jan". The would-be Bcc line stays plain text inside the subject.
    EXPECT_EQ(data[0]["subject"], "Jadłospis dla Jan  Bcc: ukryty@example.com przygotowany przez Varnolo");
    EXPECT_EQ(data[0]["header_names"].size(), 6u);
}

// Hands the mail straight to the transport, without PlanMail and its address check. The login is
// plain ASCII and only the sender's domain is not, so it is the address that stops the sending.
TEST_F(PlanMailSmtp, TransportOffersNoNonAsciiAddressToAServerWithoutSmtpUtf8)
{
    start("no-smtputf8");
    OutgoingMail mail{"127.0.0.1", server_->port(), login, password, "nadawca@bücher.example",
                      "klient@example.com", "Subject: x\r\n\r\nx\r\n"};
    EXPECT_EQ(trusting(good_)->send(mail), MailFailure::NoSmtpUtf8);
    EXPECT_TRUE(server_->records("data").empty());
}

// The server takes the message and then drops the connection at QUIT. The message is therefore
// delivered although the user sees neither the notice nor the "send email" line, so a missing
// notice does not prove that nothing was sent.
TEST_F(PlanMailSmtp, AFailedClosingExchangeLeavesTheMessageSentWithoutTheNotice)
{
    start("drop-at-quit");
    const Result r = send(settings(server_->port()), trusting(good_));
    EXPECT_EQ(server_->records("data").size(), 1u);
    EXPECT_EQ(server_->records("quit-dropped").size(), 1u);
    EXPECT_EQ(last_failure_, MailFailure::ClosingFailed);
    EXPECT_EQ(r.notice, MailNotice::None);
    EXPECT_EQ(r.out, "");
}

TEST(SmtpsTransport, ServerTextsThatCannotFormAServerAddressEndBeforeAnyConnection)
{
    SmtpsTransport transport;
    // Most of these texts hold a character that has a meaning of its own in a URL or a protocol
    // line: a slash starts a path, a colon a port, an at sign ends a user name, and a line break
    // would begin a new command. The port below is valid, so the host alone causes the refusal.
    for (const std::string host : {"", "smtp.example.com/inny", "smtp.example.com:25", "uzytkownik@smtp.example.com",
                                   "smtp example.com", "smtp.example.com\r\nRCPT TO:<x@example.com>",
                                   "smtp.example.com?x", "smtp.example.com#x"}) {
        SCOPED_TRACE("host: [" + host + "]");
        OutgoingMail mail{host, 465, "a@example.com", "p", "a@example.com", "b@example.com", "x"};
        EXPECT_EQ(transport.send(mail), MailFailure::BadServerAddress);
    }
    // Here the host is valid and the ports lie just outside 1 to 65535. Cut to 16 bits, 65536
    // would become 0 and -1 would become 65535, so the check has to see the full int.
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
    // Edits the settings once the server is up, and receives its port so that a case can build a
    // text from it.
    std::function<void(nlohmann::ordered_json&, int port)> settings;
    const char* recipient;
    MailFailure failure;           // None: ended before the transport
};

TEST_F(PlanMailSmtp, FailuresDeliverNothingAndShowNoNotice)
{
    // Short limits keep the waiting cases quick. The bounds at the end of the loop add a second of
    // slack: 5 s for every case and 2 s for those that time out.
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
        // The old server goes first, then its log, so that a case does not see the records of the
        // one before. In the case without a server the pointer stays null, which the check on the
        // records relies on.
        server_.reset();
        log_.remove_tree(log_.path() + "/server.log");
        int port = 0;
        if (*c.mode) {
            start(c.mode, c.wrong_host_certificate ? &wrong_host_ : &good_);
            port = server_->port();
        }
        nlohmann::ordered_json s = settings(port);
        c.settings(s, port);
        // Without the test's anchor the same good certificate is refused, which isolates trust as
        // the cause. In the mismatch case the wrong certificate is itself the anchor, which leaves
        // the host name as the cause.
        auto transport = c.trust_test_anchor
            ? trusting(c.wrong_host_certificate ? wrong_host_ : good_, limits)
            : std::make_shared<SmtpsTransport>(limits);
        const Result r = send(s, transport, c.recipient);
        EXPECT_EQ(r.notice, MailNotice::None);
        // The output is searched for the success line instead of being compared with an empty
        // text, because the case without a password prints a line of its own.
        EXPECT_EQ(r.out.find("send email"), std::string::npos);
        EXPECT_EQ(last_failure_, c.failure) << to_string(last_failure_);
        expect_password_absent(r);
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

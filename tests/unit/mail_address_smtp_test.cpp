// Addresses through the whole sending to a real SMTP server: the ASCII form
// that travels, and the addresses that the check refuses reaching nothing.

#include <gtest/gtest.h>

#include "tests/unit/plan_mail_smtp.h"
#include "tests/unit/mail_reader.h"

namespace {

using namespace plan_mail_smtp;
using mail_examples::worked_body;

TEST_F(PlanMailSmtp, InternationalDomainsTravelInTheirOneAsciiForm)
{
    // A server without SMTPUTF8: the ASCII form needs none.
    const std::string sender = "nadawca@Bücher.example";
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
    EXPECT_TRUE(server_->records("auth").empty());
    EXPECT_TRUE(server_->records("data").empty());
}

}  // namespace

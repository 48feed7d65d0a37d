// Addresses through the whole sending to a real SMTP server: the ASCII form
// that travels, and the addresses that the check refuses, for their form or
// their length, reaching nothing.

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
    const std::vector<AddressPair> cases = {
        {"full-width comma and at sign in the recipient", login, "x@b，evil＠c.com"},
        {"a letter that maps to punctuation in the sender", "a@⒬", "klient@example.com"},
        {"a letter that maps to punctuation in the recipient", login, "x@⒬"},
        {"an xn-- label that does not decode", login, "x@xn--a.org"},
    };
    start();
    expect_refused(cases);
    EXPECT_TRUE(server_->records("auth").empty());
    EXPECT_TRUE(server_->records("data").empty());
}

TEST_F(PlanMailSmtp, AddressesPastTheLengthLimitsReachNoServer)
{
    const std::string local_64(64, 'a');
    // 64 + 1 + 63 + 1 + 63 + 1 + 61 = 254 octets.
    const std::string at_limits =
        local_64 + "@" + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(61, 'd');
    start();
    {
        SCOPED_TRACE("at the limits the message is delivered");
        const Result r = send(settings(server_->port()), trusting(good_), at_limits);
        ASSERT_EQ(r.notice, MailNotice::EmailSent) << to_string(last_failure_);
        const auto data = server_->records("data");
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0]["rcpt_tos"], nlohmann::json::array({at_limits}));
        EXPECT_EQ(data[0]["to"], at_limits);
    }
    const std::vector<AddressPair> cases = {
        {"a recipient with 65 octets in its local part", login, std::string(65, 'a') + "@example.com"},
        {"a recipient with 1,000 octets in its local part", login, std::string(1000, 'a') + "@example.com"},
        {"a recipient of 255 octets", login, at_limits + "d"},
        // 64 + 1 + 7 + 1 + 63 + 1 + 63 + 1 + 54 = 255 octets with "ł" as "xn--tfa"; 250 typed.
        {"a recipient of 255 octets in its ASCII form", login,
         local_64 + "@ł." + std::string(63, 'c') + "." + std::string(63, 'd') + "." + std::string(54, 'e')},
        {"a sender with 65 octets in its local part", std::string(65, 'a') + "@example.com", "klient@example.com"},
    };
    expect_refused(cases);
    // Only the sending at the limits logged in and sent.
    EXPECT_EQ(server_->records("auth").size(), 1u);
    EXPECT_EQ(server_->records("data").size(), 1u);
}

}  // namespace

/*
 * Runs one plan e-mail sending against a live server and gathers what came of it from both ends. A
 * test calls start(), which launches a server with a log in that test's own folder, then hands
 * settings() with the server's port and a transport from trusting() to send(). The result carries
 * the notice, the output and the time; the transport's failure is left in last_failure_, and the
 * server's records tell what arrived. The certificates are made once for the suite and shared.
 */
#pragma once
// The plan e-mail tests against a real SMTP server over implicit TLS on
// 127.0.0.1 that each test starts, with the test's certificate as the
// sender's only trust anchor: the account, the fixture that sends the worked
// example through PlanMail, and what the server and its reader saw.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Main/Files/plan_mail.h"
#include "tests/unit/plan_mail_examples.h"
#include "tests/unit/smtp_test_server.h"
#include "tests/unit/test_support.h"

namespace plan_mail_smtp {

using Clock = std::chrono::steady_clock;

// The length matters to expect_password_absent. A PLAIN login encodes a zero byte, the login,
// another zero byte and the password; with 19 characters here, 21 bytes come before the password,
// which is seven whole base64 groups, so password_b64 appears there unchanged. Another length
// could shift the groups and blind the search.
inline const char* const login = "nadawca@example.com";
inline const char* const password = "Tajne-hasło-7f3a";
// What the password looks like in a PLAIN or LOGIN exchange.
inline const char* const password_b64 = "VGZvovEafOQojPBrATxiR2S=";

// Any name but "Polish" gives the English (UK) section. Both sections are taken from the
// dictionary on the first call and stay valid until the program ends, so the reference may be
// kept.
inline const dictionary::Section& open_menu(std::string_view language = "Polish")
{
    static const dictionary::Section polish =
        dictionary::take_section(*dictionary::find_display_language("Polish"), "open_menu");
    static const dictionary::Section english =
        dictionary::take_section(*dictionary::find_display_language("English (UK)"), "open_menu");
    return language == "Polish" ? polish : english;
}

inline const std::vector<std::string> message_header_names = {"Subject", "From", "To", "MIME-Version",
                                                              "Content-Type", "Content-Transfer-Encoding"};

inline std::string without_cr(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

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

    // A null cert means good_. The assignment to server_ builds the new server before it destroys
    // the old one, so a test that starts several must reset server_ first, or both would hold the
    // same log path.
    void start(const std::string& mode = "normal", const smtp_test::Certificate* cert = nullptr,
               const std::string& server_login = login)
    {
        smtp_test::ServerOptions options;
        options.mode = mode;
        options.login = server_login;
        options.password = password;
        options.lifetime_s = 30;
        server_ = std::make_unique<smtp_test::Server>(cert ? *cert : good_, log_.path() + "/server.log", options);
    }

    nlohmann::ordered_json settings(int port) const
    {
        return {{"adress_email", login}, {"smtp", "127.0.0.1"}, {"port_smtp", std::to_string(port)},
                {"name_user", "Nadawca"}, {"passwd", password}};
    }

    struct Result {
        MailNotice notice;
        std::string out;
        std::string captured;  // the process's own standard output and error
        double seconds;
    };

    Result send(const nlohmann::ordered_json& mail_settings, std::shared_ptr<MailTransport> transport,
                const std::string& recipient = "  klient@example.com (Jan) ", const std::string& client = "Jan Kowalski",
                const dictionary::Section& section = open_menu())
    {
        std::ostringstream out;
        PlanMail mail(section, "PL ", out, [&] { return std::optional(mail_settings); }, std::move(transport));
        // The worked example is the body of every sending here.
        const DishEmailLists lists = mail_examples::worked_lists();
        // A is listed twice because it occurs in both meals; the expected body names it once.
        std::vector<std::string> shopping = {"A", "B", "C", "A"};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto t0 = Clock::now();
        MailNotice notice =
            mail.clicked_button_email(recipient, client, std::optional(mail_examples::worked_date), lists, shopping);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        std::string captured = testing::internal::GetCapturedStdout();
        captured += testing::internal::GetCapturedStderr();
        // The failure is copied out here because mail is destroyed on return.
        last_failure_ = mail.last_transport_failure();
        return {notice, out.str(), captured, seconds};
    }

    std::shared_ptr<MailTransport> trusting(const smtp_test::Certificate& cert, SmtpLimits limits = {}) const
    {
        return std::make_shared<SmtpsTransport>(limits, cert.cert);
    }

    static void expect_password_absent(const Result& r)
    {
        for (const std::string* text : {&r.out, &r.captured}) {
            EXPECT_EQ(text->find(password), std::string::npos);
            EXPECT_EQ(text->find(password_b64), std::string::npos);
        }
    }

    struct AddressPair {
        const char* what;
        std::string sender, recipient;
    };
    // Each sending must end at the address check, with its line and no notice.
    void expect_refused(const std::vector<AddressPair>& pairs)
    {
        for (const auto& p : pairs) {
            SCOPED_TRACE(p.what);
            nlohmann::ordered_json s = settings(server_->port());
            s["adress_email"] = p.sender;
            const Result r = send(s, trusting(good_), p.recipient);
            EXPECT_EQ(r.notice, MailNotice::None);
            EXPECT_EQ(r.out, "Invalid e-mail address\n");
        }
    }

    // Of the members below, server_ is declared after log_ and is therefore destroyed before the
    // folder its log lies in.
    static inline TempFolder* folder_ = nullptr;
    static inline smtp_test::Certificate good_, wrong_host_;
    TempFolder log_;
    std::unique_ptr<smtp_test::Server> server_;
    MailFailure last_failure_ = MailFailure::None;
};

}  // namespace plan_mail_smtp

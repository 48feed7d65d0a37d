#pragma once
// Sending one finished message to the user's own mail server, over SMTP with
// implicit TLS. Components get a MailTransport through Platform, so tests can
// give their own.

#include <optional>
#include <string>

// What a sending needs. The addresses are bare addr-specs (no comments, no
// blanks); the message is the whole message with CRLF line ends.
struct OutgoingMail {
    std::string host;
    int port = 0;
    std::string user;                     // the login name
    std::optional<std::string> password;  // none: the sending ends when the login is due
    std::string sender;                   // MAIL FROM
    std::string recipient;                // the only RCPT TO
    std::string message;
};

// Why a sending ended without the message accepted by the server.
enum class MailFailure {
    None,               // accepted
    BadServerAddress,   // the host or port cannot form a server address
    Connect,            // no connection (refused, unknown host, network)
    Tls,                // handshake or certificate check failed
    TimedOut,           // the connect or the total time limit ran out
    NoAuthOffered,      // the server offers no login: nothing is sent unauthenticated
    NoPassword,         // the login was due and there is no password
    LoginRefused,       // the server refused the login
    NoSmtpUtf8,         // a non-ASCII address and the server lacks SMTPUTF8
    Refused,            // the server refused the sender, the recipient or the message
    ClosingFailed,      // the message was accepted, but QUIT got no closing reply
    Other,
};

const char* to_string(MailFailure failure);

class MailTransport {
public:
    virtual ~MailTransport() = default;
    // Runs the whole exchange on the calling thread and returns when it has
    // ended. The password never reaches any output.
    virtual MailFailure send(const OutgoingMail& mail) = 0;
};

// Time limits of one sending.
struct SmtpLimits {
    long connect_ms = 10000;  // TCP connect, TLS handshake, greeting and login
    long total_ms = 30000;    // the whole exchange up to the message's acceptance;
                              // the closing QUIT waits at most as long again
};

// The libcurl transport: smtps:// only, peer and host verification always on,
// a login always, connect and total time limits.
class SmtpsTransport : public MailTransport {
public:
    // ca_file: a trust anchor used instead of the system's certificate
    // authorities. Only tests set it; the program never does.
    explicit SmtpsTransport(SmtpLimits limits = SmtpLimits(), std::string ca_file = {});

    MailFailure send(const OutgoingMail& mail) override;

    const SmtpLimits& limits() const { return limits_; }

private:
    SmtpLimits limits_;
    std::string ca_file_;
};

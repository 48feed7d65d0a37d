/*
 * Sends one message over SMTP with implicit TLS through libcurl and reduces the outcome to a
 * single MailFailure. Each sending has its own Exchange record, shared by the callbacks curl runs
 * inside curl_easy_perform. The debug callback notes what the server's replies reveal, the
 * pre-request callback uses those notes to stop before the message leaves, and the read callback
 * feeds out the message. Afterwards send weighs curl's result code against the same record.
 */
#include "Main/ExternalFile/smtp_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

// The return after the switch serves values outside the enumeration.
const char* to_string(MailFailure failure)
{
    switch (failure) {
    case MailFailure::None: return "accepted";
    case MailFailure::BadServerAddress: return "bad server address";
    case MailFailure::Connect: return "no connection";
    case MailFailure::Tls: return "TLS or certificate check failed";
    case MailFailure::TimedOut: return "timed out";
    case MailFailure::NoAuthOffered: return "the server offers no login";
    case MailFailure::NoPassword: return "no password";
    case MailFailure::LoginRefused: return "login refused";
    case MailFailure::NoSmtpUtf8: return "the server lacks SMTPUTF8";
    case MailFailure::Refused: return "refused by the server";
    case MailFailure::ClosingFailed: return "the closing exchange failed";
    case MailFailure::Other: return "failed";
    }
    return "failed";
}

namespace {

bool is_ascii(std::string_view text)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and pass as
    // ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only the text is folded, so the keyword must be given in upper case. The last test asks for a
// whole word: "AUTH PLAIN" and "auth=LOGIN" match "AUTH", "AUTHX" does not.
bool starts_with_keyword(std::string_view text, std::string_view keyword)
{
    if (text.size() < keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != keyword[i])
            return false;
    return text.size() == keyword.size() || text[keyword.size()] == ' ' || text[keyword.size()] == '=';
}

// What one exchange learns from the server's replies. Only replies are read:
// the commands curl reports include the login, with the password in it.
struct Exchange {
    // A view into the caller's OutgoingMail, which must outlive the transfer.
    std::string_view message;
    std::size_t sent = 0;
    bool has_password = false;
    bool needs_utf8 = false;
    bool auth_offered = false;
    bool smtputf8_offered = false;
    bool logged_in = false;
    bool quit_sent = false;
    bool quit_answered = false;
    // Set by on_prereq, so that send can tell why the transfer was aborted.
    MailFailure abort_reason = MailFailure::None;
};

int on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* user)
{
    auto& x = *static_cast<Exchange*>(user);
    // Of the commands only QUIT is looked at, and only whether it was sent.
    if (type == CURLINFO_HEADER_OUT && std::string_view(data, size).substr(0, 4) == "QUIT")
        x.quit_sent = true;
    if (type != CURLINFO_HEADER_IN)
        return 0;
    // The data has no terminator, so it is read by its size.
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // A reply line has "-" after the code when more lines follow and a space on the last one.
    // "250-AUTH PLAIN" loses four characters and leaves "AUTH PLAIN".
    if (line.size() >= 4 && line.substr(0, 3) == "250" && (line[3] == '-' || line[3] == ' ')) {
        std::string_view keyword = line.substr(4);
        if (starts_with_keyword(keyword, "AUTH"))
            x.auth_offered = true;
        else if (starts_with_keyword(keyword, "SMTPUTF8"))
            x.smtputf8_offered = true;
    } else if (x.auth_offered && line.substr(0, 3) == "235") {
        // 235 is the reply to a successful login.
        x.logged_in = true;
    } else if (x.quit_sent && line.substr(0, 3) == "221") {
        // 221 is the closing reply; it counts only after our QUIT, since a server may also send it
        // when it shuts down early.
        x.quit_answered = true;
    }
    return 0;
}

// Runs after the greeting, EHLO and login, before MAIL FROM: the last point at
// which nothing of the message has left.
int on_prereq(void* user, char*, char*, int, int)
{
    auto& x = *static_cast<Exchange*>(user);
    // The order decides which cause is reported. Without a password the login flag is false too,
    // so the password is tested first and the result is NoPassword, not LoginRefused.
    if (!x.auth_offered)
        x.abort_reason = MailFailure::NoAuthOffered;
    else if (!x.has_password)
        x.abort_reason = MailFailure::NoPassword;
    else if (!x.logged_in)
        x.abort_reason = MailFailure::LoginRefused;
    else if (x.needs_utf8 && !x.smtputf8_offered)
        x.abort_reason = MailFailure::NoSmtpUtf8;
    // Aborting makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK, upon which send returns
    // the reason stored here.
    return x.abort_reason == MailFailure::None ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

std::size_t on_read(char* buffer, std::size_t size, std::size_t count, void* user)
{
    auto& x = *static_cast<Exchange*>(user);
    // Hands out at most what is left. A 20000-byte message with a 16384-byte buffer goes as 16384,
    // then 3616, then 0, and 0 tells curl that the upload is complete.
    std::size_t n = std::min(size * count, x.message.size() - x.sent);
    std::memcpy(buffer, x.message.data() + x.sent, n);
    x.sent += n;
    return n;
}

MailFailure from_curl(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return MailFailure::None;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return MailFailure::BadServerAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return MailFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT: return MailFailure::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return MailFailure::Tls;
    // Reached when curl itself gives up on the login, before on_prereq could run.
    case CURLE_LOGIN_DENIED: return MailFailure::LoginRefused;
    // curl has no separate codes for a refused sender, recipient or message, so these general ones
    // stand for them.
    case CURLE_SEND_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_WEIRD_SERVER_REPLY: return MailFailure::Refused;
    default: return MailFailure::Other;
    }
}

// One overload for each libcurl handle type, so a single deleter serves the three unique_ptr types
// in send.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void init_curl_once()
{
    // Global setup must come before other libcurl use; call_once makes simultaneous first sendings
    // wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

SmtpsTransport::SmtpsTransport(SmtpLimits limits, std::string ca_file)
    : limits_(limits), ca_file_(std::move(ca_file))
{
}

MailFailure SmtpsTransport::send(const OutgoingMail& mail)
{
    init_curl_once();
    // The range check also bounds the text below: at most five digits, which fit the buffer with
    // their terminator.
    if (mail.port < 1 || mail.port > 65535 || mail.host.empty())
        return MailFailure::BadServerAddress;

    // The URL API checks the host name, so no text of the settings can change
    // what the URL means.
    std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
    // to_chars writes no terminator, so one is put where it stopped; the range given to it leaves
    // a byte free for that.
    char port[8];
    *std::to_chars(port, port + sizeof port - 1, mail.port).ptr = '\0';
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "smtps", 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_HOST, mail.host.c_str(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_PORT, port, 0) != CURLUE_OK)
        return MailFailure::BadServerAddress;

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return MailFailure::Other;
    CURL* c = curl.get();

    Exchange x;
    x.message = mail.message;
    x.has_password = mail.password.has_value();
    // Only the addresses count here; non-ASCII text in the message does not ask for SMTPUTF8.
    x.needs_utf8 = !is_ascii(mail.sender) || !is_ascii(mail.recipient);

    const std::string from = "<" + mail.sender + ">";
    // curl keeps the pointer to this list and does not copy it, so the list must live until
    // perform has returned.
    std::unique_ptr<curl_slist, CurlDeleter> rcpt(curl_slist_append(nullptr, ("<" + mail.recipient + ">").c_str()));
    if (!rcpt)
        return MailFailure::Other;

    // curl refers to the URL handle and does not copy it. It is declared before the curl handle
    // and so is freed after it.
    curl_easy_setopt(c, CURLOPT_CURLU, url.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to carry the host name being connected to.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Sets the lowest version accepted; newer ones may still be negotiated.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!ca_file_.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca_file_.c_str());
    // The program reads no proxy from the environment.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // Keeps curl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_ms);
    // In milliseconds, while the response timeout below takes whole seconds and is rounded up:
    // 30000 gives 30, 1500 gives 2, and 0 is raised to 1.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits_.total_ms);
    // Also bounds the QUIT, which the total limit does not cover.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, (limits_.total_ms + 999) / 1000));
    // No connection outlives a sending: QUIT is sent before perform returns.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);

    // Without a password the connection is still made, and on_prereq ends it; a server that offers
    // no login is thus still reported as such.
    if (mail.password) {
        curl_easy_setopt(c, CURLOPT_USERNAME, mail.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, mail.password->c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    // Makes curl send a mail; without it an SMTP transfer only issues a command.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, on_read);
    curl_easy_setopt(c, CURLOPT_READDATA, &x);

    // Verbose output goes only to our own reader of the server's replies,
    // never to standard output or standard error.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, on_debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &x);
    // curl calls the debug function only in verbose mode. Without this line no reply would be
    // noted, and on_prereq would stop each sending with NoAuthOffered.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, on_prereq);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &x);

    CURLcode code = curl_easy_perform(c);
    // Our own reason is more exact than curl's code, which says only that a callback aborted.
    if (code == CURLE_ABORTED_BY_CALLBACK && x.abort_reason != MailFailure::None)
        return x.abort_reason;
    // curl ends the exchange with QUIT inside perform and ignores how that went;
    // its replies tell whether it did.
    if (code == CURLE_OK && !x.quit_answered)
        return MailFailure::ClosingFailed;
    return from_curl(code);
}

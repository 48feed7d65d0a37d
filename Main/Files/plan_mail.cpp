#include "Main/Files/plan_mail.h"

#include <gmime/gmime.h>
#include <idn2.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <ostream>

#include "Main/Files/text_format.h"

// ---- Address check ----

namespace {

bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The one ASCII form of a domain, for the headers and the envelope alike:
// IDNA2008 with the TR46 mapping, and the result must be a host name (labels
// of letters, digits and hyphens). libidn2 also refuses an xn-- label that
// does not decode. Mapping alone can turn a character into punctuation (a
// full-width comma into ",", "⒬" into "(q)"), hence the check of the result.
std::optional<std::string> ascii_host_name(const std::string& domain)
{
    char* converted = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(domain.c_str()),
                                  reinterpret_cast<uint8_t**>(&converted), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (rc != IDN2_OK || !converted) {
        idn2_free(converted);
        return std::nullopt;
    }
    std::string host(converted);
    idn2_free(converted);
    std::size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            if (label == 0)
                return std::nullopt;
            label = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
            if (++label > 63)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (label == 0)
        return std::nullopt;
    return host;
}

class AddressParser {
public:
    explicit AddressParser(std::string_view text) : s_(text) {}

    AddressCheck run()
    {
        if (!is_valid_utf8(s_))
            return refused();
        if (!cfws())
            return refused();
        if (at_end() || !(is_atext(peek()) || peek() == '"'))
            return silent();
        std::string local;
        if (peek() == '"') {
            if (!quoted_string(local))
                return refused();
        } else if (!dot_atom_text(local)) {
            return refused();
        }
        if (!cfws() || at_end() || peek() != '@')
            return refused();
        ++i_;
        if (!cfws())
            return refused();
        std::string domain;
        const bool literal = !at_end() && peek() == '[';
        if (literal) {
            if (!domain_literal(domain))
                return refused();
        } else {
            // An empty domain, or an empty label in it, is refused silently.
            if (!dot_atom_text(domain))
                return silent();
        }
        if (!cfws() || !at_end())
            return refused();
        if (!is_ascii(local))
            return refused();
        if (literal) {
            // An address literal is ASCII in SMTP; nothing could stand for it.
            if (!is_ascii(domain))
                return refused();
        } else {
            std::optional<std::string> host = ascii_host_name(domain);
            if (!host)
                return refused();
            domain = std::move(*host);
        }
        std::string spec = local + "@" + domain;
        if (holds_control(spec))
            return refused();
        return {AddressVerdict::Accepted, std::move(spec)};
    }

private:
    static AddressCheck refused() { return {AddressVerdict::Refused, {}}; }
    static AddressCheck silent() { return {AddressVerdict::RefusedSilently, {}}; }

    bool at_end() const { return i_ >= s_.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(s_[i_]); }

    static bool is_wsp(unsigned char c) { return c == ' ' || c == '\t'; }
    static bool is_vchar(unsigned char c) { return (c >= 33 && c <= 126) || c >= 0x80; }
    static bool is_atext(unsigned char c)
    {
        if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;
        return std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
    }
    static bool is_ctext(unsigned char c) { return is_vchar(c) && c != '(' && c != ')' && c != '\\'; }
    static bool is_qtext(unsigned char c) { return is_vchar(c) && c != '"' && c != '\\'; }
    static bool is_dtext(unsigned char c) { return is_vchar(c) && c != '[' && c != ']' && c != '\\'; }

    // C0, DEL, C1 and the Unicode line and paragraph separators.
    static bool holds_control(std::string_view t)
    {
        for (std::size_t k = 0; k < t.size(); ++k) {
            unsigned char c = t[k];
            if (c < 0x20 || c == 0x7f)
                return true;
            if (c == 0xc2 && k + 1 < t.size() && static_cast<unsigned char>(t[k + 1]) < 0xa0)
                return true;
            if (t.substr(k, 3) == "\xe2\x80\xa8" || t.substr(k, 3) == "\xe2\x80\xa9")
                return true;
        }
        return false;
    }

    // FWS: ([*WSP CRLF] 1*WSP). Appends the unfolded blanks to kept, when given.
    // Returns false on a line break that is not followed by a blank.
    bool fws(std::string* kept)
    {
        for (;;) {
            if (!at_end() && is_wsp(peek())) {
                if (kept)
                    kept->push_back(s_[i_]);
                ++i_;
            } else if (s_.substr(i_, 2) == "\r\n" && i_ + 2 < s_.size() && is_wsp(s_[i_ + 2])) {
                i_ += 2;
            } else if (!at_end() && (peek() == '\r' || peek() == '\n')) {
                return false;
            } else {
                return true;
            }
        }
    }

    bool quoted_pair(std::string* kept)
    {
        if (i_ + 1 >= s_.size() || !(is_vchar(s_[i_ + 1]) || is_wsp(s_[i_ + 1])))
            return false;
        if (kept)
            kept->append(s_.substr(i_, 2));
        i_ += 2;
        return true;
    }

    bool comment(int depth = 0)
    {
        if (depth > 64)
            return false;
        ++i_;  // "("
        for (;;) {
            if (!fws(nullptr) || at_end())
                return false;
            unsigned char c = peek();
            if (c == ')') {
                ++i_;
                return true;
            }
            if (c == '(') {
                if (!comment(depth + 1))
                    return false;
            } else if (c == '\\') {
                if (!quoted_pair(nullptr))
                    return false;
            } else if (is_ctext(c)) {
                ++i_;
            } else {
                return false;
            }
        }
    }

    bool cfws()
    {
        for (;;) {
            if (!fws(nullptr))
                return false;
            if (at_end() || peek() != '(')
                return true;
            if (!comment())
                return false;
        }
    }

    // dot-atom-text: 1*atext *("." 1*atext)
    bool dot_atom_text(std::string& out)
    {
        for (;;) {
            std::size_t start = i_;
            while (!at_end() && is_atext(peek()))
                ++i_;
            if (i_ == start)
                return false;
            out.append(s_.substr(start, i_ - start));
            if (at_end() || peek() != '.')
                return true;
            out.push_back('.');
            ++i_;
        }
    }

    bool quoted_string(std::string& out) { return bracketed(out, '"', '"', is_qtext, true); }
    bool domain_literal(std::string& out) { return bracketed(out, '[', ']', is_dtext, false); }

    // From the opening character to the closing one: folding white space and
    // text characters, and quoted pairs where they are allowed.
    bool bracketed(std::string& out, char open, char close, bool (*is_text)(unsigned char), bool pairs)
    {
        out.push_back(open);
        ++i_;
        for (;;) {
            if (!fws(&out) || at_end())
                return false;
            unsigned char c = peek();
            if (c == static_cast<unsigned char>(close)) {
                out.push_back(close);
                ++i_;
                return true;
            }
            if (pairs && c == '\\') {
                if (!quoted_pair(&out))
                    return false;
            } else if (is_text(c)) {
                out.push_back(s_[i_++]);
            } else {
                return false;
            }
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

AddressCheck check_address(std::string_view text)
{
    return AddressParser(text).run();
}

// ---- Texts of the message ----

namespace {

constexpr std::array<std::string_view, 5> meal_keys{"Śniadanie", "Śniadanie 2", "Obiad", "Podwieczorek", "Kolacja"};

void init_gmime_once()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

template <typename T>
struct GObjectRef {
    T* p;
    explicit GObjectRef(T* object) : p(object) {}
    ~GObjectRef()
    {
        if (p)
            g_object_unref(p);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
};

}  // namespace

std::string plan_mail_body(const dictionary::Section& section, std::string_view date,
                           const DishEmailLists& dish_email, std::vector<std::string>& shopping_product)
{
    std::string body;
    body += section["Jadłospis"];
    body += ' ';
    body += date;
    body += "\n\n\n";

    for (std::size_t m = 0; m < dish_email.size(); ++m) {
        const MealEmailList& list = dish_email[m];
        if (list.empty())
            continue;
        body += section[meal_keys[m]];
        body += "\n\n";
        for (std::size_t k = 0; k < list.size(); k += 2) {
            body += list[k];
            body += " - ";
            if (k + 1 < list.size())
                body += list[k + 1];
            body += " - ";
            body += section["Gram"];
            body += '\n';
        }
        body += '\n';
    }

    std::sort(shopping_product.begin(), shopping_product.end());
    shopping_product.erase(std::unique(shopping_product.begin(), shopping_product.end()), shopping_product.end());

    body += "\n\n";
    body += section["Produkty potrzebne do jadłospisu"];
    body += ' ';
    body += date;
    body += "\n\n";
    for (std::size_t k = 0; k < shopping_product.size(); ++k) {
        if (k > 0)
            body += '\n';
        body += shopping_product[k];
    }
    body += '\n';
    return body;
}

std::string plan_mail_subject(const dictionary::Section& section, std::string_view client)
{
    std::string name;
    for (std::size_t k = 0; k < client.size(); ++k) {
        unsigned char c = client[k];
        if (c < 0x20 || c == 0x7f) {
            name += ' ';
        } else if (c == 0xc2 && k + 1 < client.size() && static_cast<unsigned char>(client[k + 1]) < 0xa0) {
            name += ' ';  // a C1 control
            ++k;
        } else if (client.substr(k, 3) == "\xe2\x80\xa8" || client.substr(k, 3) == "\xe2\x80\xa9") {
            name += ' ';  // line and paragraph separators
            k += 2;
        } else {
            name += static_cast<char>(c);
        }
    }
    return section["Jadłospis dla"] + " " + name + " " + section["przygotowany przez"] + " Varnolo";
}

namespace {

constexpr std::size_t max_line = 78;          // RFC 5322's advice, also for folded lines
constexpr std::size_t max_encoded_word = 75;  // RFC 2047
constexpr std::string_view subject_name = "Subject:";

// The bytes of the UTF-8 character that starts at text[at]; one for a byte
// that starts none, so that any text still splits.
std::size_t char_length(std::string_view text, std::size_t at)
{
    const unsigned char c = text[at];
    std::size_t n = c < 0xc0 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : c < 0xf8 ? 4 : 1;
    if (at + n > text.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xc0) != 0x80)
            return 1;
    return n;
}

bool q_literal(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("!*+-/").find(static_cast<char>(c)) != std::string_view::npos;
}

void append_q(std::string& out, std::string_view bytes)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned char c : bytes) {
        if (q_literal(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '_';
        } else {
            out += '=';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

std::size_t q_length(std::string_view bytes)
{
    std::size_t n = 0;
    for (unsigned char c : bytes)
        n += q_literal(c) || c == ' ' ? 1 : 3;
    return n;
}

std::size_t b_length(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// Printable ASCII words between single blanks, none holding "=?", each on a
// line of at most 78 characters: readers show such a subject as it stands.
std::optional<std::string> plain_subject(std::string_view subject)
{
    if (subject.empty() || subject.front() == ' ' || subject.back() == ' ' || subject.find("  ") != std::string_view::npos
        || subject.find("=?") != std::string_view::npos)
        return std::nullopt;
    for (unsigned char c : subject)
        if (c < 0x20 || c > 0x7e)
            return std::nullopt;
    std::string header(subject_name);
    std::size_t line = header.size();
    std::size_t at = 0;
    while (at < subject.size()) {
        std::size_t end = std::min(subject.find(' ', at), subject.size());
        std::string_view word = subject.substr(at, end - at);
        if (line + 1 + word.size() > max_line) {
            if (at == 0 || 1 + word.size() > max_line)
                return std::nullopt;
            header += "\r\n";
            line = 0;
        }
        // The blank before each word is the one of the text; folding puts a
        // line break before it, and unfolding takes only the break out.
        header += ' ';
        header += word;
        line += 1 + word.size();
        at = end + 1;
    }
    return header + "\r\n";
}

// The subject cut on character boundaries into the texts of its encoded
// words, each as long as its line allows. B texts other than the last hold
// whole groups of three bytes: some readers decode a run of B words as one
// stream, and padding inside the run ends it there. None when B cannot be cut
// so.
std::optional<std::vector<std::string_view>> encoded_word_texts(std::string_view subject, bool use_q)
{
    std::vector<std::string_view> texts;
    std::size_t at = 0;
    do {
        // The first word shares its line with "Subject: ".
        const std::size_t line_room = max_line - (texts.empty() ? subject_name.size() + 1 : 1);
        const std::size_t room = std::min(max_encoded_word, line_room) - std::string_view("=?UTF-8?Q?").size() - 2;  // and "?="
        std::size_t end = at;
        std::size_t aligned = at;
        while (end < subject.size()) {
            const std::size_t next = end + char_length(subject, end);
            const std::string_view text = subject.substr(at, next - at);
            if ((use_q ? q_length(text) : b_length(text.size())) > room)
                break;
            end = next;
            if ((end - at) % 3 == 0)
                aligned = end;
        }
        if (!use_q && end < subject.size()) {
            if (aligned == at)
                return std::nullopt;
            end = aligned;
        }
        texts.push_back(subject.substr(at, end - at));
        at = end;
    } while (at < subject.size());
    return texts;
}

// The whole subject in encoded words, one a line: the blank of a fold between
// two encoded words is no part of the text, so every blank of the text lies
// inside a word. B where it is shorter and can be cut, otherwise Q.
std::string encoded_subject(std::string_view subject)
{
    std::optional<std::vector<std::string_view>> texts;
    bool use_q = q_length(subject) <= b_length(subject.size());
    if (!use_q)
        texts = encoded_word_texts(subject, false);
    if (!texts) {
        use_q = true;
        texts = encoded_word_texts(subject, true);
    }
    std::string header(subject_name);
    for (std::size_t k = 0; k < texts->size(); ++k) {
        const std::string_view text = (*texts)[k];
        if (k > 0)
            header += "\r\n";
        header += use_q ? " =?UTF-8?Q?" : " =?UTF-8?B?";
        if (use_q) {
            append_q(header, text);
        } else {
            gchar* b64 = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
            header += b64;
            g_free(b64);
        }
        header += "?=";
    }
    return header + "\r\n";
}

}  // namespace

std::string build_plan_message(const std::string& subject, const std::string& from, const std::string& to,
                               const std::string& body)
{
    // The headers of the message are written here: GMime's own would fold the
    // subject and convert the domains in ways that some readers read otherwise.
    std::optional<std::string> plain = plain_subject(subject);
    std::string message = plain ? std::move(*plain) : encoded_subject(subject);
    message += "From: " + from + "\r\n";
    message += "To: " + to + "\r\n";
    message += "MIME-Version: 1.0\r\n";

    init_gmime_once();
    // Set by hand: set_text would pick ISO-8859-1 for a body that fits it.
    GObjectRef<GMimeTextPart> part(g_mime_text_part_new_with_subtype("plain"));
    auto set_content = [&](const std::string& text) {
        GObjectRef<GMimeStream> content(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
        GObjectRef<GMimeDataWrapper> wrapper(
            g_mime_data_wrapper_new_with_stream(content.p, GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(GMIME_PART(part.p), wrapper.p);
    };
    // Text carries CR only in CRLF pairs: a lone CR would reach the wire bare.
    std::string text;
    text.reserve(body.size());
    for (std::size_t k = 0; k < body.size(); ++k) {
        if (body[k] != '\r')
            text += body[k];
        else if (k + 1 >= body.size() || body[k + 1] != '\n')
            text += '\n';
    }
    set_content(text);
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.p), "charset", "utf-8");
    const GMimeContentEncoding encoding =
        g_mime_part_get_best_content_encoding(GMIME_PART(part.p), GMIME_ENCODING_CONSTRAINT_7BIT);
    g_mime_part_set_content_encoding(GMIME_PART(part.p), encoding);
    if (encoding == GMIME_CONTENT_ENCODING_BASE64) {
        // Base64 carries text in its canonical form, with CRLF line breaks;
        // the other encodings get theirs when the message is written.
        std::string canonical;
        canonical.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n')
                canonical += '\r';
            canonical += c;
        }
        set_content(canonical);
    }

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GObjectRef<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(part.p), options, out.p);
    g_mime_format_options_free(options);

    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));
    message.append(reinterpret_cast<const char*>(bytes->data), bytes->len);
    return message;
}

// ---- The sending ----

namespace {

struct MissingKey {
    const char* key;
    const char* line;
};

constexpr std::array<MissingKey, 5> missing_key_lines{{
    {"adress_email", "Brak adresu emmail - uzupełnij dane"},
    {"smtp", "Brak danych servera smtp - uzupełnij dane"},
    {"port_smtp", "Brak danych portu smtp - uzupełnij dane"},
    {"name_user", "Brak nazwy użytkownika - uzupełnij dane"},
    {"passwd", "Brak hasła - uzupełnij dane"},
}};

std::optional<std::string> text_of(const nlohmann::ordered_json& settings, const char* key)
{
    if (!settings.is_object())
        return std::nullopt;
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// A decimal whole number with blanks around its digits, as a port.
std::optional<int> read_port(std::string_view text)
{
    std::string digits = trim_white_space(text);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

}  // namespace

PlanMail::PlanMail(dictionary::Section section, std::string prefix, std::ostream& out, ReadMailSettings read_settings,
                   std::shared_ptr<MailTransport> transport)
    : section_(std::move(section)), prefix_(std::move(prefix)), out_(out), read_settings_(std::move(read_settings)),
      transport_(std::move(transport))
{
}

AddressVerdict PlanMail::entry_email_get_text(const std::string& text)
{
    AddressCheck check = check_address(text);
    if (check.verdict == AddressVerdict::Accepted) {
        email_ = text;
        email_addr_spec_ = std::move(check.addr_spec);
    } else if (check.verdict == AddressVerdict::Refused) {
        out_ << "Invalid e-mail address" << std::endl;
    }
    return check.verdict;
}

MailNotice PlanMail::clicked_button_email(const std::string& entry_text, const std::string& client,
                                          const std::optional<std::string>& date, const DishEmailLists& dish_email,
                                          std::vector<std::string>& shopping_product)
{
    last_transport_failure_ = MailFailure::None;
    auto fail = [this](PlanMailFailure why) {
        last_failure_ = why;
        return MailNotice::None;
    };

    dict_data_smtp_ = read_settings_ ? read_settings_() : std::nullopt;
    if (!dict_data_smtp_) {
        last_failure_ = PlanMailFailure::NoMailSettings;
        return MailNotice::NoMailSettings;
    }
    const nlohmann::ordered_json& settings = *dict_data_smtp_;

    entry_email_get_text(entry_text);

    for (const auto& [key, line] : missing_key_lines)
        if (!text_of(settings, key))
            out_ << prefix_ << line << std::endl;
    const std::optional<std::string> sender = text_of(settings, "adress_email");
    const std::optional<std::string> server = text_of(settings, "smtp");
    const std::optional<std::string> port_text = text_of(settings, "port_smtp");

    if (!date)
        return fail(PlanMailFailure::NoDate);
    if (!sender)
        return fail(PlanMailFailure::MissingSender);
    if (!server)
        return fail(PlanMailFailure::MissingServer);
    if (!port_text)
        return fail(PlanMailFailure::MissingPort);
    const std::optional<int> port = read_port(*port_text);
    if (!port)
        return fail(PlanMailFailure::BadPort);
    if (!email_)
        return fail(PlanMailFailure::NoRecipient);
    // The sender passes the same check as the recipient, with its diagnostic.
    AddressCheck from = check_address(*sender);
    if (from.verdict != AddressVerdict::Accepted) {
        if (from.verdict == AddressVerdict::Refused)
            out_ << "Invalid e-mail address" << std::endl;
        return fail(PlanMailFailure::BadSender);
    }

    const std::string body = plan_mail_body(section_, *date, dish_email, shopping_product);
    const std::string subject = plan_mail_subject(section_, client);

    OutgoingMail mail;
    mail.host = *server;
    mail.port = *port;
    mail.user = *sender;
    mail.password = text_of(settings, "passwd");
    mail.sender = from.addr_spec;
    mail.recipient = email_addr_spec_;
    mail.message = build_plan_message(subject, mail.sender, mail.recipient, body);

    last_transport_failure_ = transport_ ? transport_->send(mail) : MailFailure::Other;
    if (last_transport_failure_ != MailFailure::None)
        return fail(PlanMailFailure::Transport);

    last_failure_ = PlanMailFailure::None;
    out_ << "send email" << std::endl;
    return MailNotice::EmailSent;
}

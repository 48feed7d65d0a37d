#include "Main/Files/mail_address.h"

#include <idn2.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "Main/Files/text_format.h"

namespace {

constexpr std::size_t max_local_part = 64;  // octets
constexpr std::size_t max_address = 254;    // octets: a path of 256 with its angle brackets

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
        // RFC 5321's limits, on the form that goes on the wire: a longer
        // address would also carry its header lines past RFC 5322's 998.
        if (local.size() > max_local_part || spec.size() > max_address)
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

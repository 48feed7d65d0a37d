#include "Main/Files/subject_header.h"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <vector>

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

std::string subject_header(std::string_view subject)
{
    std::optional<std::string> plain = plain_subject(subject);
    return plain ? std::move(*plain) : encoded_subject(subject);
}

#include "Main/Files/text_format.h"

#include <charconv>
#include <cmath>
#include <optional>

std::string format_whole(long value)
{
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}

namespace {

// Decodes one well-formed UTF-8 sequence at text[pos]; its length in `length`, or nothing.
std::optional<char32_t> decode_at(std::string_view text, std::size_t pos, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    std::size_t count;
    char32_t code;
    char32_t lowest;
    if ((lead & 0xE0) == 0xC0) {
        count = 2, code = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, code = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + count > text.size())
        return std::nullopt;
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    length = count;
    return code;
}

bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// For a number text that from_chars found out of range: true when it is too small rather than
// too large, that is when its first significant digit stands before the first decimal place.
bool underflows(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool minus = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        for (char c : digits)
            exponent = exponent < 1'000'000'000 ? exponent * 10 + (c - '0') : exponent;
        if (minus)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return true;  // zero; from_chars does not get here
    // Decimal place of the first significant digit: 0 for the units, -1 for tenths.
    const long long place = first < point ? static_cast<long long>(point - first) - 1
                                          : -static_cast<long long>(first - point);
    return place + exponent < 0;
}

}  // namespace

bool is_valid_utf8(std::string_view text)
{
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length)
        if (!decode_at(text, pos, length))
            return false;
    return true;
}

std::string trim_white_space(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t length = 0;
    while (begin < text.size()) {
        auto c = decode_at(text, begin, length);
        if (!c || !is_white_space(*c))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t lead = end - 1;
        while (lead > begin && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
            --lead;
        auto c = decode_at(text, lead, length);
        if (!c || lead + length != end || !is_white_space(*c))
            break;
        end = lead;
    }
    return std::string(text.substr(begin, end - begin));
}

std::optional<double> parse_decimal(std::string_view text)
{
    const std::string trimmed = trim_white_space(text);
    std::string_view number = trimmed;
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // from_chars takes no sign of its own here, and would read "inf" and "nan": only a digit
    // or a point may start the number.
    if (number.empty() || !(number.front() == '.' || (number.front() >= '0' && number.front() <= '9')))
        return std::nullopt;
    double value = 0;
    auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value,
                        std::chars_format::general);
    if (end != number.data() + number.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range && underflows(number))
        value = 0.0;  // as a text too small for a double reads elsewhere: zero, a number
    else if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string format_one_decimal(double value)
{
    // A result that overflowed, or a 0 / 0, has no value to show.
    if (!std::isfinite(value))
        return "b.d";
    char buffer[400];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (error != std::errc())
        return "b.d";
    std::string text(buffer, end);
    if (text == "-0.0")
        return "0.0";
    return text;
}

std::string format_shortest_decimal(double value)
{
    char buffer[400];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return {};
    std::string text(buffer, end);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

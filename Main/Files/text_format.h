#pragma once
// Numbers and UTF-8 texts, the same in every locale.

#include <optional>
#include <string>
#include <string_view>

std::string format_whole(long value);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF); a NUL byte is allowed.
bool is_valid_utf8(std::string_view text);

// Removes white space at both ends. White space is the Unicode set that Python's str.strip()
// removes: U+0009-U+000D, U+001C-U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000. Bytes that are not valid UTF-8 are not white space.
std::string trim_white_space(std::string_view text);

// Reads a decimal number: white space around it allowed (the set of trim_white_space), an
// optional "+" or "-", digits with an optional "." and an optional exponent ("1e2"). The whole
// text must be used. Not accepted: "," as the decimal mark (the callers turn the table's
// decimal commas into points before reading, so "0,3" is not a number here),
// "inf", "nan", values out of the range of double, hexadecimal, digit separators.
std::optional<double> parse_decimal(std::string_view text);

// The value rounded to one decimal (to_chars fixed 1: the exact double, ties to even) and
// written with a point and one digit: "78.0", "0.4", "20.7". A result that would read "-0.0"
// is written "0.0". A value that is not finite (an overflowed product or sum) is written
// "b.d", as a value that cannot be computed.
std::string format_one_decimal(double value);

// The shortest text that reads back as the same finite number, with at least one decimal:
// "2000.0", "1843.5", "0.3".
std::string format_shortest_decimal(double value);

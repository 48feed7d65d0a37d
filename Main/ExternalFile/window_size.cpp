/*
 * Turns a saved size text into a pixel count within 1 to 32767 and picks the window's default and
 * minimum size, with Windows sizes following the display scale and the other systems getting fixed
 * numbers.
 */
#include "Main/ExternalFile/window_size.h"

#include <charconv>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The cast drops the fraction: 600 at a scale of 1.333 is 799.8 and gives 799.
int scaled(int pixels, double scale) { return static_cast<int>(pixels * scale); }

}  // namespace

std::optional<int> parse_size_value(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a minus but no plus, so one plus is removed here; "+-5" then reads as -5
    // and falls to the range check.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    if (value < 1 || value > 32767)
        return std::nullopt;
    return static_cast<int>(value);
}

WindowSize saved_window_size(OperatingSystem os, int width, int height, double scale)
{
    if (os == OperatingSystem::Windows)
        return {width, height, scaled(800, scale), scaled(600, scale)};
    return {width, height, 1600, 900};
}

WindowSize fallback_window_size(OperatingSystem os, double scale)
{
    if (os == OperatingSystem::Windows) {
        int w = scaled(1600, scale), h = scaled(900, scale);
        return {w, h, w, h};
    }
    return {1600, 900, 1200, 800};
}

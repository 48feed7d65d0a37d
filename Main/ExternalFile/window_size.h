#pragma once
// The rules that give the main window its default and minimum size.

#include <optional>
#include <string_view>

#include "Main/ExternalFile/platform.h"

struct WindowSize {
    int default_width;
    int default_height;
    int min_width;
    int min_height;
    bool operator==(const WindowSize&) const = default;
};

// A saved size value: decimal digits with an optional sign and blanks around,
// within what a window can take (1 to 32767); anything else is nothing.
std::optional<int> parse_size_value(std::string_view text);

// The saved size is usable: it becomes the default size.
WindowSize saved_window_size(OperatingSystem os, int width, int height, double scale);

// The saved size cannot be used: fixed sizes.
WindowSize fallback_window_size(OperatingSystem os, double scale);

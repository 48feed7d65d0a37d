/*
 * Checks, by two tables of examples, how a stored size text becomes a number and which window
 * sizes follow from the system, the scale and whether a size was saved.
 */
#include "Main/ExternalFile/window_size.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, SavedValuesReadOnlyAsWholeNumbersInRange)
{
    struct Case {
        const char* text;
        // Empty means the text is refused. Accepted are 1 to 32767 with blanks around them and one
        // leading plus; "1600.0" is refused although its fraction is zero.
        std::optional<int> value;
    } cases[] = {
        {"1600", 1600}, {" 1700 ", 1700}, {"+900", 900},  {"\t42\n", 42},  {"32767", 32767},
        {"1", 1},       {"1600.0", {}},   {"16,00", {}},  {"abc", {}},     {"", {}},
        {"   ", {}},    {"0", {}},        {"-5", {}},     {"32768", {}},   {"++9", {}},
        {"9 9", {}},    {"99999999999999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_size_value(c.text), c.value) << '"' << c.text << '"';
}

TEST(WindowSize, RulesBySystemAndPath)
{
    // The second pair of numbers varies by system. For a saved size Linux keeps 1600 by 900 at any
    // scale shown, while Windows multiplies 800 by 600: a scale of 1.25 gives 1000 by 750. The
    // Windows fallback scales all four numbers.
    struct Case {
        const char* name;
        WindowSize got;
        WindowSize want;
    } cases[] = {
        {"saved, Linux", saved_window_size(OperatingSystem::Linux, 1700, 950, 1.5),
         {1700, 950, 1600, 900}},
        {"saved below the minimum, Linux", saved_window_size(OperatingSystem::Linux, 1200, 800, 1),
         {1200, 800, 1600, 900}},
        {"saved, Windows at 96 dpi", saved_window_size(OperatingSystem::Windows, 1700, 950, 1),
         {1700, 950, 800, 600}},
        {"saved, Windows at 144 dpi", saved_window_size(OperatingSystem::Windows, 1700, 950, 1.5),
         {1700, 950, 1200, 900}},
        {"saved, Windows drops fractions", saved_window_size(OperatingSystem::Windows, 1, 1, 1.25),
         {1, 1, 1000, 750}},
        {"fallback, Linux", fallback_window_size(OperatingSystem::Linux, 2), {1600, 900, 1200, 800}},
        {"fallback, Windows at 96 dpi", fallback_window_size(OperatingSystem::Windows, 1),
         {1600, 900, 1600, 900}},
        {"fallback, Windows at 144 dpi", fallback_window_size(OperatingSystem::Windows, 1.5),
         {2400, 1350, 2400, 1350}},
        {"fallback, Windows drops fractions", fallback_window_size(OperatingSystem::Windows, 1.1),
         {1760, 990, 1760, 990}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace

#pragma once
// What the plan e-mail tests share: the Polish sections of the two calendar
// windows and the body's worked example.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Main/Files/plan_mail.h"

inline void PrintTo(MailFailure failure, std::ostream* os) { *os << to_string(failure); }
inline void PrintTo(MailNotice notice, std::ostream* os) { *os << "MailNotice " << static_cast<int>(notice); }
inline void PrintTo(PlanMailFailure failure, std::ostream* os) { *os << "PlanMailFailure " << static_cast<int>(failure); }
inline void PrintTo(AddressVerdict verdict, std::ostream* os) { *os << "AddressVerdict " << static_cast<int>(verdict); }

namespace mail_examples {

inline const dictionary::Section& polish(std::string_view name)
{
    static const dictionary::Section open = dictionary::take_section(dictionary::display_languages()[0], "open_menu");
    static const dictionary::Section save = dictionary::take_section(dictionary::display_languages()[0], "save_menu");
    return name == "open_menu" ? open : save;
}

inline std::string join_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The ways an entry is refused: a slip, which the check reports on standard
// output, and an empty entry, which it refuses silently.
struct RefusedEntry {
    const char* entry;
    const char* out;
};
inline const std::vector<RefusedEntry> refused_entries = {
    {"bartek@example,com", "Invalid e-mail address\n"},
    {"", ""},
};

inline const std::string worked_date = "na dzień: 2026/3/7";

// The worked example: breakfast A 100 g, B 150 g; dinner C 200 g, A 50 g.
inline DishEmailLists worked_lists()
{
    DishEmailLists lists;
    lists[0] = {"A", "100", "B", "150"};
    lists[4] = {"C", "200", "A", "50"};
    return lists;
}

// Its 20 lines, each followed by a line break.
inline const std::string worked_body = join_lines({
    "Jadłospis na dzień: 2026/3/7", "", "",
    "Śniadanie", "",
    "A - 100 - Gram",
    "B - 150 - Gram", "",
    "Kolacja", "",
    "C - 200 - Gram",
    "A - 50 - Gram", "", "", "",
    "Produkty potrzebne do jadłospisu na dzień: 2026/3/7", "",
    "A",
    "B",
    "C",
});

}  // namespace mail_examples

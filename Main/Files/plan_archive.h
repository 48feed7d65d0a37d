#pragma once
// The plan archive: a client's saved days under <home>/.local/varnolo/<client>/,
// one day folder per date, and the date marker of a working folder. No display.

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plan_archive {

// A calendar date, month 1 to 12.
struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
};

// The marker file in a working folder.
inline constexpr const char* kMarkerName = "varnolo-date";

// "2024-3-7": the day folder name and marker text of a date.
std::string day_folder_name(const Date& date);
// "2024/3/7", as the date texts show it.
std::string slash_date(const Date& date);
// Whether the date exists in the calendar (years 1 to 9999).
bool is_real_date(const Date& date);

// The date a marker text names: its whole text is three whole numbers (ASCII digits only)
// joined by "-" forming a real date. Nothing for anything else ("", "2024-3-7\n",
// "2024/3/7", "2024-2-30", "../../1-1-1").
std::optional<Date> parse_marker(std::string_view text);

// <home>/.local/varnolo/<client>; nothing when the client name breaks the name rule.
std::optional<std::string> archive_path(const std::string& home, const std::string& client);
// The day folder of the date; nothing for a refused name or a date that is not real.
std::optional<std::string> day_folder_path(const std::string& home, const std::string& client,
                                           const Date& date);

// The working folder's marker text when it names a usable day folder, else nothing.
std::optional<std::string> read_marker(const std::string& tempdir, const std::string& client);

// The day save: writes the marker of the date into the working folder, then replaces the
// day folder by a complete copy of the working folder. The copy is made in a staging folder
// beside the day and swapped in only when whole, so a failed copy leaves the old day as it
// was (and the marker as it was). false when anything failed.
bool save_day(const std::string& home, const std::string& tempdir, const std::string& client,
              const Date& date);

// The quick save: copies the working folder into the day folder that the marker text names,
// creating it; each file replaces its namesake atomically, other files of the day stay.
// false when the text names no day or a copy failed.
bool save_quickly(const std::string& home, const std::string& tempdir, const std::string& client,
                  const std::string& marker_text);

// Loading: copies the day folder of `from_client` whole into a staging folder in `tempdir`,
// and only then runs `make_room` and puts the staged files in the working folder of the
// client that `make_room` returns, the client current once it has run (`client`, the current
// one, without `make_room`); each file replaces its namesake, other files stay. A day that
// cannot be copied whole leaves every working folder untouched and does not run `make_room`.
// The staging folder is gone however the load ends; an exception from `make_room` reaches
// the caller. A failure puts one line on `err` naming what could not be loaded (the file that
// could not be copied, or the day folder when it could not be placed) and the folder it was
// meant for. false when the day did not load whole.
bool load_day(const std::string& home, const std::string& from_client, const Date& date,
              const std::string& tempdir, const std::string& client, std::ostream& err,
              const std::function<std::string()>& make_room = {});

// Removes the day folder whole, or nothing of it (it is renamed away first). false when
// there was no day folder or it could not be moved.
bool delete_day(const std::string& home, const std::string& client, const Date& date);

// The dates the archive's entries name, in listing order: each name split at its last two
// "-" into three whole numbers (leading zeros allowed). Every other entry, the program's own
// staging entries among them, is passed over. Empty when the archive cannot be listed.
std::vector<Date> saved_days(const std::string& home, const std::string& client);

// The days of the month that the dates name, among the month's own days.
std::set<int> days_of_month(const std::vector<Date>& days, int year, int month);

}  // namespace plan_archive

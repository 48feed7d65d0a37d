#include "Main/Files/plan_archive.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <charconv>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/meal_file.h"

namespace fs = std::filesystem;

namespace plan_archive {

namespace {

// Entries the program itself makes inside an archive while it works; never a day.
constexpr std::string_view kOwnPrefix = ".varnolo-";

std::string join(const std::string& a, const std::string& b)
{
    // GLib allocates the path, so it is copied and then released with g_free. A leading "/" in the
    // second part does not replace the first, as it would with fs::path.
    gchar* path = g_build_filename(a.c_str(), b.c_str(), nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

std::optional<int> whole_number(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // Digits are checked first because from_chars would accept a leading "-".
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for int, such as "99999999999", fails here rather than wrapping.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits at the last two "-" into three whole numbers.
std::optional<Date> split_date(std::string_view text)
{
    const auto second = text.rfind('-');
    // With the only "-" at position 0, second - 1 would wrap round and the next search would find
    // the same "-" again.
    if (second == std::string_view::npos || second == 0)
        return std::nullopt;
    const auto first = text.rfind('-', second - 1);
    if (first == std::string_view::npos)
        return std::nullopt;
    // In "2024-3-7" the separators are at 4 and 6, giving 2024, 3 and 7. Only the form is checked
    // here: "2024-2-30" passes, and callers that need a real date test it themselves.
    auto year = whole_number(text.substr(0, first));
    auto month = whole_number(text.substr(first + 1, second - first - 1));
    auto day = whole_number(text.substr(second + 1));
    if (!year || !month || !day)
        return std::nullopt;
    return Date{*year, *month, *day};
}

// A fresh, empty folder inside the parent, named after the purpose.
std::optional<std::string> make_own_folder(const std::string& parent, std::string_view purpose)
{
    // g_mkdtemp_full replaces the X's in place, so pattern ends up as the real path. Making the
    // folder in the archive lets a day be renamed into or out of it without a copy. The name
    // starts with text before its last two "-", so split_date never takes it for a day.
    std::string pattern = join(parent, std::string(kOwnPrefix) + std::string(purpose) + "-XXXXXX");
    if (!g_mkdtemp_full(pattern.data(), 0700))
        return std::nullopt;
    return pattern;
}

// Copies the folder's files (and folders) into an existing folder. Each file goes to a
// sibling first and is renamed over its namesake, so no file is ever left half written.
// Anything that is neither a file nor a folder (a dangling link) fails the copy; `failed`
// then gets the first entry that could not be copied.
bool copy_into(const fs::path& from, const fs::path& to, fs::path* failed = nullptr)
{
    bool whole = true;
    auto fail = [&](const fs::path& what) {
        if (whole && failed)
            *failed = what;
        whole = false;
    };
    std::error_code error;
    fs::directory_iterator it(from, error), end;
    for (; !error && it != end; it.increment(error)) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        const fs::file_status status = fs::status(source, error);
        if (fs::is_directory(status)) {
            fs::path inner = source;
            if (!file_io::make_folders(target.string()) || !copy_into(source, target, &inner))
                fail(inner);
        } else if (fs::is_regular_file(status)) {
            const fs::path part = to / (std::string(kOwnPrefix) + "part-" + source.filename().string());
            std::error_code copy_error;
            fs::copy_file(source, part, fs::copy_options::overwrite_existing, copy_error);
            if (!copy_error)
                fs::rename(part, target, copy_error);
            if (copy_error) {
                fs::remove(part, error);
                fail(source);
            }
        } else {
            fail(source);
        }
    }
    if (error)
        fail(from);
    return whole;
}

std::string format_date(const Date& date, char joint)
{
    std::string text;
    for (int part : {date.year, date.month, date.day}) {
        if (!text.empty())
            text += joint;
        // Sixteen characters hold any 32-bit int with its sign. to_chars adds no leading zeros,
        // which gives "2024-3-7".
        char buffer[16];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, part);
        (void)error;
        text.append(buffer, end);
    }
    return text;
}

bool remove_all_quietly(const fs::path& path)
{
    // The error code keeps remove_all from throwing. Callers ignore the result: a leftover
    // temporary folder is not listed as a day.
    std::error_code error;
    fs::remove_all(path, error);
    return !error;
}

}  // namespace

std::string day_folder_name(const Date& date)
{
    return format_date(date, '-');
}

std::string slash_date(const Date& date) { return format_date(date, '/'); }

bool is_real_date(const Date& date)
{
    // The ranges must be tested before the GLib call, which needs a valid month and year; the year
    // type has 16 bits, so 65537 would otherwise turn into 1.
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 &&
           date.day <= g_date_get_days_in_month(static_cast<GDateMonth>(date.month),
                                                static_cast<GDateYear>(date.year));
}

std::optional<Date> parse_marker(std::string_view text)
{
    auto date = split_date(text);
    // The first part must be a number too: "../../1-1-1" splits into "../../1", 1, 1.
    if (!date || !is_real_date(*date))
        return std::nullopt;
    return date;
}

std::optional<std::string> archive_path(const std::string& home, const std::string& client)
{
    return client_folder(join(home, ".local/varnolo"), client);
}

std::optional<std::string> day_folder_path(const std::string& home, const std::string& client,
                                           const Date& date)
{
    auto archive = archive_path(home, client);
    if (!archive || !is_real_date(date))
        return std::nullopt;
    return join(*archive, day_folder_name(date));
}

std::optional<std::string> read_marker(const std::string& tempdir, const std::string& client)
{
    auto folder = working_folder_path(tempdir, client);
    if (!folder)
        return std::nullopt;
    auto text = file_io::read_file(join(*folder, kMarkerName));
    if (!text || !parse_marker(*text))
        return std::nullopt;
    // Returns the text rather than the date, so that save_quickly can use its exact spelling as
    // the folder name.
    return text;
}

bool save_day(const std::string& home, const std::string& tempdir, const std::string& client,
              const Date& date)
{
    auto folder = working_folder_path(tempdir, client);
    auto archive = archive_path(home, client);
    auto day = day_folder_path(home, client, date);
    if (!folder || !archive || !day)
        return false;
    const std::string marker = join(*folder, kMarkerName);
    // Read before the new marker is written, since undo_marker needs the earlier text; when there
    // was none, undoing means removing the file.
    const std::optional<std::string> old_marker = file_io::read_file(marker);
    // The marker goes in before the copy is made, so the saved day contains it as well.
    if (!file_io::is_folder(*folder) ||
        !file_io::write_file_atomically(marker, day_folder_name(date)))
        return false;
    // A failed save leaves the working folder's marker as it was.
    auto undo_marker = [&] {
        if (old_marker)
            file_io::write_file_atomically(marker, *old_marker);
        else
            g_remove(marker.c_str());
    };

    std::optional<std::string> staging;
    if (file_io::make_folders(*archive))
        staging = make_own_folder(*archive, "staging");
    // A partial copy is discarded while the old day still stands untouched under its name.
    if (!staging || !copy_into(*folder, *staging)) {
        if (staging)
            remove_all_quietly(*staging);
        undo_marker();
        return false;
    }

    // Swap: the old day steps aside, the new copy takes its name, the old one goes.
    std::error_code error;
    std::optional<std::string> old_day;
    // symlink_status does not follow links, so even a dangling link under the day's name is
    // noticed and moved aside.
    if (fs::exists(fs::symlink_status(*day, error))) {
        // A folder cannot be renamed over one that has content, so the old day first moves into
        // its own fresh folder under the name "day".
        old_day = make_own_folder(*archive, "removed");
        if (old_day)
            fs::rename(*day, fs::path(*old_day) / "day", error);
        if (!old_day || error) {
            if (old_day)
                remove_all_quietly(*old_day);
            remove_all_quietly(*staging);
            undo_marker();
            return false;
        }
    }
    fs::rename(*staging, *day, error);
    if (error) {
        std::error_code back;
        if (old_day)
            fs::rename(fs::path(*old_day) / "day", *day, back);
        if (old_day)
            remove_all_quietly(*old_day);
        remove_all_quietly(*staging);
        undo_marker();
        return false;
    }
    // The old day is deleted only once the new one has its name; trouble in deleting it does not
    // make the save fail.
    if (old_day)
        remove_all_quietly(*old_day);
    return true;
}

namespace {

bool merge_folder(const std::string& from, const std::string& to)
{
    // The source is checked first, so a missing source creates no empty destination folder.
    if (!file_io::is_folder(from) || !file_io::make_folders(to))
        return false;
    return copy_into(from, to);
}

}  // namespace

bool save_quickly(const std::string& home, const std::string& tempdir, const std::string& client,
                  const std::string& marker_text)
{
    // Parsing guards the path: a text that passes holds just digits and two "-", so it stays a
    // single folder name inside the archive. Its spelling is kept, so "2024-03-07" names a
    // different folder from "2024-3-7".
    auto date = parse_marker(marker_text);
    auto folder = working_folder_path(tempdir, client);
    auto archive = archive_path(home, client);
    if (!date || !folder || !archive)
        return false;
    // The marker's own text names the folder, as the day save wrote it.
    return merge_folder(*folder, join(*archive, marker_text));
}

namespace {

// Puts the staged files in the working folder. An empty working folder, as New leaves it, is
// replaced by the staging folder in one rename, so it ends with the whole day or as it was,
// never with part of it. Into a folder that holds files, each one replaces its namesake.
bool place_staged(const fs::path& staging, const fs::path& folder)
{
    std::error_code error;
    fs::remove(folder, error);
    if (!error) {
        fs::rename(staging, folder, error);
        if (error)
            file_io::make_folders(folder.string());
        return !error;
    }
    bool whole = true;
    fs::directory_iterator it(staging, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code rename_error;
        fs::rename(it->path(), folder / it->path().filename(), rename_error);
        if (rename_error)
            whole = false;
    }
    return whole && !error;
}

}  // namespace

bool load_day(const std::string& home, const std::string& from_client, const Date& date,
              const std::string& tempdir, const std::string& client, std::ostream& err,
              const std::function<std::string()>& make_room)
{
    auto day = day_folder_path(home, from_client, date);
    auto folder = working_folder_path(tempdir, client);
    if (!day || !folder)
        return false;
    auto say = [&](const fs::path& what, const std::string& into) {
        std::error_code error;
        const char* kind = "the file";
        if (what == fs::path(*day))
            kind = "the day folder";
        else if (fs::is_directory(fs::symlink_status(what, error)))
            kind = "the folder";
        err << "varnolo: " << kind << " \"" << what.string() << "\" could not be loaded into "
            << into << '\n' << std::flush;
        return false;
    };
    // In the per-run temporary folder, on the working folder's file system: placing is renames.
    fs::path failed = *day;
    auto staging = make_own_folder(tempdir, "load");
    if (!staging)
        return say(failed, *folder);
    // Gone however the load ends, an exception from make_room included.
    struct Removed {
        fs::path path;
        ~Removed() { remove_all_quietly(path); }
    } removed{*staging};
    if (!copy_into(*day, *staging, &failed))
        return say(failed, *folder);
    // Making room may change the current client; the day goes to the one current afterwards.
    if (make_room) {
        const std::string current = make_room();
        folder = working_folder_path(tempdir, current);
        if (!folder)
            return say(*day, "the working folder of \"" + current + "\"");
    }
    return place_staged(*staging, *folder) || say(*day, *folder);
}

bool delete_day(const std::string& home, const std::string& client, const Date& date)
{
    auto archive = archive_path(home, client);
    auto day = day_folder_path(home, client, date);
    if (!archive || !day || !file_io::is_folder(*day))
        return false;
    auto aside = make_own_folder(*archive, "removed");
    if (!aside)
        return false;
    std::error_code error;
    // Once this rename succeeds the day is gone from the listing, and the result is true even if
    // deleting the moved folder leaves something behind.
    fs::rename(*day, fs::path(*aside) / "day", error);
    if (error) {
        remove_all_quietly(*aside);
        return false;
    }
    remove_all_quietly(*aside);
    return true;
}

std::vector<Date> saved_days(const std::string& home, const std::string& client)
{
    std::vector<Date> days;
    auto archive = archive_path(home, client);
    if (!archive)
        return days;
    GDir* dir = g_dir_open(archive->c_str(), 0, nullptr);
    if (!dir)
        return days;
    // The entry text belongs to the directory handle; split_date keeps only numbers, so nothing
    // refers to it after the close. Plain files with a date name are listed too.
    while (const gchar* entry = g_dir_read_name(dir)) {
        // A stray entry ("2024-5-10 (copy)", desktop.ini) hides no day listed after it.
        if (auto date = split_date(entry))
            days.push_back(*date);
    }
    g_dir_close(dir);
    return days;
}

std::set<int> days_of_month(const std::vector<Date>& days, int year, int month)
{
    std::set<int> marked;
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return marked;
    const int length = g_date_get_days_in_month(static_cast<GDateMonth>(month),
                                                static_cast<GDateYear>(year));
    // Unreal dates from saved_days drop out here: for February 2024 the length is 29, so a 30 is
    // skipped. The set merges "2024-3-7" and "2024-03-07" into one 7.
    for (const Date& d : days)
        if (d.year == year && d.month == month && d.day >= 1 && d.day <= length)
            marked.insert(d.day);
    return marked;
}

}  // namespace plan_archive

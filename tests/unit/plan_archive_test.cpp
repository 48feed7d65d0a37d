/*
 * Exercises the archive of saved days on real files in two temporary folders. home holds the
 * archive, one folder per client and in it one per day, such as .local/varnolo/Anna/2024-3-7; temp
 * holds each client's working folder, where the file varnolo-date names the day that the plan
 * belongs to. save_day replaces a day with the working folder, save_quickly merges into it, and
 * load_day brings a day back through a staging copy. The tests lay out both sides, run an
 * operation and compare tree() snapshots, so a stray or lost file shows as well as a wrong one.
 */
#include "Main/Files/plan_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Main/ExternalFile/file_io.h"
#include "test_support.h"

namespace fs = std::filesystem;
using plan_archive::Date;

namespace {

// Every entry under the folder, relative path to content ("<dir>" for folders).
std::map<std::string, std::string> tree(const std::string& folder)
{
    // The error_code overloads make a missing folder read as an empty map instead of throwing. An
    // absent folder and an empty one therefore look alike here, and tests that care ask
    // fs::exists.
    std::map<std::string, std::string> out;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error)) {
        const std::string rel = fs::relative(it->path(), folder).string();
        // The link test comes first because is_directory follows links: a link to a folder would
        // otherwise be recorded as a folder.
        if (it->is_symlink())
            out[rel] = "<link>";
        else if (it->is_directory())
            out[rel] = "<dir>";
        else
            out[rel] = file_io::read_file(it->path().string()).value_or("<unreadable>");
    }
    return out;
}

// Googletest makes a new fixture object for each test, so each starts with its own home and temp.
class PlanArchive : public ::testing::Test {
protected:
    std::string work(const std::string& client = "Anna") const { return temp / client; }
    std::string archive(const std::string& client = "Anna") const
    {
        // Spelled out here and not asked of plan_archive, so that a changed location makes the
        // tests fail.
        return home.path() + "/.local/varnolo/" + client;
    }
    // Makes the parent folders first, so writing one file is enough to create a day or a working
    // folder. A failed ASSERT leaves just this helper; the test itself runs on.
    void write(const std::string& path, const std::string& text)
    {
        ASSERT_TRUE(file_io::make_folders(fs::path(path).parent_path().string()));
        ASSERT_TRUE(file_io::write_file_atomically(path, text));
    }
    TempFolder home, temp;
};

TEST_F(PlanArchive, ADaySaveLeavesExactlyTheWorkingFoldersFilesWithTheirOwnDate)
{
    struct Case {
        Date date;
        const char* folder;
    } cases[] = {{{2024, 12, 31}, "2024-12-31"}, {{2025, 1, 1}, "2025-1-1"}, {{2024, 3, 7}, "2024-3-7"}};
    write(work() + "/saved_dictionary_0.pk2", R"({"A": "0;A;100;1.0;1.0;1.0;1.0;1.0"})");
    write(work() + "/saved_dictionary_0.pk1", R"({"A": "0;A;100;1.0;1.0;1.0;1.0;1.0"})");
    write(work() + "/saved_dictionary_2.pk2", "{}");
    write(work() + "/saved_dictionary_2.pk1", "{}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string day = archive() + "/" + c.folder;
        // What only the old day had goes.
        write(day + "/saved_dictionary_4.pk2", R"({"Old": "x"})");
        ASSERT_TRUE(plan_archive::save_day(home.path(), temp.path(), "Anna", c.date));
        EXPECT_EQ(file_io::read_file(work() + "/varnolo-date"), c.folder);
        // Taken after the save, because save_day also writes the marker in the working folder: in
        // the second round it changes from 2024-12-31 to 2025-1-1, and the day must hold the new
        // one.
        auto expected = tree(work());
        EXPECT_EQ(tree(day), expected);
        // The comparison above would also pass if the old day's file had been copied into the
        // working folder; this rules that out.
        EXPECT_EQ(expected.count("saved_dictionary_4.pk2"), 0u);
        EXPECT_EQ(expected["varnolo-date"], c.folder);
    }
    // Nothing but the days stays in the archive.
    std::vector<std::string> names;
    // directory_iterator lists names that begin with a dot too, so a staging entry left behind
    // would appear.
    for (auto& entry : fs::directory_iterator(archive()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The names are sorted as text, so 2024-12-31 comes before 2024-3-7.
    EXPECT_EQ(names, (std::vector<std::string>{"2024-12-31", "2024-3-7", "2025-1-1"}));
}

TEST_F(PlanArchive, AFailedDaySaveLeavesTheOldDayAndTheMarkerAsTheyWere)
{
    const std::string day = archive() + "/2024-3-7";
    write(day + "/saved_dictionary_0.pk2", R"({"Old": "0;Old;1;1;1;1;1;1"})");
    write(day + "/varnolo-date", "2024-3-7");
    write(work() + "/saved_dictionary_0.pk2", R"({"New": "0;New;1;1;1;1;1;1"})");
    write(work() + "/varnolo-date", "2024-3-1");
    // A link to a missing file cannot be read by any user, root included, so the copy is sure to
    // fail, which file permissions would not guarantee.
    ASSERT_EQ(symlink("/nonexistent/file", (work() + "/saved_dictionary_1.pk2").c_str()), 0);
    const auto before = tree(day);

    EXPECT_FALSE(plan_archive::save_day(home.path(), temp.path(), "Anna", {2024, 3, 7}));
    EXPECT_EQ(tree(day), before);
    // The marker keeps its earlier date: 2024-3-7 would claim a save that did not happen.
    EXPECT_EQ(file_io::read_file(work() + "/varnolo-date"), "2024-3-1");
    // The archive's tree holds the day's two files and the day's folder itself: 2 + 1 = 3.
    EXPECT_EQ(tree(archive()).size(), before.size() + 1) << "a staging entry was left";

    // A working folder without a marker gets none from a failed save.
    g_remove((work() + "/varnolo-date").c_str());
    // The broken link is still in place, so this save fails as well.
    EXPECT_FALSE(plan_archive::save_day(home.path(), temp.path(), "Anna", {2024, 3, 7}));
    EXPECT_FALSE(file_io::is_regular_file(work() + "/varnolo-date"));
    EXPECT_EQ(tree(day), before);
}

TEST_F(PlanArchive, ADaySaveWithoutAWorkingFolderDoesNothing)
{
    EXPECT_FALSE(plan_archive::save_day(home.path(), temp.path(), "Anna", {2024, 3, 7}));
    // Asks fs::exists, since tree() could not tell an empty client folder from none.
    EXPECT_FALSE(fs::exists(archive()));
}

TEST_F(PlanArchive, AQuickSaveMergesIntoTheDay)
{
    const std::string day = archive() + "/2024-3-7";
    write(day + "/saved_dictionary_3.pk2", "only the day");
    write(day + "/saved_dictionary_0.pk2", "old breakfast");
    write(work() + "/saved_dictionary_0.pk2", "new breakfast");
    write(work() + "/varnolo-date", "2024-3-7");

    // The date is passed as the marker's text, not as a Date. Unlike after save_day, a file that
    // just the day has survives: meal 3 stays while meal 0 is replaced.
    EXPECT_TRUE(plan_archive::save_quickly(home.path(), temp.path(), "Anna", "2024-3-7"));
    EXPECT_EQ(tree(day), (std::map<std::string, std::string>{
                             {"saved_dictionary_0.pk2", "new breakfast"},
                             {"saved_dictionary_3.pk2", "only the day"},
                             {"varnolo-date", "2024-3-7"}}));

    // A missing day (deleted since) is made again; a copy that fails reports it.
    fs::remove_all(day);
    ASSERT_EQ(symlink("/nonexistent/file", (work() + "/saved_dictionary_1.pk2").c_str()), 0);
    // A quick save is not all or nothing: false reports the broken link, yet the breakfast that
    // could be copied is in the day.
    EXPECT_FALSE(plan_archive::save_quickly(home.path(), temp.path(), "Anna", "2024-3-7"));
    EXPECT_EQ(file_io::read_file(day + "/saved_dictionary_0.pk2"), "new breakfast");
    for (const auto& [name, content] : tree(day))
        EXPECT_EQ(name.find(".varnolo-"), std::string::npos) << name;
}

TEST_F(PlanArchive, OnlyAMarkerNamingARealDateIsUsed)
{
    // Refused are a trailing newline, a leading blank, signs, slashes, a missing part, month 13
    // and an eleven-digit year. 29 February passes in 2024 but not in 2023, which is no leap year.
    struct Case {
        const char* text;
        std::optional<Date> date;
    } cases[] = {
        {"2024-3-7", Date{2024, 3, 7}}, {"2024-12-31", Date{2024, 12, 31}},
        {"2025-1-1", Date{2025, 1, 1}}, {"2024-2-29", Date{2024, 2, 29}},
        {"", std::nullopt},             {"2024-3-7\n", std::nullopt},
        {"2024/3/7", std::nullopt},     {"2024-2-30", std::nullopt},
        {"2023-2-29", std::nullopt},    {"../../1-1-1", std::nullopt},
        {"2024-13-1", std::nullopt},    {"-2024-3-7", std::nullopt},
        {"2024-+3-7", std::nullopt},    {" 2024-3-7", std::nullopt},
        {"2024-3", std::nullopt},       {"99999999999-1-1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plan_archive::parse_marker(c.text), c.date);
        // This also creates Anna's working folder, so save_quickly has something to copy and its
        // answer depends on the text alone.
        write(work() + "/varnolo-date", c.text);
        EXPECT_EQ(plan_archive::read_marker(temp.path(), "Anna").has_value(), c.date.has_value());
        // save_quickly must check the text itself, because it names a folder: "../../1-1-1" would
        // lead out of the client's archive.
        EXPECT_EQ(plan_archive::save_quickly(home.path(), temp.path(), "Anna", c.text),
                  c.date.has_value());
    }
    EXPECT_EQ(plan_archive::day_folder_name({2025, 1, 1}), "2025-1-1");
    EXPECT_EQ(plan_archive::slash_date({2025, 3, 7}), "2025/3/7");
    EXPECT_FALSE(plan_archive::read_marker(temp.path(), "Nobody"));
}

TEST_F(PlanArchive, ARefusedClientNameReachesNothingOutsideTheArchive)
{
    // Day folders where the refused names would lead.
    const std::vector<std::string> sentinels = {
        home.path() + "/.local/2024-3-7", home.path() + "/.local/varnolo/2024-3-7",
        home.path() + "/2024-3-7", temp.path() + "/../2024-3-7-sentinel"};
    // Each name, joined to the archive's path, would end at a sentinel: ".." at
    // home/.local/2024-3-7, "../.." at home/2024-3-7, and "", "." or "../varnolo" at
    // home/.local/varnolo/2024-3-7.
    for (const auto& s : sentinels)
        write(s + "/keep", "sentinel");
    // For "" and "." the working folder would be temp itself, so this is the marker that
    // read_marker would find there.
    write(temp.path() + "/varnolo-date", "2024-3-7");
    for (const char* name : {"", ".", "..", "../..", "a/b", "..\\..", "../varnolo"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plan_archive::archive_path(home.path(), name));
        EXPECT_FALSE(plan_archive::save_day(home.path(), temp.path(), name, {2024, 3, 7}));
        EXPECT_FALSE(plan_archive::save_quickly(home.path(), temp.path(), name, "2024-3-7"));
        EXPECT_FALSE(plan_archive::delete_day(home.path(), name, {2024, 3, 7}));
        std::ostringstream err;
        EXPECT_FALSE(plan_archive::load_day(home.path(), name, {2024, 3, 7}, temp.path(), "Anna", err));
        // The name is tried on both sides of a load, as the client loaded from and as the client
        // loaded into.
        EXPECT_FALSE(plan_archive::load_day(home.path(), "Anna", {2024, 3, 7}, temp.path(), name, err));
        EXPECT_FALSE(plan_archive::read_marker(temp.path(), name));
        EXPECT_TRUE(plan_archive::saved_days(home.path(), name).empty());
    }
    for (const auto& s : sentinels)
        EXPECT_EQ(file_io::read_file(s + "/keep"), "sentinel") << s;
    EXPECT_EQ(file_io::read_file(temp.path() + "/varnolo-date"), "2024-3-7");
}

TEST_F(PlanArchive, DeletingRemovesTheWholeDayOrNothing)
{
    write(archive() + "/2024-3-7/saved_dictionary_0.pk2", "x");
    write(archive() + "/2024-3-8/saved_dictionary_0.pk2", "y");
    const auto before = tree(archive());
    EXPECT_FALSE(plan_archive::delete_day(home.path(), "Anna", {2024, 3, 9}));
    EXPECT_FALSE(plan_archive::delete_day(home.path(), "Bob", {2024, 3, 7}));
    EXPECT_EQ(tree(archive()), before);
    // Asking to delete for an unknown client must not create a folder for that client.
    EXPECT_FALSE(fs::exists(this->archive("Bob")));

    EXPECT_TRUE(plan_archive::delete_day(home.path(), "Anna", {2024, 3, 7}));
    EXPECT_EQ(tree(archive()), (std::map<std::string, std::string>{
                                   {"2024-3-8", "<dir>"}, {"2024-3-8/saved_dictionary_0.pk2", "y"}}));
}

TEST_F(PlanArchive, LoadingMergesTheDayIntoAnotherClientsWorkingFolder)
{
    write(archive("X") + "/2025-3-7/saved_dictionary_2.pk2", "lunch");
    write(archive("X") + "/2025-3-7/varnolo-date", "2025-3-7");
    write(work("Y") + "/saved_dictionary_0.pk2", "kept");
    std::ostringstream err;
    // No make_room is passed, so nothing empties the folder first: Y's breakfast stays beside the
    // loaded lunch. The marker comes with the day's files, so Y's plan now belongs to 2025-3-7.
    EXPECT_TRUE(plan_archive::load_day(home.path(), "X", {2025, 3, 7}, temp.path(), "Y", err));
    EXPECT_EQ(tree(work("Y")), (std::map<std::string, std::string>{
                                   {"saved_dictionary_0.pk2", "kept"},
                                   {"saved_dictionary_2.pk2", "lunch"},
                                   {"varnolo-date", "2025-3-7"}}));
    EXPECT_FALSE(plan_archive::load_day(home.path(), "X", {2025, 3, 8}, temp.path(), "Y", err));
}

TEST_F(PlanArchive, ALoadStartsOnlyOnceTheWholeDayIsCopied)
{
    const std::string day = archive("X") + "/2025-3-7";
    write(day + "/saved_dictionary_0.pk2", "breakfast");
    write(day + "/varnolo-date", "2025-3-7");
    ASSERT_EQ(symlink("/nonexistent/file", (day + "/saved_dictionary_4.pk2").c_str()), 0);
    write(work("Y") + "/saved_dictionary_2.pk2", "the plan being built");
    const auto plan = tree(work("Y"));
    // What File > Open does before the day takes the working folder: New empties it.
    int emptied = 0;
    // load_day calls this once the day is in staging, then puts the day into the working folder of
    // the client whose name it returns. The counter shows whether and how often it ran.
    auto make_room = [&] {
        ++emptied;
        EXPECT_TRUE(file_io::remove_tree(work("Y")));
        EXPECT_TRUE(file_io::make_folders(work("Y")));
        return std::string("Y");
    };
    // Lists the top of temp, where a staging entry would stand beside the clients' working
    // folders.
    auto entries_of_temp = [&] {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(temp.path()))
            names.push_back(entry.path().filename().string());
        return names;
    };

    std::ostringstream err;
    EXPECT_FALSE(plan_archive::load_day(home.path(), "X", {2025, 3, 7}, temp.path(), "Y", err, make_room));
    // Had make_room run before the copy failed, Y's plan would be gone with nothing to take its
    // place.
    EXPECT_EQ(emptied, 0);
    EXPECT_EQ(tree(work("Y")), plan);
    // The line names the file that failed and the working folder of the client passed in, since
    // make_room has not yet named one.
    EXPECT_EQ(err.str(), "varnolo: the file \"" + day + "/saved_dictionary_4.pk2\" could not be loaded into " +
                             work("Y") + "\n");
    EXPECT_EQ(entries_of_temp(), std::vector<std::string>{"Y"}) << "a staging entry was left";

    // Whole, the day replaces the plan.
    ASSERT_EQ(g_remove((day + "/saved_dictionary_4.pk2").c_str()), 0);
    write(day + "/saved_dictionary_4.pk2", "dinner");
    // Drops the first load's line, so that the check below sees what the second load writes.
    err.str("");
    EXPECT_TRUE(plan_archive::load_day(home.path(), "X", {2025, 3, 7}, temp.path(), "Y", err, make_room));
    EXPECT_EQ(emptied, 1);
    // Y's saved_dictionary_2.pk2 is gone because make_room emptied the folder; load_day by itself
    // merges.
    EXPECT_EQ(tree(work("Y")), (std::map<std::string, std::string>{
                                   {"saved_dictionary_0.pk2", "breakfast"},
                                   {"saved_dictionary_4.pk2", "dinner"},
                                   {"varnolo-date", "2025-3-7"}}));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(entries_of_temp(), std::vector<std::string>{"Y"});
}

TEST_F(PlanArchive, TheDayGoesToTheClientMakeRoomLeavesCurrentAndNoStagingOutlivesTheLoad)
{
    const std::string day = archive("X") + "/2025-3-7";
    write(day + "/saved_dictionary_4.pk2", "dinner");
    write(day + "/varnolo-date", "2025-3-7");
    const std::map<std::string, std::string> loaded{{"saved_dictionary_4.pk2", "dinner"},
                                                    {"varnolo-date", "2025-3-7"}};
    auto entries_of_temp = [&] {
        std::set<std::string> names;
        for (auto& entry : fs::directory_iterator(temp.path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::map<std::string, std::string> plan{{"saved_dictionary_0.pk2", "Y's breakfast"}};
    // Rebuilds Y's plan from nothing, because the first load below removes it and the later ones
    // check that it stays.
    auto plan_of_y = [&] {
        fs::remove_all(work("Y"));
        write(work("Y") + "/saved_dictionary_0.pk2", "Y's breakfast");
    };
    std::ostringstream err;

    // New empties Y's plan and, the clients store gone, leaves the default client Z current.
    plan_of_y();
    auto new_switching_to_z = [&] {
        EXPECT_TRUE(file_io::remove_tree(work("Y")));
        EXPECT_TRUE(file_io::make_folders(work("Z")));
        return std::string("Z");
    };
    // "Y" is passed, but the day follows the returned name: Z gets it, and Y's folder is not made
    // again.
    EXPECT_TRUE(plan_archive::load_day(home.path(), "X", {2025, 3, 7}, temp.path(), "Y", err,
                                       new_switching_to_z));
    EXPECT_EQ(tree(work("Z")), loaded);
    EXPECT_FALSE(fs::exists(work("Y")));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(entries_of_temp(), (std::set<std::string>{"Z"}));

    // New failing with an exception: it reaches the caller, the plan stays, the staging goes.
    plan_of_y();
    // The return type is written out because a lambda that just throws would deduce void, which
    // does not fit a callback that returns a client's name.
    auto failing_new = []() -> std::string { throw std::runtime_error("New failed"); };
    EXPECT_THROW(plan_archive::load_day(home.path(), "X", {2025, 3, 7}, temp.path(), "Y", err,
                                        failing_new),
                 std::runtime_error);
    EXPECT_EQ(tree(work("Y")), plan);
    // Z is left from the load before; a third name would be staging that the exception left
    // behind.
    EXPECT_EQ(entries_of_temp(), (std::set<std::string>{"Y", "Z"}));

    // Z's plan holds a folder where the day's dinner would go: the day cannot be placed, and
    // the line names the day's folder and the folder it was meant for.
    ASSERT_TRUE(file_io::remove_tree(work("Z")));
    // Creates a folder named saved_dictionary_4.pk2, and a file cannot take the place of a folder
    // that is not empty.
    write(work("Z") + "/saved_dictionary_4.pk2/inside", "not a meal");
    auto switch_to_z = [] { return std::string("Z"); };
    EXPECT_FALSE(plan_archive::load_day(home.path(), "X", {2025, 3, 7}, temp.path(), "Y", err,
                                        switch_to_z));
    // err has not been cleared since the first load, so the exact match also shows that the load
    // that threw wrote no line.
    EXPECT_EQ(err.str(), "varnolo: the day folder \"" + day + "\" could not be loaded into " + work("Z") + "\n");
    EXPECT_EQ(tree(work("Y")), plan);
    EXPECT_EQ(entries_of_temp(), (std::set<std::string>{"Y", "Z"}));
}

TEST_F(PlanArchive, SavedDaysAndTheMarksOfAMonth)
{
    EXPECT_TRUE(plan_archive::saved_days(home.path(), "Anna").empty());
    // "2024-05-3" has a leading zero and must still be read as 3 May.
    for (const char* day : {"2024-5-10", "2024-6-10", "2024-05-3", "2024-4-17"})
        write(archive() + "/" + day + "/varnolo-date", day);
    // The program's own entries are never days, and do not end the listing.
    file_io::make_folders(archive() + "/.varnolo-staging-abcdef");
    auto days = plan_archive::saved_days(home.path(), "Anna");
    // Directory listings come in no fixed order, so the days are sorted by number before the
    // comparison.
    std::sort(days.begin(), days.end(), [](const Date& a, const Date& b) {
        return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
    });
    EXPECT_EQ(days, (std::vector<Date>{{2024, 4, 17}, {2024, 5, 3}, {2024, 5, 10}, {2024, 6, 10}}));

    // The year counts as well as the month: May 2025 is empty although May 2024 has two days.
    struct Case {
        int year, month;
        std::set<int> marked;
    } cases[] = {{2024, 6, {10}}, {2024, 5, {3, 10}}, {2024, 7, {}}, {2024, 4, {17}}, {2025, 5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(plan_archive::days_of_month(days, c.year, c.month), c.marked);
    }
    // A day the month does not have is never marked.
    EXPECT_EQ(plan_archive::days_of_month({{2024, 2, 30}, {2024, 2, 29}, {2023, 2, 29}}, 2024, 2),
              (std::set<int>{29}));
    EXPECT_TRUE(plan_archive::days_of_month({{2023, 2, 29}}, 2023, 2).empty());

    // Entries that name no date hide no day, whatever the listing order: days saved before
    // and after them, copied folders and the files other programs leave.
    write(archive("B") + "/2024-5-1/varnolo-date", "2024-5-1");
    // Names with a slash make folders, the others plain files. "-5-3" lacks a year and "2024--3" a
    // month, and "2024-5-10 (copy)" must not mark the 10th.
    for (const char* stray : {"notes.txt", "2024-5-x/a", "2024-5-10 (copy)/varnolo-date",
                              "desktop.ini", "Thumbs.db", "-5-3/a", "2024--3/a"})
        write(archive("B") + "/" + stray, "x");
    // The markers hold "x", which is no date, yet these days count: saved_days goes by the
    // folder's name.
    for (int day = 2; day <= 9; ++day)
        write(archive("B") + "/2024-5-" + std::to_string(day) + "/varnolo-date", "x");
    EXPECT_EQ(plan_archive::days_of_month(plan_archive::saved_days(home.path(), "B"), 2024, 5),
              (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Alone they leave none.
    write(archive("C") + "/notes.txt", "x");
    write(archive("C") + "/2024-5-x/a", "x");
    EXPECT_TRUE(plan_archive::saved_days(home.path(), "C").empty());
}

}  // namespace

/*
 * Checks how settings text is read into sections and keys and what text goes back to disk, using
 * real files in temporary folders. A test that needs starting content writes it with file_io
 * before it constructs the ConfigStore, then changes the store through set or replace_section and
 * compares the file or the serialise() text with an exact string. The last two tests cover where
 * the file is looked for; the operating system is passed in as a Platform value, so the Linux and
 * the Windows place can both be checked on one machine.
 */
#include "Main/ExternalFile/config_store.h"

#include <gtest/gtest.h>

#include "Main/ExternalFile/file_io.h"
#include "test_support.h"

namespace {

struct LoadCase {
    const char* name;
    const char* file;  // nullptr: no settings file
    const char* size_x;  // nullptr: the key is absent
    const char* lang;
};

class ConfigLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ConfigLoad, ReadsWhatTheFileHolds)
{
    TempFolder home;
    const std::string path = home / "varnolo.ini";
    // With a null file nothing is written, so the store opens a path that does not exist; the
    // "empty" case differs in that a file of zero bytes is there.
    if (GetParam().file)
        ASSERT_TRUE(file_io::write_file_atomically(path, GetParam().file));
    ConfigStore store(path);
    auto x = store.get("Settings", "size_x");
    auto lang = store.get("Settings", "lang");
    EXPECT_EQ(x.has_value(), GetParam().size_x != nullptr);
    // A wrong presence has already been reported by the line before; this guard keeps the
    // comparison from reading an empty optional or a null expected text.
    if (x && GetParam().size_x)
        EXPECT_EQ(*x, GetParam().size_x);
    EXPECT_EQ(lang.has_value(), GetParam().lang != nullptr);
    if (lang && GetParam().lang)
        EXPECT_EQ(*lang, GetParam().lang);
}

// A rejected file gives up all its content, not just the bad line: in "key before any section" the
// later lang = Deutsch is well formed, yet it is expected to be absent. The literal with \xe7 is
// cut in two because the "a" after it is a hex digit and would be taken into the escape.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigLoad,
    ::testing::Values(
        LoadCase{"missing", nullptr, nullptr, nullptr},
        LoadCase{"empty", "", nullptr, nullptr},
        LoadCase{"whole", "[Settings]\nsize_x = 1700\nsize_y = 950\ntheme = Dark\nlang = Deutsch\n",
                 "1700", "Deutsch"},
        LoadCase{"keys match regardless of case", "[Settings]\nSIZE_X=1800\nLang = Українська\n",
                 "1800", "Українська"},
        LoadCase{"comments and blanks", "; mine\n[Settings]\n# note\n  size_x   =   2000  \n",
                 "2000", nullptr},
        LoadCase{"key before any section is rejected", "size_x = 1\n[Settings]\nlang = Deutsch\n",
                 nullptr, nullptr},
        LoadCase{"byte-order mark passed over", "\xEF\xBB\xBF[Settings]\nsize_x = 1700\n", "1700",
                 nullptr},
        LoadCase{"section line without its bracket is rejected",
                 "[Settings\nsize_x = 1700\nlang = Deutsch\n", nullptr, nullptr},
        LoadCase{"not UTF-8 is rejected", "[Settings]\nlang = Fran\xe7" "ais\n", nullptr,
                 nullptr}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so
        // "byte-order mark passed over" becomes byte_order_mark_passed_over. Labels must still
        // differ after this replacement, since duplicate names are refused.
        std::string name;
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ConfigStore, WritesEverySectionWholeInOrderWithLowerCaseKeys)
{
    TempFolder home;
    const std::string path = home / "varnolo.ini";
    ASSERT_TRUE(file_io::write_file_atomically(
        path, "; comment goes\n[Other]\nKeep = yes\n[Settings]\nSize_X = 1700\nextra = 1\n"));
    ConfigStore store(path);
    store.set("Settings", "size_y", "950");
    // The key is given in upper case on purpose: it has to meet the Size_X read from the file, so
    // its value changes in its old place before extra, while the new size_y goes to the end of the
    // section.
    store.set("Settings", "SIZE_X", "1800");
    ASSERT_TRUE(store.write());
    EXPECT_EQ(file_io::read_file(path).value(),
              "[Other]\nkeep = yes\n\n[Settings]\nsize_x = 1800\nextra = 1\nsize_y = 950\n\n");
}

TEST(ConfigStore, KeysDifferingOnlyOutsideAsciiStayTwoKeys)
{
    TempFolder home;
    const std::string path = home / "varnolo.ini";
    // The first two keys differ only in the case of Ł and ó. Lower-casing beyond ASCII would merge
    // them and lose one value, while KEY has to become key.
    ASSERT_TRUE(file_io::write_file_atomically(path, "[Other]\nŁódź = A\nłódź = b\nKEY = c\n"));
    ConfigStore store(path);
    ASSERT_TRUE(store.write());
    ConfigStore again(path);
    EXPECT_EQ(again.get("Other", "Łódź"), "A");
    EXPECT_EQ(again.get("Other", "łódź"), "b");
    EXPECT_EQ(again.get("Other", "key"), "c");
    EXPECT_EQ(file_io::read_file(path).value(), "[Other]\nŁódź = A\nłódź = b\nkey = c\n\n");
}

// A file the reader rejects is kept beside the one the defaults replace it
// with, and the next start reads the new file unchanged.
TEST(ConfigStore, RejectedFileIsKeptAsideBeforeItIsReplaced)
{
    const std::string rejected[] = {
        "[Settings\nsize_x = 1700\nsize_y = 950\ntheme = Dark\nlang = Deutsch\n",
        // A byte-order mark, which the reader passes over, hides no such line.
        "\xEF\xBB\xBF[Settings\n[Window]\nsize_x = 1700\nlang = Deutsch\n",
        "\xEF\xBB\xBF  [Settings\n",
    };
    for (const std::string& mine : rejected) {
        SCOPED_TRACE(mine);
        TempFolder home;
        const std::string path = home / "varnolo.ini";
        ASSERT_TRUE(file_io::write_file_atomically(path, mine));
        // The first name for the kept copy is already taken, so the rejected text must go to
        // ".unreadable-2" and leave "older" untouched.
        ASSERT_TRUE(file_io::write_file_atomically(path + ".unreadable", "older"));
        {
            ConfigStore store(path);
            store.replace_section("Settings", {{"size_x", "1600"}, {"lang", "Polish"}});
            ASSERT_TRUE(store.write());
            ASSERT_TRUE(store.write());  // once only
        }
        const std::string written = "[Settings]\nsize_x = 1600\nlang = Polish\n\n";
        EXPECT_EQ(file_io::read_file(path), written);
        EXPECT_EQ(file_io::read_file(path + ".unreadable"), "older");
        EXPECT_EQ(file_io::read_file(path + ".unreadable-2"), mine);
        EXPECT_FALSE(file_io::is_regular_file(path + ".unreadable-3"));

        // A second store on the same path stands for the next start. The file is now readable, so
        // writing it again must give the same text and set nothing aside.
        ConfigStore next(path);
        ASSERT_TRUE(next.write());
        EXPECT_EQ(file_io::read_file(path), written);
        EXPECT_FALSE(file_io::is_regular_file(path + ".unreadable-3"));
    }
}

TEST(ConfigStore, ReplacedSectionKeepsItsPlaceAndDropsItsOtherKeys)
{
    TempFolder home;
    const std::string path = home / "varnolo.ini";
    ASSERT_TRUE(file_io::write_file_atomically(path, "[Settings]\nlang = Deutsch\nextra = 1\n[Z]\na = b\n"));
    ConfigStore store(path);
    // The new pairs are the whole section, in the order given: extra disappears, size_x comes
    // before lang, and [Settings] stays ahead of [Z].
    store.replace_section("Settings", {{"size_x", "1600"}, {"lang", "Polish"}});
    EXPECT_EQ(store.serialise(), "[Settings]\nsize_x = 1600\nlang = Polish\n\n[Z]\na = b\n\n");
    // There is no none.ini, so here replace_section has to create the section.
    ConfigStore fresh(home / "none.ini");
    fresh.replace_section("Settings", {{"theme", "Light"}});
    EXPECT_EQ(fresh.serialise(), "[Settings]\ntheme = Light\n\n");
}

TEST(ConfigStore, WriteMakesTheFoldersAndAFailedWriteKeepsTheOldFile)
{
    TempFolder home;
    ConfigStore nested(home / "a/b/varnolo.ini");
    nested.set("Settings", "lang", "Polish");
    EXPECT_TRUE(nested.write());
    EXPECT_EQ(file_io::read_file(home / "a/b/varnolo.ini").value(), "[Settings]\nlang = Polish\n\n");

    // The folder cannot take the sibling file: the old content stays whole.
    const std::string dir = home / "ro";
    ASSERT_TRUE(file_io::make_folders(dir));
    ASSERT_TRUE(file_io::write_file_atomically(dir + "/varnolo.ini", "[Settings]\nlang = Deutsch\n"));
    ConfigStore store(dir + "/varnolo.ini");
    store.set("Settings", "lang", "Polish");
    // Mode 0500 takes away the right to create files in the folder. It is set back to 0700
    // straight after the write, because files in a folder without write permission cannot be
    // deleted either.
    g_chmod(dir.c_str(), 0500);
    bool written = store.write();
    g_chmod(dir.c_str(), 0700);
    if (geteuid() != 0)  // root writes anyway
        EXPECT_FALSE(written);
    // If the write went through, as it can for root, the file rightly holds the new text and this
    // check does not apply.
    if (!written)
        EXPECT_EQ(file_io::read_file(dir + "/varnolo.ini").value(), "[Settings]\nlang = Deutsch\n");
}

TEST(ConfigStore, SettingsFilePlaceDependsOnTheSystem)
{
    // Each platform also carries the folder meant for the other system, so a path built from the
    // wrong field would show up in the comparison.
    Platform linux_platform{.os = OperatingSystem::Linux, .home = "/home/ala", .appdata = "x"};
    Platform windows{.os = OperatingSystem::Windows, .home = "/home/ala",
                     .appdata = "/users/ala/AppData/Roaming"};
    EXPECT_EQ(ConfigStore::settings_path(linux_platform), "/home/ala/.local/varnolo/varnolo.ini");
    EXPECT_EQ(ConfigStore::settings_path(windows), "/users/ala/AppData/Roaming/varnolo/varnolo.ini");
}

// The Windows settings place comes from APPDATA read as UTF-8: a profile
// folder named with "Ł" still finds its settings file.
TEST(ConfigStore, SettingsFileFoundInAnAppdataFolderWithAPolishLetter)
{
    TempFolder root;
    const std::string appdata = root / "Łukasz/AppData/Roaming";
    ASSERT_TRUE(file_io::make_folders(appdata + "/varnolo"));
    ASSERT_TRUE(file_io::write_file_atomically(appdata + "/varnolo/varnolo.ini",
                                               "[Settings]\nlang = Deutsch\n"));
    g_setenv("APPDATA", appdata.c_str(), TRUE);
    // Unset first so that the last check surely meets a missing variable, which has to read as
    // empty text.
    g_unsetenv("VARNOLO_UNSET_FOR_TEST");
    Platform windows{.os = OperatingSystem::Windows, .appdata = environment_text("APPDATA")};
    EXPECT_EQ(windows.appdata, appdata);
    EXPECT_EQ(ConfigStore(ConfigStore::settings_path(windows)).get("Settings", "lang"), "Deutsch");
    EXPECT_EQ(environment_text("VARNOLO_UNSET_FOR_TEST"), "");
}

}  // namespace

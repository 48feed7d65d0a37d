/*
 * Tests the meal file code from the inside out: single records as semicolon-separated text,
 * ordered maps of them, their JSON files and paths, and finally Add and Undo. A meal lives in two
 * files, the meal file (.pk2) and the nominal copy (.pk1), and in a map in memory that Add falls
 * back on when the meal file cannot be read. A record's line number is twice its position in the
 * map. Add writes the nominal copy first and Undo the meal file first, so the failure tests block
 * one file or the other to see what is left.
 */
#include "Main/Files/meal_file.h"

#include <gtest/gtest.h>

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "Main/ExternalFile/file_io.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// The highest line number Add may give. Lines run 0, 2, 4 up to 88, which makes 88 / 2 + 1 = 45
// products.
constexpr int kTotalButton = 88;

// ---------------------------------------------------------------------------------------------
// Records

struct RecordCase {
    // Turned into the test's name below, so labels must stay distinct once their punctuation is
    // replaced.
    const char* label;
    const char* text;
    // nullopt means that the text must be refused.
    std::optional<MealRecord> record;
    bool canonical;  // format_meal_record gives the text back
};

// Empty, but TEST_P needs a class that carries the parameter type.
class MealRecordParse : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MealRecordParse, ReadsFieldsAndFormatsThemBack)
{
    const RecordCase& c = GetParam();
    std::optional<MealRecord> record = parse_meal_record(c.text);
    // Compares the optionals themselves, so a refused text is checked by the same line as a parsed
    // one.
    EXPECT_EQ(record, c.record) << c.label;
    if (record && c.canonical)
        EXPECT_EQ(format_meal_record(*record), c.text) << c.label;
}

// The expected result of the six cases whose first field is no plain line number; the other fields
// are read as usual.
const MealRecord odd_line{kNoLineNumber, "A", "1", "2", "3", "4", "5", "6"};

// The name may hold semicolons, so the fields are found from both ends: the first separator ends
// the line number and the last six precede the numbers. In "4;A;B;;C;100;b.d;b.d;1.0;2.0;3.0" that
// leaves "A;B;;C" as the name. A record therefore needs at least seven separators, and the text
// with six is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, MealRecordParse,
    ::testing::Values(
        RecordCase{"apple", "0;Apple;150;78.0;0.4;0.3;20.7;3.6",
                   MealRecord{0, "Apple", "150", "78.0", "0.4", "0.3", "20.7", "3.6"}, true},
        RecordCase{"semicolon in name", "4;A;B;;C;100;b.d;b.d;1.0;2.0;3.0",
                   MealRecord{4, "A;B;;C", "100", "b.d", "b.d", "1.0", "2.0", "3.0"}, true},
        RecordCase{"all b.d", "88;Jab\xC5\x82ko;0;b.d;b.d;b.d;b.d;b.d",
                   MealRecord{88, "Jab\xC5\x82ko", "0", "b.d", "b.d", "b.d", "b.d", "b.d"},
                   true},
        RecordCase{"empty name", "2;;1;2;3;4;5;6", MealRecord{2, "", "1", "2", "3", "4", "5", "6"},
                   true},
        RecordCase{"empty fields", "2;x;;;;;;", MealRecord{2, "x", "", "", "", "", "", ""}, true},
        RecordCase{"line above 100", "120;x;1;2;3;4;5;6",
                   MealRecord{120, "x", "1", "2", "3", "4", "5", "6"}, true},
        RecordCase{"leading zero", "02;x;1;2;3;4;5;6",
                   MealRecord{2, "x", "1", "2", "3", "4", "5", "6"}, false},
        RecordCase{"six separators", "0;Apple;150;78.0;0.4;0.3;20.7", std::nullopt, false},
        RecordCase{"no separator", "Apple", std::nullopt, false},
        RecordCase{"empty", "", std::nullopt, false},
        // Field 1 that is not a line number: still a record, drawn by its position.
        RecordCase{"line not a number", "x;A;1;2;3;4;5;6", odd_line, false},
        RecordCase{"line empty", ";A;1;2;3;4;5;6", odd_line, false},
        RecordCase{"line signed", "-2;A;1;2;3;4;5;6", odd_line, false},
        RecordCase{"line blank", " 2;A;1;2;3;4;5;6", odd_line, false},
        RecordCase{"line decimal", "2.0;A;1;2;3;4;5;6", odd_line, false},
        RecordCase{"line too big", "99999999999;A;1;2;3;4;5;6", odd_line, false}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in these names, so "all b.d" becomes
        // "all_b_d". The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(MealRecord, AddMakesTheRecordFromTheComponent)
{
    // The component already holds the last six fields joined, so just the line number and the name
    // are put in front.
    EXPECT_EQ(make_meal_record(0, "Apple", "150;78.0;0.4;0.3;20.7;3.6"),
              "0;Apple;150;78.0;0.4;0.3;20.7;3.6");
    EXPECT_EQ(make_meal_record(88, "a;b", "100;b.d;1.0;1.0;1.0;1.0"),
              "88;a;b;100;b.d;1.0;1.0;1.0;1.0");
    // Gets the name back whole, although it holds a separator itself.
    EXPECT_EQ(meal_record_name("88;a;b;100;b.d;1.0;1.0;1.0;1.0"), "a;b");
    // Two separators are too few for a record, so there is no name to give.
    EXPECT_EQ(meal_record_name("88;a;b"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Maps

TEST(MealMap, RenumberRewritesOnlyFieldOne)
{
    // The entries start with line numbers that are wrong, missing or zero-padded, and one is no
    // record at all.
    MealMap map{
        {"A", "0;A;100;78.0;0.4;0.3;20.7;3.6"},
        {"B;C", "4;B;C;50;b.d;b.d;b.d;b.d;b.d"},
        {"D", "8;D;0;0.0;0.0;0.0;0.0;0.0"},
        {"E", "not a record"},
        {"F", "x;F;1;2;3;4;5;6"},
        {"G", "0120;G;1;2;3;4;5;6"},
    };
    // The new number is twice the entry's position. "E" is left as it is but still takes position
    // 3, so "F" at position 4 gets 8 and "G" at position 5 gets 10.
    renumber(map);
    EXPECT_EQ(map, (MealMap{
                       {"A", "0;A;100;78.0;0.4;0.3;20.7;3.6"},
                       {"B;C", "2;B;C;50;b.d;b.d;b.d;b.d;b.d"},
                       {"D", "4;D;0;0.0;0.0;0.0;0.0;0.0"},
                       {"E", "not a record"},
                       {"F", "8;F;1;2;3;4;5;6"},
                       {"G", "10;G;1;2;3;4;5;6"},
                   }));
    // An empty map is allowed and stays empty.
    MealMap empty;
    renumber(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(MealMap, ContainsComparesNamesExactly)
{
    MealMap map{{"Ser", "0;Ser;1;1;1;1;1;1"}, {"a;b", "2;a;b;1;1;1;1;1;1"}};
    EXPECT_TRUE(contains(map, "Ser"));
    EXPECT_TRUE(contains(map, "a;b"));
    // Neither letter case nor a trailing blank is overlooked.
    EXPECT_FALSE(contains(map, "ser"));
    EXPECT_FALSE(contains(map, "Ser "));
    EXPECT_FALSE(contains(MealMap{}, "Ser"));
}

TEST(MealMap, DrawablePositions)
{
    MealMap map;
    EXPECT_EQ(drawable_count(map), 0u);
    // The line fields start at 200, far above what can be drawn, so the count below can come from
    // the positions alone.
    for (int i = 0; i < 60; ++i)
        map.emplace_back("p" + std::to_string(i),
                         std::to_string(2 * i + 200) + ";p" + std::to_string(i) + ";1;1;1;1;1;1");
    // Positions 0 to 50 can be drawn, which is 51 of the 60 entries.
    EXPECT_EQ(drawable_count(map), 51u);
    EXPECT_EQ(line_number_of(50), kHighestLineNumber);
    map.resize(3);
    // Below the limit the count is simply the size of the map.
    EXPECT_EQ(drawable_count(map), 3u);
}

// ---------------------------------------------------------------------------------------------
// Files

TEST(MealFileStore, RoundTripKeepsOrderAndEveryCharacter)
{
    TempFolder folder;
    const std::string path = folder / "saved_dictionary_0.pk2";
    // The names hold what JSON has to escape and what it could mangle: quotes, a backslash,
    // control characters, an emoji, a line separator and a byte order mark. They are not in sorted
    // order, so a map that sorts its keys would fail. The entry whose record is named "x" under
    // another key shows that the two are not compared.
    const MealMap map{
        {"\xC5\xBBurek", "0;\xC5\xBBurek;150;78.0;0.4;0.3;20.7;3.6"},
        {"Apple", "2;Apple;100;b.d;b.d;b.d;b.d;b.d"},
        {"a;b", "4;a;b;5;1.0;1.0;1.0;1.0;1.0"},
        {"\"quoted\" \\ / <&>", "6;\"quoted\" \\ / <&>;1;1.0;1.0;1.0;1.0;1.0"},
        {"tab\tnl\ncr\r\x01", "8;tab\tnl\ncr\r\x01;1;1.0;1.0;1.0;1.0;1.0"},
        {"\xF0\x9F\x8D\x8E \xE2\x80\xA8 \xEF\xBB\xBF", "10;x;1;1;1;1;1;1"},
        {"", "12;;1;1;1;1;1;1"},
        {"0", "14;0;1;1;1;1;1;1"},
    };
    ASSERT_TRUE(write_meal_map(path, map));
    EXPECT_EQ(read_meal_map(path), map);

    // UTF-8 is stored as it is, not as \u escapes.
    const std::string text = *file_io::read_file(path);
    EXPECT_NE(text.find("\xC5\xBBurek"), std::string::npos);
    // The order holds in the file's text itself, not just after reading.
    EXPECT_LT(text.find("\xC5\xBBurek"), text.find("Apple"));

    ASSERT_TRUE(write_meal_map(path, {}));
    // An empty map is a valid meal and differs from nullopt, which stands for a file that could
    // not be read.
    EXPECT_EQ(read_meal_map(path), MealMap{});
}

TEST(MealFileStore, ReadsJsonWrittenElsewhere)
{
    TempFolder folder;
    const std::string path = folder / "m.pk2";
    ASSERT_TRUE(file_io::write_file_atomically(
        path, " {\"z\":\"0;z;1;1;1;1;1;1\", \"a\" : \"2;a;1;1;1;1;1;1\",\n"
              "\"\\u017burek\":\"4;\\u017burek;1;1;1;1;1;1\"} \r\n\t"));
    EXPECT_EQ(read_meal_map(path), (MealMap{{"z", "0;z;1;1;1;1;1;1"},
                                           {"a", "2;a;1;1;1;1;1;1"},
                                           {"\xC5\xBBurek", "4;\xC5\xBBurek;1;1;1;1;1;1"}}));
    // A key given twice keeps its first place and its last value.
    ASSERT_TRUE(file_io::write_file_atomically(path, R"({"a":"1","b":"2","a":"3"})"));
    // "a" stays in first place but takes the value "3". Such values are no meal records, so
    // reading a map checks that they are texts and nothing more.
    EXPECT_EQ(read_meal_map(path), (MealMap{{"a", "3"}, {"b", "2"}}));
}

// text is a std::string so that it can hold NUL bytes; a plain pointer would lose its length.
struct UnreadableCase {
    const char* label;
    std::string text;
};

class MealFileUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

// A readable file is one JSON object whose values are all texts, with nothing but blanks after it.
// One wrong value makes the whole file unreadable, even when the others are fine.
TEST_P(MealFileUnreadable, ReadsAsNothing)
{
    TempFolder folder;
    const std::string path = folder / "saved_dictionary_0.pk2";
    ASSERT_TRUE(file_io::write_file_atomically(path, GetParam().text));
    EXPECT_EQ(read_meal_map(path), std::nullopt) << GetParam().label;
}

// No name function is given, so the tests are numbered and the label shows up in the failure
// message instead.
INSTANTIATE_TEST_SUITE_P(
    Files, MealFileUnreadable,
    ::testing::Values(UnreadableCase{"empty", ""}, UnreadableCase{"blank", "  \n"},
                      UnreadableCase{"truncated", "{\"a\": \"0;a;1;1;1;1;1;1\""},
                      UnreadableCase{"array", "[\"a\", \"b\"]"},
                      UnreadableCase{"string", "\"a\""}, UnreadableCase{"number", "5"},
                      UnreadableCase{"null", "null"},
                      UnreadableCase{"number value", "{\"a\": 5}"},
                      UnreadableCase{"null value", "{\"a\": null}"},
                      UnreadableCase{"object value", "{\"a\": {\"b\": \"c\"}}"},
                      UnreadableCase{"list value", "{\"a\": [\"0;a;1;1;1;1;1;1\"]}"},
                      UnreadableCase{"second value wrong", "{\"a\": \"x\", \"b\": true}"},
                      UnreadableCase{"not UTF-8", "{\"\xC5\": \"x\"}"},
                      UnreadableCase{"pickle", "\x80\x04\x95\x1a\x00\x00\x00"},
                      UnreadableCase{"trailing text", "{} {}"},
                      UnreadableCase{"trailing text after blanks", "{\"a\": \"x\"}\n \t\r x"},
                      // The parser alone stops at a NUL and would read the map before it.
                      UnreadableCase{"NUL after the map",
                                     "{\"a\": \"0;a;1;1;1;1;1;1\"}\0{\"b\": \"x\"}"s},
                      UnreadableCase{"NUL alone after the map", "{}\n\0"s}));

TEST(MealFileStore, MissingFileOrFolderReadsAsNothing)
{
    TempFolder folder;
    EXPECT_EQ(read_meal_map(folder / "missing.pk2"), std::nullopt);
    // A folder in place of the file is treated like a missing file.
    EXPECT_EQ(read_meal_map(folder.path()), std::nullopt);
}

TEST(MealFileStore, WriteFailsWithoutThrowing)
{
    TempFolder folder;
    const MealMap map{{"A", "0;A;1;1;1;1;1;1"}};
    // The missing parent folder is not created; the write reports failure.
    EXPECT_FALSE(write_meal_map(folder / "missing/saved_dictionary_0.pk2", map));
    // A folder with the target's name cannot be replaced by a file, so the write has to fail.
    ASSERT_EQ(g_mkdir((folder / "dir.pk2").c_str(), 0700), 0);
    EXPECT_FALSE(write_meal_map(folder / "dir.pk2", map));
    // A text that is not UTF-8 cannot be stored; the old file stays whole.
    const std::string path = folder / "m.pk2";
    // A good file is put in place first, to show that the failed write after it does no harm.
    ASSERT_TRUE(write_meal_map(path, map));
    // The byte C5 opens a two-byte UTF-8 character, but the second byte is missing.
    EXPECT_FALSE(write_meal_map(path, {{"\xC5", "0;\xC5;1;1;1;1;1;1"}}));
    EXPECT_EQ(read_meal_map(path), map);
}

TEST(MealFileStore, ForeignFileWithManyRecordsReads)
{
    TempFolder folder;
    const std::string path = folder / "m.pk2";
    MealMap map;
    // The line fields fall from 300 to 241, so renumbering or sorting while reading would change
    // the map.
    for (int i = 0; i < 60; ++i)
        map.emplace_back("p" + std::to_string(i),
                         std::to_string(300 - i) + ";p" + std::to_string(i) + ";1;1;1;1;1;1");
    ASSERT_TRUE(write_meal_map(path, map));
    std::optional<MealMap> read = read_meal_map(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, map);  // not renumbered on reading
    // All 60 records are kept; the limit of 51 applies to drawing alone.
    EXPECT_EQ(drawable_count(*read), 51u);
}

// ---------------------------------------------------------------------------------------------
// Paths

TEST(MealFilePaths, WorkingFolderFiles)
{
    // The last argument is the index of the meal, which becomes the number in the file name.
    EXPECT_EQ(meal_file_path("/tmp/varnolo-x", "Varnolo", 0),
              "/tmp/varnolo-x/Varnolo/saved_dictionary_0.pk2");
    EXPECT_EQ(nominal_copy_path("/tmp/varnolo-x", "Anna Nowak", 4),
              "/tmp/varnolo-x/Anna Nowak/saved_dictionary_4.pk1");
    EXPECT_EQ(working_folder_path("/t", "Varnolo"), "/t/Varnolo");
    // meal_paths() gives both paths of one meal at once, or nothing if the name or the index is
    // refused.
    std::optional<MealPaths> paths = meal_paths("/t", "Varnolo", 2);
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->meal_file, "/t/Varnolo/saved_dictionary_2.pk2");
    EXPECT_EQ(paths->nominal_copy, "/t/Varnolo/saved_dictionary_2.pk1");
}

TEST(MealFilePaths, NameRuleAndMealIndex)
{
    // A name becomes one folder of the path, so names that are empty, hold a separator or lead to
    // another folder are refused. The last one is built with its length, because a plain literal
    // would end at the NUL and be just "..".
    const std::vector<std::string> bad_names{"", ".", "..", "a/b", "a\\b", "/", "../x",
                                             std::string("..\0x", 4)};
    for (const std::string& bad : bad_names) {
        EXPECT_EQ(working_folder_path("/t", bad), std::nullopt) << bad;
        EXPECT_EQ(meal_file_path("/t", bad, 0), std::nullopt) << bad;
        EXPECT_EQ(meal_paths("/t", bad, 0), std::nullopt) << bad;
    }
    // Dots are refused as "." and ".." alone; "...", ".a" and even a single blank are accepted.
    for (const char* good : {"Varnolo", "...", ".a", "a.", " ", "Zo\xC5\xBB" "ka"})
        EXPECT_EQ(meal_file_path("/t", good, 1),
                  std::string("/t/") + good + "/saved_dictionary_1.pk2") << good;
    // Meals are numbered 0 to 4, so -1 and 5 lie just outside the range.
    EXPECT_EQ(meal_file_path("/t", "Varnolo", -1), std::nullopt);
    EXPECT_EQ(meal_file_path("/t", "Varnolo", 5), std::nullopt);
    EXPECT_EQ(nominal_copy_path("/t", "Varnolo", 5), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Add and Undo

// A working folder with the paths of meal 0.
class MealOperations : public ::testing::Test {
protected:
    // Both results can be dereferenced without a check because "Varnolo" is a name the path rule
    // accepts.
    MealOperations()
        : folder_(*working_folder_path(temp_.path(), "Varnolo")),
          paths_(*meal_paths(temp_.path(), "Varnolo", 0))
    {
        // Writing a meal file does not create its folder, so it has to exist before the first Add.
        file_io::make_folders(folder_);
    }

    // Reads from disk on each call, so a test sees what was really written and not what is in
    // memory.
    std::optional<MealMap> meal_file() const { return read_meal_map(paths_.meal_file); }
    std::optional<MealMap> nominal_copy() const { return read_meal_map(paths_.nominal_copy); }
    // Tells a missing file from an unreadable one, which read_meal_map() reports alike.
    bool exists(const std::string& path) const
    {
        return g_file_test(path.c_str(), G_FILE_TEST_EXISTS);
    }

    // Hands over dishes_ by reference, so one call's map is there for the next, as on a page that
    // stays open.
    AddResult add(const std::string& name, const std::string& component = "100;1.0;1.0;1.0;1.0;1.0")
    {
        return add_to_meal(paths_, dishes_, name, component, kTotalButton);
    }

    static std::string record(int line, const std::string& name,
                              const std::string& component = "100;1.0;1.0;1.0;1.0;1.0")
    {
        return make_meal_record(line, name, component);
    }

    // Declared before the members below because the constructor builds their values from its path.
    TempFolder temp_;
    std::string folder_;
    MealPaths paths_;
    // The meal as held in memory, empty at first. Add replaces it with the meal file's content
    // whenever that can be read.
    MealMap dishes_;
};

TEST_F(MealOperations, FirstProductGetsLineZeroAndCreatesBothFiles)
{
    AddResult r = add("Jab\xC5\x82ko", "150;78.0;0.4;0.3;20.7;3.6");
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_EQ(r.line, 0);
    // Both files and the map in memory must agree after a successful Add.
    const MealMap expected{{"Jab\xC5\x82ko", "0;Jab\xC5\x82ko;150;78.0;0.4;0.3;20.7;3.6"}};
    EXPECT_EQ(meal_file(), expected);
    EXPECT_EQ(nominal_copy(), expected);
    EXPECT_EQ(dishes_, expected);

    r = add("Ser", "100;b.d;b.d;b.d;b.d;b.d");
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    // The second product is at position 1, so its line is 2.
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(meal_file()->back().second, "2;Ser;100;b.d;b.d;b.d;b.d;b.d");
    EXPECT_EQ(meal_file(), nominal_copy());
}

TEST_F(MealOperations, NoProductPickedWritesNothingButReadsTheMeal)
{
    // The two nullopt values stand for no picked product and no component.
    EXPECT_EQ(add_to_meal(paths_, dishes_, std::nullopt, std::nullopt, kTotalButton).outcome,
              AddOutcome::NoProduct);
    EXPECT_FALSE(exists(paths_.meal_file));
    EXPECT_FALSE(exists(paths_.nominal_copy));

    const MealMap on_disk{{"A", record(0, "A")}};
    ASSERT_TRUE(write_meal_map(paths_.meal_file, on_disk));
    EXPECT_EQ(add_to_meal(paths_, dishes_, std::nullopt, std::nullopt, kTotalButton).outcome,
              AddOutcome::NoProduct);
    // The meal on disk reaches the map in memory even though nothing was added.
    EXPECT_EQ(dishes_, on_disk);
    EXPECT_FALSE(exists(paths_.nominal_copy));
}

TEST_F(MealOperations, DuplicateWritesOnlyTheNominalCopyEqualToTheMealFile)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    ASSERT_EQ(add("B").outcome, AddOutcome::Added);
    // A rescale rewrote the meal file: the two files differ.
    const MealMap rescaled{{"A", record(0, "A", "200;2.0;2.0;2.0;2.0;2.0")}, {"B", record(2, "B")}};
    // Writes the meal file directly and leaves the nominal copy as Add made it, so it is clear
    // which content is copied.
    ASSERT_TRUE(write_meal_map(paths_.meal_file, rescaled));
    const std::string meal_text = *file_io::read_file(paths_.meal_file);

    AddResult r = add("A", "50;0.5;0.5;0.5;0.5;0.5");
    EXPECT_EQ(r.outcome, AddOutcome::Duplicate);
    // A refused product has no line, which is reported as -1. The new component is dropped too.
    EXPECT_EQ(r.line, -1);
    EXPECT_EQ(*file_io::read_file(paths_.meal_file), meal_text);
    // The nominal copy now follows the meal file: "A" has 200 in both, not the 100 first added or
    // the 50 just offered.
    EXPECT_EQ(nominal_copy(), rescaled);
    EXPECT_EQ(dishes_, rescaled);
}

TEST_F(MealOperations, FortyFiveProductsThenFullThenUndoAdmitsAgain)
{
    for (int i = 0; i < 44; ++i)
        ASSERT_EQ(add("p" + std::to_string(i)).outcome, AddOutcome::Added) << i;
    AddResult r = add("p44");
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_EQ(r.line, 88);
    ASSERT_EQ(meal_file()->size(), 45u);

    // Full: nothing is written, not even the nominal copy.
    const MealMap marker{{"marker", record(0, "marker")}};
    // A content no Add would produce, so even a rewrite of the nominal copy with the right meal
    // would show up.
    ASSERT_TRUE(write_meal_map(paths_.nominal_copy, marker));
    const std::string meal_text = *file_io::read_file(paths_.meal_file);
    r = add("p45");
    EXPECT_EQ(r.outcome, AddOutcome::Full);
    EXPECT_EQ(*file_io::read_file(paths_.meal_file), meal_text);
    EXPECT_EQ(nominal_copy(), marker);
    // A product already in a full meal is refused as a duplicate, and still writes nothing.
    EXPECT_EQ(add("p3").outcome, AddOutcome::Duplicate);
    // With room left, a duplicate would have refreshed the nominal copy; in a full meal it does
    // not.
    EXPECT_EQ(nominal_copy(), marker);

    UndoResult u = undo_last(paths_);
    EXPECT_EQ(u.outcome, UndoOutcome::Removed);
    EXPECT_EQ(u.removed_name, "p44");
    EXPECT_EQ(meal_file()->size(), 44u);
    // Undo writes the remaining 44 products to both files, which also replaces the marker.
    EXPECT_EQ(nominal_copy(), meal_file());

    r = add("p45");
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    // Undo freed the last position, so its line number is given out again.
    EXPECT_EQ(r.line, 88);
    EXPECT_EQ(meal_file()->back().second, record(88, "p45"));
}

TEST_F(MealOperations, TotalButtonDecidesTheLimit)
{
    EXPECT_EQ(add_to_meal(paths_, dishes_, "A", "1;1;1;1;1;1", 2).outcome, AddOutcome::Added);
    EXPECT_EQ(add_to_meal(paths_, dishes_, "B", "1;1;1;1;1;1", 2).outcome, AddOutcome::Added);
    EXPECT_EQ(add_to_meal(paths_, dishes_, "C", "1;1;1;1;1;1", 2).outcome, AddOutcome::Full);
    EXPECT_EQ(meal_file()->size(), 2u);
}

TEST_F(MealOperations, MissingMealFileAddsToTheMapInMemory)
{
    // The meal as the last Add on this page left it, the meal file gone meanwhile.
    dishes_ = {{"A", record(0, "A")}};
    // With no file to read, the new product joins the map in memory, and the file is written
    // afresh with both.
    AddResult r = add("B");
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(meal_file(), (MealMap{{"A", record(0, "A")}, {"B", record(2, "B")}}));
}

TEST_F(MealOperations, NameHoldingSemicolonIsStoredAndTakenBackWhole)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    // The name ends in a number after a semicolon, which could be mistaken for the first number
    // field.
    ASSERT_EQ(add("Woda;0", "100;b.d;b.d;b.d;b.d;b.d").outcome, AddOutcome::Added);
    EXPECT_EQ(meal_file()->back(), (std::pair<std::string, std::string>{
                                       "Woda;0", "2;Woda;0;100;b.d;b.d;b.d;b.d;b.d"}));
    // The last six separators are taken for the numbers, so the 0 stays part of the name.
    EXPECT_EQ(parse_meal_record(meal_file()->back().second)->name, "Woda;0");
    UndoResult u = undo_last(paths_);
    EXPECT_EQ(u.outcome, UndoOutcome::Removed);
    EXPECT_EQ(u.removed_name, "Woda;0");
    EXPECT_EQ(meal_file(), (MealMap{{"A", record(0, "A")}}));
}

TEST_F(MealOperations, UndoOfTheOnlyLineLeavesBothFilesWithAnEmptyMap)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    UndoResult u = undo_last(paths_);
    EXPECT_EQ(u.outcome, UndoOutcome::Removed);
    EXPECT_EQ(u.removed_name, "A");
    // The file is written with an empty map, not deleted.
    EXPECT_TRUE(u.meal_file_written);
    EXPECT_EQ(u.dishes, MealMap{});
    EXPECT_EQ(meal_file(), MealMap{});
    EXPECT_EQ(nominal_copy(), MealMap{});

    // Undo of an empty meal removes nothing and still writes both files.
    ASSERT_TRUE(g_remove(paths_.nominal_copy.c_str()) == 0);
    u = undo_last(paths_);
    // Emptied is kept apart from Removed because there is no name to report, although both files
    // are written in either case.
    EXPECT_EQ(u.outcome, UndoOutcome::Emptied);
    EXPECT_EQ(u.removed_name, std::nullopt);
    EXPECT_EQ(meal_file(), MealMap{});
    EXPECT_EQ(nominal_copy(), MealMap{});
}

TEST_F(MealOperations, UndoWithoutMealFileDoesNothing)
{
    UndoResult u = undo_last(paths_);
    // A meal without a file is not the same as an empty one: here Undo writes nothing.
    EXPECT_EQ(u.outcome, UndoOutcome::NoMealFile);
    EXPECT_EQ(u.removed_name, std::nullopt);
    EXPECT_FALSE(exists(paths_.meal_file));
    EXPECT_FALSE(exists(paths_.nominal_copy));

    // An unreadable file counts as no meal file, and Undo leaves its text untouched.
    ASSERT_TRUE(file_io::write_file_atomically(paths_.meal_file, "not json"));
    EXPECT_EQ(undo_last(paths_).outcome, UndoOutcome::NoMealFile);
    EXPECT_EQ(*file_io::read_file(paths_.meal_file), "not json");
    EXPECT_FALSE(exists(paths_.nominal_copy));
}

TEST_F(MealOperations, UndoRenumbersAndMakesTheNominalCopyEqual)
{
    // After a delete in the middle the lines are 0, 2, 4; a foreign file may hold others.
    const MealMap on_disk{{"A", record(0, "A")},
                          {"B", record(6, "B", "100;b.d;78.0;0.4;0.3;20.7")},
                          {"C", record(2, "C")},
                          {"D", record(4, "D")}};
    ASSERT_TRUE(write_meal_map(paths_.meal_file, on_disk));
    // A different content, to show that Undo starts from the meal file and overwrites whatever the
    // nominal copy held.
    ASSERT_TRUE(write_meal_map(paths_.nominal_copy, {{"old", record(0, "old")}}));
    UndoResult u = undo_last(paths_);
    EXPECT_EQ(u.outcome, UndoOutcome::Removed);
    // The last entry by position goes, not the one with the highest line number, which is "B" with
    // 6.
    EXPECT_EQ(u.removed_name, "D");
    // Two entries change their number: "B" at position 1 goes from 6 to 2 and "C" at position 2
    // from 2 to 4. The other fields stay as they were.
    const MealMap expected{{"A", record(0, "A")},
                           {"B", record(2, "B", "100;b.d;78.0;0.4;0.3;20.7")},
                           {"C", record(4, "C")}};
    EXPECT_EQ(u.dishes, expected);
    EXPECT_EQ(meal_file(), expected);
    EXPECT_EQ(nominal_copy(), expected);
}

TEST_F(MealOperations, UndoReportsTheNameOfTheRecordEvenUnderAnotherKey)
{
    // The second entry's key differs from the name in its record, and the third has no record to
    // take a name from.
    ASSERT_TRUE(write_meal_map(paths_.meal_file,
                               {{"A", record(0, "A")}, {"key", record(2, "field")}, {"x", "junk"}}));
    UndoResult u = undo_last(paths_);
    EXPECT_EQ(u.removed_name, "x");  // not a record: the key
    u = undo_last(paths_);
    // The name in the record wins over the key, which is "key".
    EXPECT_EQ(u.removed_name, "field");
    EXPECT_EQ(meal_file(), (MealMap{{"A", record(0, "A")}}));
}

TEST_F(MealOperations, AddFailingSecondWriteChangesOnlyTheNominalCopy)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    // The meal file cannot be replaced once a folder stands in its place; to read it, Add falls
    // back on the map in memory.
    ASSERT_EQ(g_remove(paths_.meal_file.c_str()), 0);
    ASSERT_EQ(g_mkdir(paths_.meal_file.c_str(), 0700), 0);
    AddResult r = add("B");
    EXPECT_EQ(r.outcome, AddOutcome::WriteFailed);
    // The line is worked out before writing, so it is reported even when the write fails.
    EXPECT_EQ(r.line, 2);
    // The nominal copy is written first and succeeds; the failure comes with the meal file.
    EXPECT_TRUE(r.nominal_copy_written);
    // The two places now differ, and the nominal copy is the one ahead.
    EXPECT_EQ(nominal_copy(), (MealMap{{"A", record(0, "A")}, {"B", record(2, "B")}}));
    EXPECT_TRUE(g_file_test(paths_.meal_file.c_str(), G_FILE_TEST_IS_DIR));
}

TEST_F(MealOperations, AddFailingFirstWriteChangesNoFile)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    const std::string meal_text = *file_io::read_file(paths_.meal_file);
    ASSERT_EQ(g_remove(paths_.nominal_copy.c_str()), 0);
    // A folder in the nominal copy's place makes the first of the two writes fail.
    ASSERT_EQ(g_mkdir(paths_.nominal_copy.c_str(), 0700), 0);
    AddResult r = add("B");
    EXPECT_EQ(r.outcome, AddOutcome::WriteFailed);
    EXPECT_FALSE(r.nominal_copy_written);
    // After the failed first write the meal file is not touched, so the saved meal is still the
    // old one.
    EXPECT_EQ(*file_io::read_file(paths_.meal_file), meal_text);
}

TEST_F(MealOperations, AddWithoutWorkingFolderFails)
{
    // Without the folder neither file can be written, and there is no meal file to read either.
    TempFolder::remove_tree(folder_);
    AddResult r = add("A");
    EXPECT_EQ(r.outcome, AddOutcome::WriteFailed);
    EXPECT_EQ(r.line, 0);
    EXPECT_FALSE(r.nominal_copy_written);
    // The map in memory keeps the record, as Add's fallback does.
    EXPECT_EQ(dishes_, (MealMap{{"A", record(0, "A")}}));
    // A second try finds "A" in the map in memory, so it ends as a duplicate and not as another
    // failed write.
    EXPECT_EQ(add("A").outcome, AddOutcome::Duplicate);
}

TEST_F(MealOperations, UndoFailingSecondWriteLeavesTheNewMealFile)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    ASSERT_EQ(add("B").outcome, AddOutcome::Added);
    ASSERT_EQ(g_remove(paths_.nominal_copy.c_str()), 0);
    // Blocks the nominal copy, which Undo writes second, after the meal file.
    ASSERT_EQ(g_mkdir(paths_.nominal_copy.c_str(), 0700), 0);
    UndoResult u = undo_last(paths_);
    EXPECT_EQ(u.outcome, UndoOutcome::WriteFailed);
    EXPECT_EQ(u.removed_name, "B");  // taken out, but nothing may be posted
    EXPECT_TRUE(u.meal_file_written);
    // The first write stands: the product is gone from the meal file and is not put back.
    EXPECT_EQ(meal_file(), (MealMap{{"A", record(0, "A")}}));
    EXPECT_EQ(meal_file(), u.dishes);
}

TEST_F(MealOperations, UndoFailingFirstWriteChangesNoFile)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    ASSERT_EQ(add("B").outcome, AddOutcome::Added);
    // Permission bits do not hold back root, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    // Leaves reading and entering the folder possible but forbids creating or replacing files in
    // it.
    ASSERT_EQ(g_chmod(folder_.c_str(), 0500), 0);
    UndoResult u = undo_last(paths_);
    // Given back before the checks, so that the folder can be cleaned up whatever they find.
    g_chmod(folder_.c_str(), 0700);
    EXPECT_EQ(u.outcome, UndoOutcome::WriteFailed);
    EXPECT_FALSE(u.meal_file_written);
    // Both files still hold both products, as the failed first write ends the Undo.
    EXPECT_EQ(meal_file()->size(), 2u);
    EXPECT_EQ(nominal_copy()->size(), 2u);
}

TEST_F(MealOperations, SameProductInSeveralMeals)
{
    ASSERT_EQ(add("A").outcome, AddOutcome::Added);
    // Meal 3 has files of its own in the same folder.
    MealPaths other = *meal_paths(temp_.path(), "Varnolo", 3);
    MealMap other_dishes;  // emptied by the page switch
    AddResult r = add_to_meal(other, other_dishes, "A", "100;1.0;1.0;1.0;1.0;1.0", kTotalButton);
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(read_meal_map(other.meal_file), (MealMap{{"A", record(0, "A")}}));
    EXPECT_EQ(meal_file(), (MealMap{{"A", record(0, "A")}}));
}

}  // namespace

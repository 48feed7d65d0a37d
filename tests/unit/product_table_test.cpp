/*
 * Pins down how a semicolon-separated product table is read, listed, sorted, searched and scaled
 * by weight. The checks follow one path: a file is read as raw bytes and cut into lines, names
 * come out in table order or by a sort key, a chosen name becomes search text, the row found is
 * split into a name and five values, and those are scaled to a weight and printed with one
 * decimal. Table text is passed in as plain strings, so apart from the reading test no files are
 * needed. Names and values are cut from a line by different rules, and several tests exist to hold
 * those differences in place.
 */
#include "Main/Files/product_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "Main/ExternalFile/file_io.h"
#include "test_support.h"

namespace {

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Lines, white space, reading

TEST(ProductTableLines, EndWithLfCrlfOrCr)
{
    EXPECT_EQ(split_lines(""), Names{});
    EXPECT_EQ(split_lines("a"), Names{"a"});
    EXPECT_EQ(split_lines("a\n"), Names{"a"});
    // CR LF counts as one line ending, and an ending after the last line opens no further line, so
    // this text gives four lines.
    EXPECT_EQ(split_lines("a\nb\r\nc\rd"), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(split_lines("a\r\n\r\nb\r"), (Names{"a", "", "b"}));
    EXPECT_EQ(split_lines("\n\n"), (Names{"", ""}));
    // Only the order CR LF is a single ending. Here LF ends "a" and the CR then ends an empty line
    // of its own.
    EXPECT_EQ(split_lines("a\n\rb"), (Names{"a", "", "b"}));
}

TEST(ProductTableLines, TrimRemovesUnicodeWhiteSpaceOnly)
{
    EXPECT_EQ(trim_white_space("  a b \t"), "a b");
    EXPECT_EQ(trim_white_space("\xC2\xA0" "Ser\xE3\x80\x80"), "Ser");  // U+00A0, U+3000
    EXPECT_EQ(trim_white_space("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // U+200B is not white
    EXPECT_EQ(trim_white_space(" \xC5\xBB "), "\xC5\xBB");                // Ż stays whole
    EXPECT_EQ(trim_white_space(" \xFF "), "\xFF");                        // not UTF-8: kept
    EXPECT_EQ(trim_white_space("   "), "");
}

TEST(ProductTableRead, MissingOrNotUtf8CannotBeRead)
{
    TempFolder folder;
    EXPECT_FALSE(read_product_table(folder / "missing.csv"));
    EXPECT_FALSE(read_product_table(folder.path()));
    // 0xC5 starts a two-byte character, but a line feed follows it, so the whole file is refused
    // rather than just this line.
    ASSERT_TRUE(file_io::write_file_atomically(folder / "bad.csv", "Ser;1;2;3;4;\xC5\n"));
    EXPECT_FALSE(read_product_table(folder / "bad.csv"));
    // These three bytes would encode U+D800, a surrogate, which UTF-8 does not allow even though
    // the bit pattern looks regular.
    ASSERT_TRUE(file_io::write_file_atomically(folder / "surrogate.csv", "\xED\xA0\x80;1;1;1;1;1"));
    EXPECT_FALSE(read_product_table(folder / "surrogate.csv"));
    const std::string good = "\xEF\xBB\xBFJab\xC5\x82ko;52;0,3;0,2;13,8;2,4\r\n";
    ASSERT_TRUE(file_io::write_file_atomically(folder / "good.csv", good));
    // The text comes back byte for byte: the mark at the start and the CR LF are still there, so
    // later steps have to cope with both.
    EXPECT_EQ(read_product_table(folder / "good.csv"), good);
    // A byte-order mark becomes the start of the first name.
    EXPECT_EQ(table_order_names(good), Names{"\xEF\xBB\xBFJab\xC5\x82ko"});
}

// ---------------------------------------------------------------------------------------------
// Table order and completion

TEST(ProductTableOrder, NamesBeforeFirstSemicolonTrimmedBlankSkipped)
{
    // The name ends at the first semicolon, so "A;B;1;2;3;4;5" gives "A", and a line with no
    // semicolon is a name as a whole. Lines whose trimmed name is empty are dropped, including the
    // one that has values but no name.
    const std::string table =
        "Jab\xC5\x82ko;52;0,3;0,2;13,8;2,4\n"
        "\n"
        "   \n"
        "  Ser ;1;2;3;4;5\r\n"
        ";1;2;3;4;5\r"
        "Bez p\xC3\xB3l\n"
        "Mleko 3,2%;60;3,2;3,2;4,7;0\n"
        "A;B;1;2;3;4;5\n"
        "Kefir.;1;2\n";
    EXPECT_EQ(table_order_names(table),
              (Names{"Jab\xC5\x82ko", "Ser", "Bez p\xC3\xB3l", "Mleko 3,2%", "A", "Kefir."}));
    EXPECT_EQ(table_order_names(""), Names{});
}

struct CompletionCase {
    const char* line;
    const char* entry;
};

class Completion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, LineWithoutItsLastFiveFieldsTrimmed)
{
    EXPECT_EQ(completion_entries(GetParam().line), Names{GetParam().entry});
}

// Five fields are cut from the end only if the line has at least five semicolons and its last
// field is not empty. "a;;;;;5" therefore becomes "a" despite four empty fields, while
// "a;1;2;3;4;" stays whole. Counting from the end is what keeps "A;B" together here, where the
// table order shows just "A".
INSTANTIATE_TEST_SUITE_P(
    Lines, Completion,
    ::testing::Values(CompletionCase{"Jab\xC5\x82ko;52;0,3;0,2;13,8;2,4", "Jab\xC5\x82ko"},
                      CompletionCase{"  Ser bia\xC5\x82y ;1;2;3;4;5", "Ser bia\xC5\x82y"},
                      CompletionCase{"A;B;1;2;3;4;5", "A;B"},
                      CompletionCase{"a;;;;;5", "a"},
                      CompletionCase{"a;1;2;3;4;", "a;1;2;3;4;"},
                      CompletionCase{"a;b;1;2;3;4;", "a;b;1;2;3;4;"},
                      CompletionCase{"a;1;2;3;4", "a;1;2;3;4"},
                      CompletionCase{" Bez p\xC3\xB3l ", "Bez p\xC3\xB3l"},
                      CompletionCase{";1;2;3;4;5", ""},
                      CompletionCase{"   ", ""}));

TEST(ProductTableCompletion, OneEntryPerLineBlankLinesIncluded)
{
    // Entries match lines one to one, so a blank line yields an empty entry. The table order would
    // skip it.
    EXPECT_EQ(completion_entries("A;1;2;3;4;5\n\nB;1;2;3;4;5\r\n"), (Names{"A", "", "B"}));
    EXPECT_EQ(completion_entries(""), Names{});
}

// ---------------------------------------------------------------------------------------------
// Sort orders

TEST(ProductTableSort, ToggleLines)
{
    EXPECT_EQ(toggle_change_line(SortKey::Bialko, true), "Button 3 was turned on");
    EXPECT_EQ(toggle_change_line(SortKey::Kcal, false), "Button 2 was turned off");
    EXPECT_EQ(toggle_change_line(SortKey::AZ, true), "Button 1 was turned on");
    EXPECT_EQ(toggle_change_line(SortKey::Blonnik, false), "Button 6 was turned off");
    // The user data is the key's position in kSortKeys plus one, so reordering that array changes
    // the numbers.
    for (std::size_t i = 0; i < kSortKeys.size(); ++i)
        EXPECT_EQ(toggle_user_data(kSortKeys[i]), static_cast<int>(i) + 1);
}

TEST(ProductTableSort, EmptyTableGivesEmptyListInEveryOrder)
{
    for (SortKey key : kSortKeys)
        EXPECT_EQ(sorted_names("", key), Names{});
}

// The order of equal values is part of the contract: largest first, by swapping the first greatest
// remaining entry into place. In the first table c (7) swaps with a, giving c, b, a, and the tie
// between b and a causes no further swap. A stable sort would give c, a, b and fail here.
TEST(ProductTableSort, SelectionSortOrderOfTies)
{
    EXPECT_EQ(sorted_names("a;5;0;0;0;0\nb;5;0;0;0;0\nc;7;0;0;0;0\n", SortKey::Kcal),
              (Names{"c", "b", "a"}));
    EXPECT_EQ(sorted_names("a;5;0;0;0;0\nb;7;0;0;0;0\nc;5;0;0;0;0\n", SortKey::Kcal),
              (Names{"b", "a", "c"}));
    // Four equal values and one greater: the swaps move the first entries about.
    EXPECT_EQ(sorted_names("a;1;0;0;0;0\nb;1;0;0;0;0\nc;1;0;0;0;0\nd;2;0;0;0;0\n", SortKey::Kcal),
              (Names{"d", "b", "c", "a"}));
}

TEST(ProductTableSort, EachKeyTakesItsOwnField)
{
    // Each row has a 9 in one column and zeros elsewhere, so a key that reads the wrong column
    // puts the wrong name in front.
    const std::string table =
        "k;9;0;0;0;0\n"
        "b;0;9;0;0;0\n"
        "t;0;0;9;0;0\n"
        "w;0;0;0;9;0\n"
        "f;0;0;0;0;9\n";
    EXPECT_EQ(sorted_names(table, SortKey::Kcal).front(), "k");
    EXPECT_EQ(sorted_names(table, SortKey::Bialko).front(), "b");
    EXPECT_EQ(sorted_names(table, SortKey::Tluszcz).front(), "t");
    EXPECT_EQ(sorted_names(table, SortKey::Wegle).front(), "w");
    EXPECT_EQ(sorted_names(table, SortKey::Blonnik).front(), "f");
    EXPECT_EQ(sorted_names(table, SortKey::AZ), (Names{"b", "f", "k", "t", "w"}));
}

TEST(ProductTableSort, AzByCodePoint)
{
    // UTF-8 bytes sort in the same order as code points: "Z" (5A) comes before "a" (61), and
    // U+00E9 and U+017B come after "z". The literal for "éclair" is split because "c" is a hex
    // digit and would otherwise be read as part of the escape.
    const std::string table =
        "\xC5\xBBurek;1;1;1;1;1\n"  // Żurek
        "zupa;1;1;1;1;1\n"
        "arbuz;1;1;1;1;1\n"
        "Zebra;1;1;1;1;1\n"
        "ar;1;1;1;1;1\n"
        "\xC3\xA9" "clair;1;1;1;1;1\n";  // éclair
    EXPECT_EQ(sorted_names(table, SortKey::AZ),
              (Names{"Zebra", "ar", "arbuz", "zupa", "\xC3\xA9" "clair", "\xC5\xBBurek"}));
}

// Names are ordered in one form and shown in another, so the visible list need not look sorted.
// Sorting the shown names instead would break both cases.
TEST(ProductTableSort, AzComparesTheNamesOfStepThree)
{
    // Untrimmed: " b" comes before "a", and shows as "b".
    EXPECT_EQ(sorted_names("a;1;1;1;1;1\n b;1;1;1;1;1\n", SortKey::AZ), (Names{"b", "a"}));
    // "q.\tz" is compared as "q.\tz", "q. a" as "q, a" (',' < '.'), although the shown
    // "q,\tz" would come before "q, a".
    EXPECT_EQ(sorted_names("q.\tz;1;1;1;1;1\nq. a;1;1;1;1;1\n", SortKey::AZ),
              (Names{"q, a", "q,\tz"}));
}

TEST(ProductTableSort, NotANumberCountsAsZeroAfterPositives)
{
    // A decimal comma is accepted when sorting, so "0,5" counts as 0.5, and blanks around a number
    // are ignored, but "0, 5" with a blank inside counts as 0. The zeros land ahead of -2, which
    // is swapped backwards past "empty", "spaced" and "inf" in turn.
    const std::string table =
        "empty;1;1;1;1;\n"
        "minus;1;1;1;1;-2\n"
        "bd;1;1;1;1;b.d\n"
        "some;1;1;1;1;0,5\n"
        "blank;1;1;1;1; 3 \n"
        "spaced;1;1;1;1;0, 5\n"
        "inf;1;1;1;1;inf\n";
    EXPECT_EQ(sorted_names(table, SortKey::Blonnik),
              (Names{"blank", "some", "bd", "empty", "spaced", "inf", "minus"}));
}

TEST(ProductTableSort, PointsShowAsCommasCommaBlankStays)
{
    const std::string table =
        "Mleko 3.2%;60;3,2;3,2;4,7;0\n"
        "Ser, bia\xC5\x82y;100;1;1;1;1\n"
        "Dr. Oetker. ;50;1;1;1;1\n"
        "Kasza 1,5;10;1;1;1;1\n";
    EXPECT_EQ(table_order_names(table),
              (Names{"Mleko 3.2%", "Ser, bia\xC5\x82y", "Dr. Oetker.", "Kasza 1,5"}));
    for (SortKey key : kSortKeys) {
        // Sorting the result again removes the effect of the key, so this loop checks only which
        // names appear and how they are written.
        Names names = sorted_names(table, key);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (Names{"Dr, Oetker,", "Kasza 1,5", "Mleko 3,2%", "Ser, bia\xC5\x82y"}));
    }
    EXPECT_EQ(sorted_names(table, SortKey::Kcal),
              (Names{"Ser, bia\xC5\x82y", "Mleko 3,2%", "Dr, Oetker,", "Kasza 1,5"}));
}

TEST(ProductTableSort, MalformedLinesAreListed)
{
    const std::string table =
        "a;1;1;1;1;1\n"
        "\n"
        "5\n"               // fewer than six fields: the whole line is every value
        "x;7\n"             // fewer than six fields, not a number: 0, listed as "x"
        "N;ame;3;3;3;3;3\n"  // a name holding ";": listed as "N", sorted by the last five
        "   \r\n"
        "b;2;2;2;2;2\n";
    EXPECT_EQ(table_order_names(table), (Names{"a", "5", "x", "N", "b"}));
    // The values in line order are 1, 0, 5, 0, 3, 0, 2. The swaps bring up 5, N, b and a in turn,
    // and the last one moves "x" from fourth place to the end, behind the two blank lines.
    EXPECT_EQ(sorted_names(table, SortKey::Kcal), (Names{"5", "N", "b", "a", "", "", "x"}));
    EXPECT_EQ(sorted_names(table, SortKey::AZ), (Names{"", "", "5", "N", "a", "b", "x"}));
}

TEST(ProductTableSort, BlankLineInTheMiddleAddsOneEmptyRowPerSortOrder)
{
    const std::string table = "a;1;1;1;1;1\n\nb;2;2;2;2;2\n";
    EXPECT_EQ(table_order_names(table), (Names{"a", "b"}));
    // Blank lines are kept as rows in the sort orders, with an empty name and the value 0,
    // although the table order leaves them out.
    for (SortKey key : kSortKeys)
        EXPECT_EQ(sorted_names(table, key).size(), 3u);
    EXPECT_EQ(sorted_names(table, SortKey::Kcal), (Names{"b", "a", ""}));
    EXPECT_EQ(sorted_names(table, SortKey::AZ), (Names{"", "a", "b"}));
}

TEST(ProductTableSort, FourHundredRowsStayFast)
{
    std::string table;
    for (int i = 0; i < 400; ++i)
        table += "p" + std::to_string(i) + ";" + std::to_string(i % 7) + ",5;1;1;1;1\n";
    Names names = sorted_names(table, SortKey::Kcal);
    ASSERT_EQ(names.size(), 400u);
    // The greatest value is 6,5 and i = 6 is the first row to have it. Later rows with the same
    // value, such as p13, must not replace it.
    EXPECT_EQ(names.front(), "p6");
}

// ---------------------------------------------------------------------------------------------
// Search

TEST(ProductSearch, SearchTextFromEntry)
{
    // Commas become points in the entry. When the entry is empty the second argument is used
    // instead, and it is converted in the same way.
    EXPECT_EQ(search_text_from_entry("Mleko 3,2%", "Szukaj"), "Mleko 3.2%");
    EXPECT_EQ(search_text_from_entry("", "Search for food..."), "Search for food...");
    EXPECT_EQ(search_text_from_entry("", "a,b"), "a.b");
}

TEST(ProductSearch, WholeNameOnlyFirstRowWins)
{
    const std::string table = "A B;1;1;1;1;1\nB;2;2;2;2;2\nB;3;3;3;3;3\n";
    EXPECT_EQ(find_product_row(table, "B"), "B;2;2;2;2;2");
    EXPECT_EQ(find_product_row(table, "A"), std::nullopt);
    EXPECT_EQ(find_product_row(table, "A B"), "A B;1;1;1;1;1");
    EXPECT_EQ(find_product_row(table, "b"), std::nullopt);
    EXPECT_EQ(find_product_row(table, " B"), std::nullopt);
    // A row matches when it starts with the search text and a semicolon follows directly. That is
    // why text reaching into the values still matches, and why a row "B" without a semicolon does
    // not.
    EXPECT_EQ(find_product_row(table, "A B;1"), "A B;1;1;1;1;1");
    EXPECT_EQ(find_product_row("", "B"), std::nullopt);
    EXPECT_EQ(find_product_row("B", "B"), std::nullopt);
}

TEST(ProductSearch, PointMatchesCommaResultHasPoints)
{
    const std::string table = "Mleko 3,2%;60;3,2;3,2;4,7;0\r\nJogurt 1.5;50;1,5;1,5;5;0\r";
    // The returned row has points in place of commas, in the name as well as the values, and its
    // line ending is gone. The later number parsing depends on this, since it rejects commas.
    EXPECT_EQ(find_product_row(table, "Mleko 3.2%"), "Mleko 3.2%;60;3.2;3.2;4.7;0");
    EXPECT_EQ(find_product_row(table, "Mleko 3,2%"), "Mleko 3.2%;60;3.2;3.2;4.7;0");
    EXPECT_EQ(find_product_row(table, "Jogurt 1.5"), "Jogurt 1.5;50;1.5;1.5;5;0");
    // A comma of the search text matches only a comma.
    EXPECT_EQ(find_product_row(table, "Jogurt 1,5"), std::nullopt);
    // From a sort order, where the point shows as a comma, through the entry's conversion.
    EXPECT_EQ(find_product_row(table, search_text_from_entry("Jogurt 1,5", "")),
              "Jogurt 1.5;50;1.5;1.5;5;0");
}

TEST(ProductSearch, NoCharacterHasAnotherMeaning)
{
    const std::string table =
        "Xa*b;1;1;1;1;1\n"
        "a*b;2;2;2;2;2\n"
        "(c)[d]\\e;3;3;3;3;3\n"
        "f.g;4;4;4;4;4\n"
        ";5;5;5;5;5\n";
    EXPECT_EQ(find_product_row(table, "a*b"), "a*b;2;2;2;2;2");
    EXPECT_EQ(find_product_row(table, "a.b"), std::nullopt);
    EXPECT_EQ(find_product_row(table, "(c)[d]\\e"), "(c)[d]\\e;3;3;3;3;3");
    EXPECT_EQ(find_product_row(table, "fxg"), std::nullopt);
    // Empty search text is not a wildcard: it matches the first row that begins with a semicolon,
    // meaning one with an empty name.
    EXPECT_EQ(find_product_row(table, ""), ";5;5;5;5;5");
}

TEST(ProductSearch, NameHoldingSemicolon)
{
    const std::string table = "N;ame;3;3;3;3;3\n";
    // The sort orders and table order list this row as "N", and that short form must still find
    // it. Splitting from the end then recovers the full name "N;ame".
    EXPECT_EQ(find_product_row(table, "N"), "N;ame;3;3;3;3;3");
    EXPECT_EQ(find_product_row(table, "N;ame"), "N;ame;3;3;3;3;3");
    PendingProduct p = split_pending_product(*find_product_row(table, "N;ame"));
    EXPECT_EQ(p.name, "N;ame");
}

// ---------------------------------------------------------------------------------------------
// Pending product and numbers

TEST(PendingProductSplit, LastFiveFieldsAreTheValues)
{
    PendingProduct p = split_pending_product("Jab\xC5\x82ko;52;0.3;0.2;13.8;2.4");
    EXPECT_EQ(p.name, "Jab\xC5\x82ko");
    EXPECT_EQ(p.values, (std::array<std::string, 5>{"52", "0.3", "0.2", "13.8", "2.4"}));

    // An empty last field counts as a value here, unlike in completion_entries, where a line
    // ending in a semicolon is left whole.
    p = split_pending_product("A;B;1;;3;4;");
    EXPECT_EQ(p.name, "A;B");
    EXPECT_EQ(p.values, (std::array<std::string, 5>{"1", "", "3", "4", ""}));

    // With fewer than five semicolons there is nothing to cut, so the name and each of the five
    // values hold the whole row.
    p = split_pending_product("x;1;2;3;4");
    EXPECT_EQ(p.name, "x;1;2;3;4");
    for (const std::string& value : p.values)
        EXPECT_EQ(value, "x;1;2;3;4");
}

struct ParseCase {
    std::string text;
    std::optional<double> value;
};

// DecimalCommaLocale is already a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ParseDecimal : public DecimalCommaLocale, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseDecimal, ReadsPointNumbersOnly)
{
    // Zero and negative zero compare equal, so the -0.0 case checks only that the text reads as a
    // zero and not as a failure.
    EXPECT_EQ(parse_decimal(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Size is judged on digits and exponent together: "1000e-5" is 0.01, "0.000001e-399" is 1e-405 and
// reads as zero, and 400 nines stay too large even with e-5. The "\xC2\xA0" literal is split from
// "5" because 5 is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDecimal,
    ::testing::Values(ParseCase{"52", 52.0}, ParseCase{" 0.3 ", 0.3}, ParseCase{"\t13.8\n", 13.8},
                      ParseCase{"\xC2\xA0" "5", 5.0}, ParseCase{"+1.5", 1.5},
                      ParseCase{"-2", -2.0}, ParseCase{".5", 0.5}, ParseCase{"5.", 5.0},
                      ParseCase{"1e2", 100.0}, ParseCase{"0", 0.0},
                      ParseCase{"0,3", std::nullopt}, ParseCase{"b.d", std::nullopt},
                      ParseCase{"", std::nullopt}, ParseCase{"  ", std::nullopt},
                      ParseCase{".", std::nullopt}, ParseCase{"inf", std::nullopt},
                      ParseCase{"-inf", std::nullopt}, ParseCase{"nan", std::nullopt},
                      ParseCase{"infinity", std::nullopt}, ParseCase{"1e999", std::nullopt},
                      ParseCase{"1 2", std::nullopt}, ParseCase{"0x10", std::nullopt},
                      ParseCase{"+-1", std::nullopt}, ParseCase{"- 1", std::nullopt},
                      ParseCase{"1e", std::nullopt}, ParseCase{"1_0", std::nullopt},
                      // Too small for a double reads as zero; too large is not a number.
                      ParseCase{"1e-400", 0.0}, ParseCase{"0.000001e-399", 0.0},
                      ParseCase{"-1e-400", -0.0}, ParseCase{"4.9e-324", 4.9e-324},
                      ParseCase{"1000e-5", 0.01},
                      ParseCase{"0.00000000001e320", std::nullopt},
                      ParseCase{std::string(400, '9') + "e-5", std::nullopt}));

TEST_F(DecimalCommaLocale, FormatOneDecimal)
{
    EXPECT_EQ(format_one_decimal(78.0), "78.0");
    EXPECT_EQ(format_one_decimal(104.0), "104.0");
    EXPECT_EQ(format_one_decimal(0.44999999999999996), "0.4");
    EXPECT_EQ(format_one_decimal(0.30000000000000004), "0.3");
    EXPECT_EQ(format_one_decimal(20.7), "20.7");
    // 0.25 is exact in binary, so this is a true tie and goes to the even digit. 0.15 is stored
    // slightly below its written value and so rounds down without a tie.
    EXPECT_EQ(format_one_decimal(0.25), "0.2");
    EXPECT_EQ(format_one_decimal(0.15), "0.1");
    EXPECT_EQ(format_one_decimal(0.35), "0.3");  // 0.35 is 0.34999999999999997779...
    EXPECT_EQ(format_one_decimal(-0.0), "0.0");
    // A negative value that rounds to zero loses its sign, so "-0.0" is not shown.
    EXPECT_EQ(format_one_decimal(-0.04), "0.0");
    EXPECT_EQ(format_one_decimal(-1.25), "-1.2");
    EXPECT_EQ(format_one_decimal(89991.0), "89991.0");
}

TEST_F(DecimalCommaLocale, ComponentTextOfAWholeExample)
{
    const std::string table = "Jab\xC5\x82ko;52;0,3;0,2;13,8;2,4\n";
    std::optional<std::string> row = find_product_row(table, "Jab\xC5\x82ko");
    ASSERT_TRUE(row);
    PendingProduct p = split_pending_product(*row);
    // The order of arithmetic shows in the second value. 0.3 * 1.5 gives 0.44999999999999996,
    // printed as 0.4, while 0.3 * 150 / 100 gives 0.45, which would print as 0.5.
    EXPECT_EQ(component_text(150, p.values), "150;78.0;0.4;0.3;20.7;3.6");
    EXPECT_EQ(component_text(100, p.values), "100;52.0;0.3;0.2;13.8;2.4");
    EXPECT_EQ(component_text(0, p.values), "0;0.0;0.0;0.0;0.0;0.0");
    EXPECT_EQ(component_text(50, {"0.5", "0.5", "0.5", "0.5", "0.5"}), "50;0.2;0.2;0.2;0.2;0.2");
    EXPECT_EQ(component_text(115, p.values), "115;59.8;0.3;0.2;15.9;2.8");
}

TEST_F(DecimalCommaLocale, ValuesThatAreNotNumbersGiveBd)
{
    EXPECT_EQ(component_text(150, {"52", "", "b.d", " 2 ", "0,3"}), "150;78.0;b.d;b.d;3.0;b.d");
    // A row of fewer than six fields: every value is the whole row.
    PendingProduct p = split_pending_product("Woda;0");
    EXPECT_EQ(p.name, "Woda;0");
    EXPECT_EQ(component_text(100, p.values), "100;b.d;b.d;b.d;b.d;b.d");
    // At 9999 the factor is 99.99. 1.0e308 times that exceeds the range of a double and gives b.d,
    // -3 becomes -299.97 and prints as -300.0, and 1e-400 has already been read as zero.
    EXPECT_EQ(component_text(9999, {"1.0e308", "-3", "0", "900", "1e-400"}),
              "9999;b.d;-300.0;0.0;89991.0;0.0");
    // A weight of 0 turns -3 into negative zero, shown as 0.0, but does not turn a missing value
    // into a number.
    EXPECT_EQ(scaled_values(0, {"-3", "1", "b.d", "1", "1"}),
              (std::array<std::string, 5>{"0.0", "0.0", "b.d", "0.0", "0.0"}));
}

}  // namespace

/*
 * Checks the table generator on two levels. Small inline inputs pin down the rounding of values,
 * the faults the two parsers report and the name order of each language. The CommittedTables
 * fixture then takes the tables stored in the repository, loaded once and shared by its tests, and
 * checks their form, their agreement across languages and their equality with a fresh run. The
 * environment's locale is put in force before the first test, so a number written through
 * locale-aware calls would show up as a mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <locale>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "generator.h"

namespace pt = product_tables;
namespace fs = std::filesystem;

namespace {

// The build must define this macro. The three paths below are derived from kRepo during static
// initialization, which follows the order of definition, so kRepo has to stay first.
const fs::path kRepo = PRODUCT_TABLES_REPO_DIR;
const fs::path kTablesDir = kRepo / "Main" / "Data_Product";
const fs::path kFoodList = kRepo / "data" / "products" / "foods.tsv";
const fs::path kAbbrev = kRepo / "data" / "usda-sr21" / "ABBREV.txt";

// Puts the environment's locale (a decimal-comma one under ctest) in force,
// as the program does, so that nothing written may depend on it.
class EnvironmentLocale : public ::testing::Environment {
  void SetUp() override {
    std::setlocale(LC_ALL, "");
    // std::locale("") throws when the environment names a locale the system does not have; the
    // tests then run on with the locale already in force.
    try {
      std::locale::global(std::locale(""));
    } catch (const std::runtime_error&) {
    }
  }
};
// GoogleTest takes ownership of the environment, so it must not be deleted here. The variable
// exists to make the registration happen during static initialization, before the tests are run.
[[maybe_unused]] ::testing::Environment* const kLocale =
    ::testing::AddGlobalTestEnvironment(new EnvironmentLocale);

// A final line end closes the last line and does not open an empty one: "a\n" gives one line,
// "a\n\nb" gives three with an empty one in the middle. A '\r' stays in its line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Unlike lines_of, this keeps an empty last piece: "a;;" gives three fields and an empty line
// gives one, so a missing value still counts in the field total.
std::vector<std::string> fields_of(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t end = line.find(separator, start);
    // With no separator left, end is npos and the length is far too large; substr cuts it to the
    // rest of the line.
    fields.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "ł", two bytes long,
// counts as one.
std::size_t code_points(const std::string& s) {
  return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// Accepts "b.d", "52" and "0,3"; turns down "52,0", "0,25", "-1" and an empty field, none of which
// format_value may write.
bool is_table_value(const std::string& v) {
  if (v == "b.d") return true;
  std::size_t comma = v.find(',');
  std::string whole = v.substr(0, comma);
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole)) return false;
  if (comma == std::string::npos) return true;
  std::string tenths = v.substr(comma + 1);
  return tenths.size() == 1 && digits(tenths) && tenths != "0";
}

// Built from kLanguages, so the test header follows the column order whenever a language is added
// or moved.
std::string food_list_header() {
  std::string header = "ndb";
  for (std::string_view language : pt::kLanguages) header += "\t" + std::string(language);
  return header;
}

// A food list line with the same name in every language but a per-language suffix.
std::string food_line(const std::string& ndb, const std::string& name) {
  // The suffix lets a test tell which column a name was read from. No line end is added, so
  // callers can append a comment field first.
  std::string line = ndb;
  for (std::string_view language : pt::kLanguages) line += "\t" + name + " " + std::string(language);
  return line;
}

// --- Values ------------------------------------------------------------------

TEST(FormatValue, RoundsToOneDecimalWithACommaAndNoTrailingZero) {
  struct Case {
    std::optional<long long> thousandths;
    const char* text;
  };
  // Inputs are in thousandths: 13810 stands for 13.81 and comes out as "13,8". A missing value and
  // a zero must stay distinct, "b.d" against "0".
  const Case cases[] = {
      {std::nullopt, "b.d"},
      {0, "0"},
      {52000, "52"},
      {300, "0,3"},
      {13810, "13,8"},
      {250, "0,2"},     // exactly halfway: to the even digit
      {350, "0,3"},     // 0.35 as a double lies just below halfway
      {9960, "10"},     // rounding up drops the ",0" as well
      {884000, "884"},
  };
  for (const Case& c : cases) EXPECT_EQ(pt::format_value(c.thousandths), c.text) << c.text;
}

TEST(AvailableCarbohydrate, IsCarbohydrateByDifferenceLessFibre) {
  struct Case {
    std::optional<long long> carbohydrate, fibre, expected;
  };
  // The subtraction is done in whole thousandths, 13810 - 2400 = 11410. When either operand is
  // missing the result is missing too; it is not taken as zero.
  const Case cases[] = {
      {13810, 2400, 11410},
      {500, 800, 0},  // more fibre than carbohydrate: never below 0
      {std::nullopt, 2400, std::nullopt},
      {13810, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    pt::Record r;
    r.carbohydrate = c.carbohydrate;
    r.fibre = c.fibre;
    EXPECT_EQ(pt::available_carbohydrate(r), c.expected);
  }
}

TEST(FormatRow, WritesNameAndFiveValues) {
  // The initializers follow the member order of Record: kcal, protein, fat, carbohydrate, fibre.
  // The fifth field of the row is the derived 11410, hence "11,4" and not the 13,8 of the stored
  // carbohydrate.
  pt::Record apple{52000, 260, 170, 13810, 2400};
  EXPECT_EQ(pt::format_row("Jabłko", apple), "Jabłko;52;0,3;0,2;11,4;2,4");

  // Without fibre the available carbohydrate cannot be derived, so two fields read "b.d" although
  // the total of 15380 is known.
  pt::Record no_fibre{63000, 1400, 410, 15380, std::nullopt};
  EXPECT_EQ(pt::format_row("Porzeczki czarne", no_fibre), "Porzeczki czarne;63;1,4;0,4;b.d;b.d");

  // 0.45 − 0.3 is the exact 0.15, rounded as the figure 0.15 is (a binary
  // subtraction would give 0.15000000000000002 and so 0,2).
  pt::Record close{10000, 0, 0, 450, 300};
  EXPECT_EQ(pt::format_row("x", close), "x;10;0;0;0,1;0,3");
}

// --- Input files -------------------------------------------------------------

TEST(ParseAbbrev, ReadsTheFiveFieldsAndEmptyAsNoValue) {
  // Fields are separated by '^' and text is wrapped in '~'. The values are picked by position: 52,
  // 0.26 and 0.17 are fields four to six, 13.81 and 2.4 fields eight and nine. Further fields and
  // the '\r' before the line end must not disturb them.
  const std::string text =
      "~09003~^~APPLES,RAW,WITH SKIN~^85.56^52^0.26^0.17^0.19^13.81^2.4^10.39^6\r\n"
      "~09083~^~CURRANTS,EUROPEAN BLACK,RAW~^81.96^63^1.40^0.41^0.86^15.38^^^55\r\n";
  pt::Records records = pt::parse_abbrev(text);
  ASSERT_EQ(records.size(), 2u);
  const pt::Record& apple = records.at("09003");
  EXPECT_EQ(apple.kcal, 52000);
  EXPECT_EQ(apple.protein, 260);
  EXPECT_EQ(apple.fat, 170);
  EXPECT_EQ(apple.carbohydrate, 13810);
  EXPECT_EQ(apple.fibre, 2400);
  EXPECT_EQ(records.at("09083").fibre, std::nullopt);
}

TEST(ParseAbbrev, RejectsMalformedLinesNamingTheLine) {
  const std::string good = "~01001~^~BUTTER~^15.87^717^0.85^81.11^2.11^0.06^0.0^0.06\n";
  const std::pair<std::string, std::string> cases[] = {
      {good + "~01002~^~BUTTER~^15.87^717^0.85\n", "line 2: fewer than 9 fields"},
      {good + "~1002~^~X~^1^1^1^1^1^1^1\n", "line 2: \"~1002~\" is not an NDB number"},
      {good + "~01002~^~X~^1^1^1,5^1^1^1^1\n", "line 2: \"1,5\" is not a value"},
      {good + "~01002~^~X~^1^1^-1^1^1^1^1\n", "line 2: \"-1\" is not a value"},
      {good + good, "line 2: NDB 01001 appears twice"},
  };
  for (const auto& [text, message] : cases) {
    try {
      pt::parse_abbrev(text);
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted: " << message;
    } catch (const pt::InputError& e) {
      EXPECT_STREQ(e.what(), message.c_str());
    }
  }
}

TEST(ParseFoodList, ReadsNdbAndNineNamesWithOrWithoutComment) {
  // The second food has no comment field although the header announces one, so the comment must be
  // optional line by line.
  const std::string text = food_list_header() + "\tcomment\n" + food_line("09003", "Apple") +
                           "\traw\n" + food_line("09252", "Pear") + "\n";
  std::vector<pt::Food> foods = pt::parse_food_list(text);
  // ASSERT stops the test here on a wrong count, since the lines below index the vector unchecked.
  ASSERT_EQ(foods.size(), 2u);
  EXPECT_EQ(foods[0].ndb, "09003");
  EXPECT_EQ(foods[0].names[0], "Apple pl_PL");
  EXPECT_EQ(foods[1].names[8], "Pear uk_UA");
}

TEST(ParseFoodList, RejectsNamesTheTablesCannotHold) {
  const std::string header = food_list_header() + "\n";
  const std::string apple = food_line("09003", "Apple") + "\n";
  // Gives the second food another Polish name. The line opens with "09252" and a tab at index 5,
  // so a search from index 6 finds the tab after the Polish name, and the other eight names are
  // kept.
  auto with_pl_name = [](const std::string& name) {
    std::string line = food_line("09252", "Pear");
    return "09252\t" + name + line.substr(line.find('\t', 6));
  };
  const std::string cyrillic_34 = [] {
    std::string s;
    for (int i = 0; i < 34; ++i) s += "ж";
    return s;
  }();
  const std::pair<std::string, std::string> cases[] = {
      {"ndb\tpl_PL\n" + apple, "line 1: the header must be"},
      {header + "09003\tApple\n", "line 2: expected an NDB number and 9 names"},
      {header + food_line("9003", "Apple") + "\n", "line 2: \"9003\" is not an NDB number"},
      {header + apple + food_line("09003", "Pear") + "\n", "line 3: NDB 09003 is already on line 2"},
      {header + apple + with_pl_name(""), "line 3: empty pl_PL name"},
      {header + apple + with_pl_name(" Pear"), "line 3: pl_PL name \" Pear\" has blanks at an end"},
      {header + apple + with_pl_name("Pear "), "line 3: pl_PL name \"Pear \" has blanks at an end"},
      {header + apple + with_pl_name("Pear;raw"), "line 3: pl_PL name \"Pear;raw\" holds \";\""},
      {header + apple + with_pl_name("Pear\xC3"), "is not UTF-8"},
      {header + apple + with_pl_name(cyrillic_34 + "ж"), "is longer than 34 characters"},
      {header + apple + with_pl_name("Apple pl_PL"), "line 3: pl_PL name \"Apple pl_PL\" is already on line 2"},
  };
  for (const auto& [text, message] : cases) {
    try {
      pt::parse_food_list(text);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const pt::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
          << e.what() << "\n  expected: " << message;
    }
  }
  // 34 code points fit although they take 68 bytes.
  EXPECT_NO_THROW(pt::parse_food_list(header + apple + with_pl_name(cyrillic_34)));
}

// The list is valid by itself; the missing record can only surface in make_tables, where foods and
// records are first brought together.
TEST(MakeTables, RefusesAFoodWithoutAUsdaRecord) {
  std::vector<pt::Food> foods = pt::parse_food_list(food_list_header() + "\n" + food_line("99999", "Ghost") + "\n");
  EXPECT_THROW(pt::make_tables(foods, pt::Records{}), pt::InputError);
}

// --- Alphabetical order ----------------------------------------------------

std::size_t language(std::string_view code) {
  // An unlisted code would give kLanguageCount, one past the last valid index, so pass only codes
  // from kLanguages.
  return std::find(pt::kLanguages.begin(), pt::kLanguages.end(), code) - pt::kLanguages.begin();
}

TEST(NameLess, FollowsTheAlphabetOfEachLanguage) {
  struct Case {
    const char* language;
    const char* first;
    const char* second;
  };
  // Pairs in the order a reader of the language expects.
  const Case cases[] = {
      {"pl_PL", "Lubczyk", "Łosoś"},       // ł is a letter after l
      {"pl_PL", "Czosnek", "Ćwikła"},      // ć after every c
      {"pl_PL", "Źrebię", "Żelki"},        // z < ź < ż
      {"pl_PL", "ananas", "Banan"},        // letter case does not count
      {"pl_PL", "Ser brie", "Serek"},      // a word ends before letters go on
      {"pl_PL", "Mleko 2%", "Mleko odtłuszczone"},
      {"de_DE", "Äpfel", "Apfelsaft"},     // ä sorts as a
      {"de_DE", "Rührei", "Rum"},
      {"de_DE", "Weißbrot", "Weizen"},     // ß sorts as ss
      {"fr_FR", "Épinards", "Escalope"},
      {"it_IT", "Olio di colza", "Olio d'oliva"},  // the apostrophe does not count
      {"es_ES", "Nuez", "Ñame"},           // ñ is a letter after n
      {"uk_UA", "Аґрус", "Адвокат"},       // ґ after г, before д
      {"uk_UA", "Еклер", "Єдиний"},        // є after е
      {"uk_UA", "інжир", "йогурт"},        // и < і < ї < й
      {"uk_UA", "їжа", "йогурт"},
      {"uk_UA", "кава", "Лимон"},
      {"uk_UA", "Мед", "М'ясо"},
      {"pl_PL", "Ser", "ser"},             // equal but for case: the raw text decides
  };
  // Each pair is tried both ways round, so a comparison that calls both orders true, or treats the
  // two names as equal, fails.
  for (const Case& c : cases) {
    std::size_t lang = language(c.language);
    EXPECT_TRUE(pt::name_less(lang, c.first, c.second)) << c.language << ": " << c.first << " < " << c.second;
    EXPECT_FALSE(pt::name_less(lang, c.second, c.first)) << c.language << ": " << c.second << " < " << c.first;
  }
  // No name may come before itself: sorting needs a strict order.
  EXPECT_FALSE(pt::name_less(language("pl_PL"), "Łosoś", "Łosoś"));
  // Outside Polish, ł is just an l.
  EXPECT_TRUE(pt::name_less(language("de_DE"), "Łosoś", "Lubczyk"));
}

// --- The committed tables ------------------------------------------------------

class CommittedTables : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the first test of the fixture. texts_ takes the kLanguages
  // order, so one index serves for a table, its file name and a food's names.
  static void SetUpTestSuite() {
    foods_ = pt::parse_food_list(pt::read_file(kFoodList));
    for (std::size_t lang = 0; lang < pt::kLanguageCount; ++lang)
      texts_[lang] = pt::read_file(kTablesDir / pt::table_file_name(lang));
  }

  // name -> the five value fields, for one table.
  static std::map<std::string, std::string> values_by_name(std::size_t lang) {
    // A repeated name would overwrite the earlier entry unnoticed; the test for unique names is
    // what rules that out.
    std::map<std::string, std::string> values;
    for (const std::string& line : lines_of(texts_[lang])) {
      std::size_t semicolon = line.find(';');
      values[line.substr(0, semicolon)] = line.substr(semicolon + 1);
    }
    return values;
  }

  // Static because GoogleTest creates a new fixture object for each test, while the loaded data
  // has to outlast them.
  static inline std::vector<pt::Food> foods_;
  static inline std::array<std::string, pt::kLanguageCount> texts_;
};

TEST_F(CommittedTables, EveryLineIsAProductTableRow) {
  for (std::size_t lang = 0; lang < pt::kLanguageCount; ++lang) {
    SCOPED_TRACE(pt::table_file_name(lang));
    const std::string& text = texts_[lang];
    // ASSERT, because text.back() below needs at least one character.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    for (const std::string& line : lines_of(text)) {
      std::vector<std::string> fields = fields_of(line, ';');
      ASSERT_EQ(fields.size(), 6u) << line;
      const std::string& name = fields[0];
      EXPECT_FALSE(name.empty()) << line;
      EXPECT_TRUE(name.front() != ' ' && name.back() != ' ') << line;
      EXPECT_LE(code_points(name), pt::kMaxNameLength) << line;
      for (std::size_t i = 1; i < fields.size(); ++i) EXPECT_TRUE(is_table_value(fields[i])) << line;
    }
  }
}

// As many lines as foods, no name twice and every food's name present: together these mean the
// table holds exactly the foods of the list.
TEST_F(CommittedTables, HoldTheSameFoodsUnderUniqueNames) {
  for (std::size_t lang = 0; lang < pt::kLanguageCount; ++lang) {
    SCOPED_TRACE(pt::table_file_name(lang));
    std::vector<std::string> lines = lines_of(texts_[lang]);
    EXPECT_EQ(lines.size(), foods_.size());
    std::set<std::string> names;
    for (const std::string& line : lines) EXPECT_TRUE(names.insert(line.substr(0, line.find(';'))).second) << line;
    for (const pt::Food& food : foods_) EXPECT_TRUE(names.count(food.names[lang])) << food.names[lang];
  }
}

TEST_F(CommittedTables, GiveEachFoodTheSameValuesInEveryLanguage) {
  std::array<std::map<std::string, std::string>, pt::kLanguageCount> values;
  for (std::size_t lang = 0; lang < pt::kLanguageCount; ++lang) values[lang] = values_by_name(lang);
  for (const pt::Food& food : foods_) {
    // operator[] gives an empty string for a name the table lacks, which differs from real Polish
    // values. The reference stays valid because the inner loop inserts only into the other
    // languages' maps.
    const std::string& polish = values[0][food.names[0]];
    for (std::size_t lang = 1; lang < pt::kLanguageCount; ++lang)
      EXPECT_EQ(values[lang][food.names[lang]], polish) << food.ndb << " " << pt::kLanguages[lang];
  }
}

TEST_F(CommittedTables, AreWhatTheGeneratorMakesFromTheSources) {
  char stamp[24];
  // The clock's tick count makes the folder name differ from run to run; to_chars keeps digit
  // grouping from the locale out of it.
  auto [end, ec] = std::to_chars(stamp, stamp + sizeof stamp,
                                 std::chrono::steady_clock::now().time_since_epoch().count());
  const fs::path dir = fs::temp_directory_path() / ("product-tables-" + std::string(stamp, end));
  pt::write_tables(dir, pt::make_tables(foods_, pt::parse_abbrev(pt::read_file(kAbbrev))));
  // Comparing inside EXPECT_TRUE makes a mismatch print the file name instead of two whole tables.
  // EXPECT also lets the loop finish, so the folder is still removed afterwards.
  for (std::size_t lang = 0; lang < pt::kLanguageCount; ++lang)
    EXPECT_TRUE(pt::read_file(dir / pt::table_file_name(lang)) == texts_[lang])
        << pt::table_file_name(lang) << " differs from a fresh run of make_product_tables";
  fs::remove_all(dir);
}

}  // namespace

// Builds the program's nine product tables from the food list and the USDA
// SR21 abbreviated file.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace product_tables {

// Display-language codes of the tables, in the order of the food list's name columns.
inline constexpr std::array<std::string_view, 9> kLanguages{
    "pl_PL", "en_US", "en_UK", "de_DE", "it_IT", "fr_FR", "es_ES", "pt_BR", "uk_UA"};
inline constexpr std::size_t kLanguageCount = kLanguages.size();

// The name label shows this many characters (code points).
inline constexpr std::size_t kMaxNameLength = 34;

// A fault in one of the input files; the message names the line.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Food {
  std::string ndb;
  std::array<std::string, kLanguageCount> names;
};

// One USDA food, per 100 g. Values are kept in thousandths of their unit so
// that available carbohydrate can be derived without binary rounding; empty
// where USDA gives no value.
struct Record {
  std::optional<long long> kcal, protein, fat, carbohydrate, fibre;
};

using Records = std::map<std::string, Record, std::less<>>;

// The food list: a header line, then ndb and nine names per line, tab-separated,
// optionally followed by a comment.
std::vector<Food> parse_food_list(std::string_view text);

// ABBREV.txt, keyed by NDB number.
Records parse_abbrev(std::string_view text);

// A value as the table writes it: rounded to one decimal, decimal comma,
// no trailing ",0"; "b.d" when there is none.
std::string format_value(std::optional<long long> thousandths);

// Carbohydrate by difference minus total dietary fibre, never below 0.
std::optional<long long> available_carbohydrate(const Record& r);

// One table row: name;kcal;protein;fat;carbohydrates;fibre (no line end).
std::string format_row(std::string_view name, const Record& r);

// Alphabetical order of names in language kLanguages[lang]: letters compared
// without case, accents ignored except where the language's alphabet has the
// letter of its own (Polish ą … ż, Spanish ñ, Ukrainian Cyrillic order);
// spaces and hyphens before letters, apostrophes ignored; the raw text breaks ties.
bool name_less(std::size_t lang, std::string_view a, std::string_view b);

// The nine tables' contents, in kLanguages order, each sorted by name_less.
std::array<std::string, kLanguageCount> make_tables(const std::vector<Food>& foods,
                                                    const Records& records);

// "product_<code>.csv".
std::string table_file_name(std::size_t lang);

std::string read_file(const std::filesystem::path& path);

// Writes the tables into dir (created when missing).
void write_tables(const std::filesystem::path& dir,
                  const std::array<std::string, kLanguageCount>& tables);

}  // namespace product_tables

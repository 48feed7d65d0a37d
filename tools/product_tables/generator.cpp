/*
 * Turns a tab-separated food list and a "^"-separated USDA file into one sorted,
 * semicolon-separated product table per language. The two parsers check their text and throw
 * InputError with a line number at the first fault. make_tables then joins foods to records by NDB
 * number, orders the names by collation keys and formats the rows; write_tables puts the result on
 * disk. Amounts travel as whole thousandths until format_value rounds them, so the subtraction of
 * fibre is exact.
 */
#include "generator.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numeric>
#include <span>
#include <system_error>

namespace product_tables {

namespace {

std::string number_text(std::size_t n) {
  // The longest 64-bit number has 20 digits, so 24 characters suffice. to_chars writes no
  // terminating zero, hence the string is built up to end.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, end);
}

std::string at_line(std::size_t line, std::string_view what) {
  return "line " + number_text(line) + ": " + std::string(what);
}

// Splits into lines on "\n", dropping a "\r" before it; a final line end adds no line.
std::vector<std::string_view> split_lines(std::string_view text) {
  // The results are views into the caller's text, which must outlive them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // Without a further "\n" end is npos and substr takes the rest, so an unfinished last line
    // still counts. "a\r\n\nb" gives "a", an empty line and "b"; the empty line is kept so that
    // line numbers stay right.
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Empty fields are kept: "a^^b" gives three fields, and empty text gives one empty field, where
// split_lines would give none. The views point into the text passed in.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  while (true) {
    std::size_t end = text.find(separator);
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

// The number stays text throughout, so leading zeros count when foods and records are matched.
bool is_ndb(std::string_view s) {
  return s.size() == 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// U+FFFD can also occur properly in a text, so the well_formed flag, not this value, tells whether
// the input was broken.
constexpr char32_t kInvalid = 0xFFFD;

// Decodes the code point at s[i] and advances i; an ill-formed sequence
// yields kInvalid, clears *well_formed and advances one byte.
char32_t next_code_point(std::string_view s, std::size_t& i, bool* well_formed = nullptr) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  auto ill_formed = [&] {
    if (well_formed) *well_formed = false;
    // Advancing by one byte guarantees progress, and a good character right behind a broken lead
    // byte is still read.
    ++i;
    return kInvalid;
  };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // Refuses a continuation byte in lead position, leads above 0xF4, and a sequence whose last
  // byte, at i + extra, would lie past the end.
  if (extra == 0 || lead > 0xF4 || i + extra >= s.size()) return ill_formed();
  // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. For "Ł", bytes C5 81, it leaves 5, and the loop makes (5 << 6) | 1 = 0x141.
  char32_t cp = lead & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return ill_formed();
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as C0 80 for zero, which is below 0x80, as well as surrogates and
  // anything past the end of Unicode.
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ill_formed();
  i += extra + 1;
  return cp;
}

// Code points of well-formed UTF-8, or nothing.
std::optional<std::u32string> decode(std::string_view s) {
  std::u32string out;
  bool well_formed = true;
  for (std::size_t i = 0; i < s.size();) out.push_back(next_code_point(s, i, &well_formed));
  if (!well_formed) return std::nullopt;
  return out;
}

// "12.34" as thousandths; empty text is no value.
std::optional<long long> parse_fixed(std::string_view text, std::size_t line) {
  if (text.empty()) return std::nullopt;
  // Without a point find gives npos and whole is the entire text; has_point below rests on that
  // difference in size.
  std::string_view whole = text.substr(0, text.find('.'));
  std::string_view fraction =
      whole.size() < text.size() ? text.substr(whole.size() + 1) : std::string_view{};
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  bool has_point = whole.size() < text.size();
  // digits() accepts empty text, so ".5" and "5." need their own tests. A sign is no digit, so
  // negative values are refused. Twelve whole digits times 1000 still fit in a long long.
  if (whole.empty() || !digits(whole) || !digits(fraction) || fraction.size() > 3 ||
      (has_point && fraction.empty()) || whole.size() > 12)
    throw InputError(at_line(line, "\"" + std::string(text) + "\" is not a value"));
  long long units = 0, thousandths = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), units);
  if (!fraction.empty()) {
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), thousandths);
    // Pads the fraction to three places: in "12.3" the 3 becomes 300, and the result is 12300.
    for (std::size_t k = fraction.size(); k < 3; ++k) thousandths *= 10;
  }
  return units * 1000 + thousandths;
}

// --- Collation -------------------------------------------------------------

// Primary weights, in the order a reader expects: word separators, then other
// punctuation, digits, Latin letters, Ukrainian letters, anything else.
constexpr std::uint32_t kSeparatorWeight = 1;
// The bases lie far enough apart that groups cannot overlap: ASCII punctuation ends by 0x8F,
// digits at 0x109, Latin letters at 0x266, the Ukrainian alphabet at 0x420. Moving a base or
// adding ranks has to keep these gaps.
constexpr std::uint32_t kPunctuationBase = 0x10;
constexpr std::uint32_t kDigitBase = 0x100;
constexpr std::uint32_t kLatinBase = 0x200;
constexpr std::uint32_t kCyrillicBase = 0x400;
constexpr std::uint32_t kOtherCyrillicBase = 0x500;
constexpr std::uint32_t kOtherBase = 0x10000;

// Both ends are included. A base of two letters, as for "æ", yields two weights.
struct LatinRange {
  char32_t first, last;
  const char* base;
};

// Latin-1 and Latin Extended-A letters folded to their unaccented lower-case base.
constexpr LatinRange kLatinFold[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},  {0xC7, 0xC7, "c"},   {0xC8, 0xCB, "e"},
    {0xCC, 0xCF, "i"},   {0xD0, 0xD0, "d"},   {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},
    {0xD8, 0xD8, "o"},   {0xD9, 0xDC, "u"},   {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"},
    {0xDF, 0xDF, "ss"},  {0xE0, 0xE5, "a"},   {0xE6, 0xE6, "ae"},  {0xE7, 0xE7, "c"},
    {0xE8, 0xEB, "e"},   {0xEC, 0xEF, "i"},   {0xF0, 0xF0, "d"},   {0xF1, 0xF1, "n"},
    {0xF2, 0xF6, "o"},   {0xF8, 0xF8, "o"},   {0xF9, 0xFC, "u"},   {0xFD, 0xFD, "y"},
    {0xFE, 0xFE, "th"},  {0xFF, 0xFF, "y"},   {0x100, 0x105, "a"}, {0x106, 0x10D, "c"},
    {0x10E, 0x111, "d"}, {0x112, 0x11B, "e"}, {0x11C, 0x123, "g"}, {0x124, 0x127, "h"},
    {0x128, 0x131, "i"}, {0x132, 0x133, "ij"}, {0x134, 0x135, "j"}, {0x136, 0x138, "k"},
    {0x139, 0x142, "l"}, {0x143, 0x14B, "n"}, {0x14C, 0x151, "o"}, {0x152, 0x153, "oe"},
    {0x154, 0x159, "r"}, {0x15A, 0x161, "s"}, {0x162, 0x167, "t"}, {0x168, 0x173, "u"},
    {0x174, 0x175, "w"}, {0x176, 0x178, "y"}, {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"},
};

// A letter that the language's alphabet places after its base letter.
struct OwnLetter {
  char32_t upper, lower;
  char base;
  std::uint32_t rank;  // 1 right after the base, 2 after that
};

// "ź" has rank 1 and "ż" rank 2, which gives z, ź, ż the weights 0x264, 0x265, 0x266.
constexpr OwnLetter kPolishLetters[] = {
    {0x104, 0x105, 'a', 1}, {0x106, 0x107, 'c', 1}, {0x118, 0x119, 'e', 1},
    {0x141, 0x142, 'l', 1}, {0x143, 0x144, 'n', 1}, {0xD3, 0xF3, 'o', 1},
    {0x15A, 0x15B, 's', 1}, {0x179, 0x17A, 'z', 1}, {0x17B, 0x17C, 'z', 2},
};
constexpr OwnLetter kSpanishLetters[] = {{0xD1, 0xF1, 'n', 1}};

// For the other languages the span is empty, so their accented letters all fall to kLatinFold and
// weigh the same as the base letter.
std::span<const OwnLetter> own_letters(std::size_t lang) {
  if (kLanguages[lang] == "pl_PL") return kPolishLetters;
  if (kLanguages[lang] == "es_ES") return kSpanishLetters;
  return {};
}

// The position in this string is the weight, so "ґ" at 4 sorts right after "г" at 3. It holds
// small letters only; cyrillic_lower must run before the search.
constexpr std::u32string_view kUkrainianAlphabet =
    U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя";

char32_t cyrillic_lower(char32_t c) {
  // The basic capitals lie 0x20 below their small letters, those from U+0400 to U+040F lie 0x50
  // below, and "Ґ" is directly before "ґ". Other characters come back unchanged.
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x490) return 0x491;
  return c;
}

std::uint32_t latin_weight(char base, std::uint32_t rank) {
  // Four places per letter leave room for the ranks: a is 0x200, ą 0x201, and b follows at 0x204.
  return kLatinBase + static_cast<std::uint32_t>(base - 'a') * 4 + rank;
}

// Appends no weight, one or two for a character. Accents and case vanish here, so different names
// can get equal keys; name_less settles those.
void append_weights(std::size_t lang, char32_t c, std::vector<std::uint32_t>& key) {
  if (c == '\'' || c == 0x2019 || c == 0x02BC) return;  // apostrophes do not count
  if (c == ' ' || c == '-' || c == 0xA0) {
    key.push_back(kSeparatorWeight);
    return;
  }
  if (c >= '0' && c <= '9') {
    key.push_back(kDigitBase + (c - '0'));
    return;
  }
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') {
    key.push_back(latin_weight(static_cast<char>(c), 0));
    return;
  }
  if (c < 0x80) {
    key.push_back(kPunctuationBase + c);
    return;
  }
  // This has to come before the general fold, whose ranges also contain these letters: Polish "ó"
  // would otherwise weigh the same as "o".
  for (const OwnLetter& letter : own_letters(lang)) {
    if (c == letter.upper || c == letter.lower) {
      key.push_back(latin_weight(letter.base, letter.rank));
      return;
    }
  }
  for (const LatinRange& range : kLatinFold) {
    if (c >= range.first && c <= range.last) {
      for (const char* p = range.base; *p; ++p) key.push_back(latin_weight(*p, 0));
      return;
    }
  }
  if (c >= 0x400 && c <= 0x4FF) {
    char32_t lower = cyrillic_lower(c);
    std::size_t index = kUkrainianAlphabet.find(lower);
    // Cyrillic letters outside the Ukrainian alphabet follow it in code-point order: "ы", U+044B,
    // gets 0x54B, after "я" at 0x420.
    key.push_back(index != std::u32string_view::npos
                      ? kCyrillicBase + static_cast<std::uint32_t>(index)
                      : kOtherCyrillicBase + (lower - 0x400));
    return;
  }
  key.push_back(kOtherBase + c);
}

std::vector<std::uint32_t> collation_key(std::size_t lang, std::string_view name) {
  std::vector<std::uint32_t> key;
  // Broken bytes are not reported here but weigh as kInvalid; names from parse_food_list have
  // already passed check_name.
  for (std::size_t i = 0; i < name.size();) append_weights(lang, next_code_point(name, i), key);
  return key;
}

// --- Food list checks ------------------------------------------------------

void check_name(std::string_view name, std::string_view language, std::size_t line) {
  // Always throws, so the lines after a call can rely on the condition, for instance when
  // code_points is dereferenced.
  auto fault = [&](std::string_view what) {
    throw InputError(at_line(line, std::string(language) + " name \"" + std::string(name) +
                                       "\" " + std::string(what)));
  };
  // Has to come first, since front() and back() need at least one character.
  if (name.empty()) throw InputError(at_line(line, "empty " + std::string(language) + " name"));
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(name.front()) || blank(name.back())) fault("has blanks at an end");
  // format_row joins columns with ";" and does no quoting, so such a name would shift the columns
  // behind it.
  if (name.find(';') != std::string_view::npos) fault("holds \";\"");
  std::optional<std::u32string> code_points = decode(name);
  if (!code_points) fault("is not UTF-8");
  if (std::any_of(code_points->begin(), code_points->end(),
                  [](char32_t c) { return c < 0x20 || c == 0x7F; }))
    fault("holds a control character");
  // Counts code points, not bytes: "żurek" is 5 long although it takes 6 bytes.
  if (code_points->size() > kMaxNameLength)
    fault("is longer than " + number_text(kMaxNameLength) + " characters");
}

std::string food_list_header(bool with_comment) {
  std::string header = "ndb";
  for (std::string_view language : kLanguages) header += "\t" + std::string(language);
  if (with_comment) header += "\tcomment";
  return header;
}

}  // namespace

std::vector<Food> parse_food_list(std::string_view text) {
  std::vector<std::string_view> lines = split_lines(text);
  if (lines.empty() || (lines[0] != food_list_header(false) && lines[0] != food_list_header(true)))
    throw InputError(at_line(1, "the header must be \"" + food_list_header(true) +
                                    "\" (the comment column is optional)"));
  // The comment column is then allowed but not required in each row, and its content is ignored.
  bool with_comment = lines[0] == food_list_header(true);

  std::vector<Food> foods;
  // These maps remember the line of first use for the duplicate messages. Their keys are views
  // into text, which is enough because they end with this call.
  std::map<std::string_view, std::size_t> ndb_lines;
  std::array<std::map<std::string_view, std::size_t>, kLanguageCount> name_lines;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::size_t line = i + 1;
    std::vector<std::string_view> fields = split(lines[i], '\t');
    if (fields.size() != 1 + kLanguageCount && !(with_comment && fields.size() == 2 + kLanguageCount))
      throw InputError(at_line(line, "expected an NDB number and " + number_text(kLanguageCount) +
                                         " names separated by tabs"));
    if (!is_ndb(fields[0]))
      throw InputError(at_line(line, "\"" + std::string(fields[0]) + "\" is not an NDB number"));
    // emplace leaves an existing entry alone, so on a duplicate it->second is still the earlier
    // line.
    if (auto [it, fresh] = ndb_lines.emplace(fields[0], line); !fresh)
      throw InputError(at_line(line, "NDB " + std::string(fields[0]) + " is already on line " +
                                         number_text(it->second)));
    Food food{std::string(fields[0]), {}};
    for (std::size_t lang = 0; lang < kLanguageCount; ++lang) {
      std::string_view name = fields[1 + lang];
      check_name(name, kLanguages[lang], line);
      // Names must be unique within a language, compared byte by byte; two languages may share a
      // name.
      if (auto [it, fresh] = name_lines[lang].emplace(name, line); !fresh)
        throw InputError(at_line(line, std::string(kLanguages[lang]) + " name \"" +
                                           std::string(name) + "\" is already on line " +
                                           number_text(it->second)));
      food.names[lang] = std::string(name);
    }
    foods.push_back(std::move(food));
  }
  return foods;
}

Records parse_abbrev(std::string_view text) {
  Records records;
  std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t line = i + 1;
    std::vector<std::string_view> fields = split(lines[i], '^');
    // An empty line splits into one empty field and is refused here too. Fields beyond the ninth
    // are ignored.
    if (fields.size() < 9) throw InputError(at_line(line, "fewer than 9 fields"));
    std::string_view ndb = fields[0];
    // Strips the text quotes, "~01001~" to "01001". The size test keeps a lone "~", which is both
    // front and back, from making size - 2 wrap around.
    if (ndb.size() >= 2 && ndb.front() == '~' && ndb.back() == '~') ndb = ndb.substr(1, ndb.size() - 2);
    if (!is_ndb(ndb))
      throw InputError(at_line(line, "\"" + std::string(fields[0]) + "\" is not an NDB number"));
    // Fields 4, 5, 6, 8 and 9: energy, protein, total lipid, carbohydrate by difference, fibre.
    Record record{parse_fixed(fields[3], line), parse_fixed(fields[4], line),
                  parse_fixed(fields[5], line), parse_fixed(fields[7], line),
                  parse_fixed(fields[8], line)};
    if (!records.emplace(std::string(ndb), record).second)
      throw InputError(at_line(line, "NDB " + std::string(ndb) + " appears twice"));
  }
  return records;
}

// Gives at most one decimal, with a comma: 12340 is 12.34 and becomes "12,3". A missing value
// becomes "b.d", which keeps it apart from a true zero.
std::string format_value(std::optional<long long> thousandths) {
  if (!thousandths) return "b.d";
  // Exact thousandths become the double nearest the decimal USDA wrote (or that
  // the subtraction gave), so the rounding is that of the figure itself.
  double value = static_cast<double>(*thousandths) / 1000.0;
  char buf[64];
  // to_chars ignores the locale and rounds the exact double: the one nearest 0.35 lies just below
  // it, so 350 gives "0.3".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  std::string text(buf, end);
  // Runs after the rounding, so 12.04 also ends as "12".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::optional<long long> available_carbohydrate(const Record& r) {
  // One unknown part makes the difference unknown; counting missing fibre as zero would overstate
  // the result.
  if (!r.carbohydrate || !r.fibre) return std::nullopt;
  // Measured figures can cross: 3.1 of carbohydrate and 3.4 of fibre give 0, not a negative
  // amount.
  return std::max(0LL, *r.carbohydrate - *r.fibre);
}

// The order of the values is the column order of the table. With 13.81 of carbohydrate and 2.4 of
// fibre, the fourth value is 11.41, written as "11,4".
std::string format_row(std::string_view name, const Record& r) {
  std::string row(name);
  for (std::optional<long long> value :
       {r.kcal, r.protein, r.fat, available_carbohydrate(r), r.fibre})
    row += ";" + format_value(value);
  return row;
}

bool name_less(std::size_t lang, std::string_view a, std::string_view b) {
  std::vector<std::uint32_t> key_a = collation_key(lang, a), key_b = collation_key(lang, b);
  // Keys compare weight by weight, and a name that is the beginning of another comes first.
  if (key_a != key_b) return key_a < key_b;
  // "Ala" and "ala" have equal keys. The byte order decides between them, so the result does not
  // depend on std::sort, which may swap equals.
  return a < b;
}

std::array<std::string, kLanguageCount> make_tables(const std::vector<Food>& foods,
                                                    const Records& records) {
  // Runs parallel to foods, index by index. The pointers lead into records, which stays unchanged
  // during the call. An unknown number throws before a table is begun.
  std::vector<const Record*> food_records;
  for (const Food& food : foods) {
    auto it = records.find(food.ndb);
    if (it == records.end())
      throw InputError("food " + food.ndb + " (" + food.names[0] +
                       "): no such NDB number in the USDA file");
    food_records.push_back(&it->second);
  }
  std::array<std::string, kLanguageCount> tables;
  for (std::size_t lang = 0; lang < kLanguageCount; ++lang) {
    // Sorting indices instead of foods keeps each food paired with its record and lets every
    // language start from the same list.
    std::vector<std::size_t> order(foods.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return name_less(lang, foods[x].names[lang], foods[y].names[lang]);
    });
    for (std::size_t i : order) tables[lang] += format_row(foods[i].names[lang], *food_records[i]) + "\n";
  }
  return tables;
}

std::string table_file_name(std::size_t lang) {
  return "product_" + std::string(kLanguages[lang]) + ".csv";
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode passes the bytes on unchanged; split_lines deals with "\r\n".
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Reaching the end of the file does not set bad(), so this catches a read error that cut the
  // text short.
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return text;
}

void write_tables(const std::filesystem::path& dir,
                  const std::array<std::string, kLanguageCount>& tables) {
  std::error_code ec;
  // A folder that already exists is no error. The error_code form lets the exception below name
  // the folder.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
  for (std::size_t lang = 0; lang < kLanguageCount; ++lang) {
    std::filesystem::path path = dir / table_file_name(lang);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(tables[lang].data(), static_cast<std::streamsize>(tables[lang].size()));
    // Closing flushes the buffer, so a full disk may show up only now; the stream has to be tested
    // after it. Tables written before a failure stay on disk.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace product_tables

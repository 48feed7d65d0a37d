// make_product_tables <foods.tsv> <ABBREV.txt> <out dir>
// Writes the nine product tables from the food list and the USDA file.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "generator.h"

namespace {

void say(std::FILE* stream, const std::string& text) { std::fputs(text.c_str(), stream); }

// std::to_chars ignores the locale and writes no terminator, so the string is built from the pair
// of pointers; 24 characters hold the 20 digits of the largest 64-bit value.
std::string number_text(std::size_t n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, end);
}

}  // namespace

int main(int argc, char** argv) {
  namespace pt = product_tables;
  if (argc != 4) {
    say(stderr, "usage: make_product_tables <foods.tsv> <ABBREV.txt> <out dir>\n");
    return 2;
  }
  const std::filesystem::path foods_path = argv[1], abbrev_path = argv[2], out_dir = argv[3];
  // An InputError names a line but not its file, so this tracks the input being worked on; it
  // stands outside the try block for the handler to read.
  std::filesystem::path current;
  try {
    current = foods_path;
    std::vector<pt::Food> foods = pt::parse_food_list(pt::read_file(foods_path));
    current = abbrev_path;
    pt::Records records = pt::parse_abbrev(pt::read_file(abbrev_path));
    // make_tables also throws InputError, for a food without a USDA record, and that is reported
    // against the food list.
    current = foods_path;
    std::array<std::string, pt::kLanguageCount> tables = pt::make_tables(foods, records);
    current.clear();
    pt::write_tables(out_dir, tables);
    say(stdout, "wrote " + number_text(tables.size()) + " tables of " + number_text(foods.size()) +
                    " products to " + out_dir.string() + "\n");
    return 0;
  } catch (const pt::InputError& e) {
    say(stderr, "make_product_tables: " + current.string() + ": " + e.what() + "\n");
  } catch (const std::exception& e) {
    say(stderr, std::string("make_product_tables: ") + e.what() + "\n");
  }
  // Both handlers end here: 1 is a failed run, 2 a wrong call.
  return 1;
}

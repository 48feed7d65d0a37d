#pragma once
// The product table as text, without a display.
//
// Every function takes the whole text of the product table as it was read (UTF-8, see
// read_product_table) and works on it afresh: nothing is cached.
// A line of the table ends with LF, CRLF or CR; a text that ends with a line end has no empty
// line after it. Nothing here depends on the locale.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Main/Files/text_format.h"

// ---------------------------------------------------------------------------------------------
// Reading and lines

// The whole product table file, or nothing when it cannot be read or is not valid UTF-8
// (the builder then stops, a sort or search ends).
// The text is returned as stored: a byte-order mark is kept (it becomes part of the first name).
std::optional<std::string> read_product_table(const std::string& path);

// The lines of the text without their line ends (LF, CRLF or CR).
std::vector<std::string> split_lines(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Product list in table order and the completion list

// The names of the product list in table order: of each line the text before its first ";"
// (the whole line when it has none), trimmed; a line for which that leaves nothing is skipped.
std::vector<std::string> table_order_names(const std::string& table_text);

// The entries of the search entry's completion list, one per line, blank lines included:
// the line with its last five ";"-separated fields taken off, then trimmed. A line with fewer
// than five ";", or whose last field is empty (no character after its last ";"), keeps the
// whole line (trimmed). Middle fields may be empty: "a;;;;;5" gives "a".
std::vector<std::string> completion_entries(const std::string& table_text);

// ---------------------------------------------------------------------------------------------
// Sort orders

// The six sort toggles in the order A-Z, Kcal, Białko, Tłuszcz, Węgl-any, Błonnik.
enum class SortKey { AZ, Kcal, Bialko, Tluszcz, Wegle, Blonnik };

inline constexpr std::array<SortKey, 6> kSortKeys = {SortKey::AZ,      SortKey::Kcal,
                                                     SortKey::Bialko,  SortKey::Tluszcz,
                                                     SortKey::Wegle,   SortKey::Blonnik};

// The toggle's user data: 1 for A-Z to 6 for Błonnik.
int toggle_user_data(SortKey key);

// The standard-output line of a toggle change, without a line end: "Button 3 was turned on".
std::string toggle_change_line(SortKey key, bool on);

// The names that the product list shows after the toggle's sort, in the order of a selection
// sort, ties included:
// - each line has its "," turned into "." and then every "." directly followed by a blank
//   turned back into ",";
// - the last five ";"-fields are the values, the rest the name; a line with fewer than five ";"
//   has the whole line as its name and as each of its five values;
// - a value reads as parse_decimal after the rewriting, anything else counts as 0;
// - A-Z compares the rewritten names byte by byte (UTF-8 byte order is code-point order,
//   a prefix first); the other keys put a greater value first;
// - the name shown is the rewritten name up to its first ";", with every "." shown as ",",
//   trimmed; a blank line gives an empty name, which is listed.
std::vector<std::string> sorted_names(const std::string& table_text, SortKey key);

// ---------------------------------------------------------------------------------------------
// Search and pending product

// The text the search looks for: the entry's text, or the placeholder when the entry is empty,
// with every "," replaced by ".". This is the text kept in `text` and given to find_product_row.
std::string search_text_from_entry(const std::string& entry_text, const std::string& placeholder);

// The first line (in table order) that begins with search_text directly followed by ";".
// The comparison is literal and exact (case counts, nothing trimmed, no character has a special
// meaning) except that a "." of search_text also matches a "," of the line; a "," of
// search_text matches only ",". The result is that line without its line end and with every ","
// replaced by "." (the new `temporary_product`); nothing when no line matches.
std::optional<std::string> find_product_row(const std::string& table_text,
                                            const std::string& search_text);

// A pending product split into its name and the texts of its five values.
struct PendingProduct {
    std::string name;
    std::array<std::string, 5> values;  // kcal, białko, tłuszcz, węglowodany, błonnik
};

// Splits `temporary_product`: the last five ";"-separated fields are the values (they may be
// empty), everything before them the name (it may hold ";"). With fewer than five ";" the name
// and each of the five values are the whole text.
PendingProduct split_pending_product(const std::string& temporary_product);

// ---------------------------------------------------------------------------------------------
// Preview values

// The preview values of a mass: for each value text that parse_decimal reads as v, the text of
// (mass / 100.0) × v rounded as in format_one_decimal; "b.d" for a text that is not a number
// (or a product that is not finite).
std::array<std::string, 5> scaled_values(int mass, const std::array<std::string, 5>& values);

// `temporary_compontent`: the mass as a whole number and the five scaled values, joined by ";".
// component_text(150, {"52","0.3","0.2","13.8","2.4"}) == "150;78.0;0.4;0.3;20.7;3.6".
std::string component_text(int mass, const std::array<std::string, 5>& values);

#pragma once
// Meal records, meal maps, meal files and nominal copies, and the file logic of Add and Undo
// without a display. The GUI reads, calls and draws; everything that
// decides what is written, and in which order, lives here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Meal records

// Field 1 of a record that is not a whole number.
inline constexpr int kNoLineNumber = -1;

// One meal line: field 1 as a number, the other seven fields as their stored texts.
struct MealRecord {
    int line = 0;
    std::string name;
    std::string mass, kcal, bialko, tluszcz, wegle, blonnik;

    bool operator==(const MealRecord&) const = default;
};

// Reads a record: field 1 is the text before the first ";", fields 3 to 8 the texts after the
// last six ";", the name everything between (it may hold ";"). Nothing when the text has fewer
// than seven ";". Field 1 is read as a whole number (one or more ASCII digits, no sign or
// blanks, at most INT_MAX; leading zeros are read: "07" is 7); any other field 1 gives
// kNoLineNumber, and the record is drawn and summed by its position all the same (only a
// delete, which goes by field 1, does not find it). Fields 3 to 8 are not checked.
std::optional<MealRecord> parse_meal_record(std::string_view text);

// The eight fields joined by ";"; field 1 in decimal without leading zeros.
std::string format_meal_record(const MealRecord& record);

// The record that Add makes: line number, ";", name, ";", `temporary_compontent`.
std::string make_meal_record(int line, const std::string& name, const std::string& component);

// The product name (field 2) of a record text; nothing when it is not a meal record.
std::optional<std::string> meal_record_name(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Meal maps

// Key = product name, value = record text; in display order (position i is drawn in line 2i).
using MealMap = std::vector<std::pair<std::string, std::string>>;

// The meal grid has rows for 51 lines, line numbers 0 to 100. Drawing goes by position.
inline constexpr std::size_t kDrawableLines = 51;
inline constexpr int kHighestLineNumber = 100;

// Line number of the record at a position: 2 × position.
inline constexpr int line_number_of(std::size_t position) { return static_cast<int>(2 * position); }

// How many records of the map, from position 0, have a row in the meal grid: the first
// min(size, 51). A map from elsewhere may hold more; the rest is not drawn. Field 1 does not
// matter for drawing: a record whose stored line number is above 100 is drawn by its position.
inline std::size_t drawable_count(const MealMap& map)
{
    return map.size() < kDrawableLines ? map.size() : kDrawableLines;
}

bool contains(const MealMap& map, const std::string& name);

// Rewrites field 1 of every record as 2 × its position; the keys, the order and everything from
// the record's first ";" on stay byte for byte ("b.d", "78.0", names holding ";"). A value with
// fewer than seven ";" is not a meal record and is left as it is.
void renumber(MealMap& map);

// ---------------------------------------------------------------------------------------------
// Meal files

// A meal file or nominal copy: one JSON object (nlohmann::ordered_json) of string keys to
// string values, in display order, UTF-8 unescaped. Nothing when the file is missing, cannot be
// read, does not parse, holds anything but blanks after the object (parse_store_map), is not an
// object or holds a value that is not a string. A key given
// twice keeps its first position and its last value. Records are not checked or renumbered.
std::optional<MealMap> read_meal_map(const std::string& path);

// Replaces the file atomically (file_io::write_file_atomically) with the map; false when it
// cannot be written (missing folder, a folder in its place, text that is not UTF-8). Never throws.
bool write_meal_map(const std::string& path, const MealMap& map);

// `<tempdir>/<client>`: client_folder of clients_store.h, the one function that applies the
// name rule; nothing when the client name breaks it.
std::optional<std::string> working_folder_path(const std::string& tempdir,
                                               const std::string& client);

// `<tempdir>/<client>/saved_dictionary_<M>.pk2` and `.pk1`; nothing when the client name breaks
// the name rule or the meal index is outside 0 to 4 (then the callers do nothing).
std::optional<std::string> meal_file_path(const std::string& tempdir, const std::string& client,
                                          int meal);
std::optional<std::string> nominal_copy_path(const std::string& tempdir,
                                             const std::string& client, int meal);

// Both files of one meal.
struct MealPaths {
    std::string meal_file;
    std::string nominal_copy;
};
std::optional<MealPaths> meal_paths(const std::string& tempdir, const std::string& client,
                                    int meal);

// ---------------------------------------------------------------------------------------------
// Add

enum class AddOutcome {
    NoProduct,    // no product picked in this run: nothing written
    Duplicate,    // already in the meal: only the nominal copy written (= the meal file as read)
    Full,         // 2 × n > total_button: nothing written
    WriteFailed,  // a write of the new line failed: nothing is drawn, nothing reported
    Added,        // both files written: draw line `line` (the one-line redraw)
};

struct AddResult {
    AddOutcome outcome = AddOutcome::NoProduct;
    int line = -1;  // the new record's line number 2 × n (Added and WriteFailed), else -1
    // After WriteFailed: whether the first write (the nominal copy) succeeded. When it did,
    // the nominal copy holds the extended map and the meal file is as before, so the screen,
    // which shows the meal file, is still right; when it did not, neither file changed.
    bool nominal_copy_written = false;
};

// The file logic of Add. `dishes` is Add's in-memory map (the fallback): it is replaced by the
// meal file when that can be read, and otherwise kept (empty after a page switch, client switch
// or New; else the meal as the last Add on this page left it). Then, with n records:
// no pending name or component → NoProduct; when 2n ≤ total_button the map is written to the
// nominal copy (a failure is ignored); a name already in the map → Duplicate; 2n > total_button
// → Full; else the record 2n;name;component is appended to `dishes` and written to the nominal
// copy, then to the meal file. `dishes` keeps the appended record also when a write fails.
AddResult add_to_meal(const MealPaths& paths, MealMap& dishes,
                      const std::optional<std::string>& pending_name,
                      const std::optional<std::string>& pending_component, int total_button);

// ---------------------------------------------------------------------------------------------
// Undo

enum class UndoOutcome {
    NoMealFile,   // the meal file cannot be read: nothing written, nothing drawn
    Emptied,      // the meal held no record: both files written with the empty map; redraw
    Removed,      // the last record removed, both files written; redraw, then post
                  // "Usunięto: <removed_name>" and print "Delete : <removed_name>"
    WriteFailed,  // a write failed: see meal_file_written
};

struct UndoResult {
    UndoOutcome outcome = UndoOutcome::NoMealFile;
    // The product name (field 2) of the record taken back: set for Removed, and for WriteFailed
    // when a record was taken out of the map (nothing may be posted then).
    std::optional<std::string> removed_name;
    // The map as it was written (or meant to be written): the meal without its last record,
    // renumbered. Empty for NoMealFile.
    MealMap dishes;
    // The meal file is written first. After WriteFailed: false → neither file changed and the
    // screen still shows what is on disk; true → the meal file holds `dishes` but the nominal
    // copy is as before, and the GUI should redraw the page from the meal file.
    bool meal_file_written = false;
};

// The file logic of Undo: reads the meal file; takes out its last entry (whatever its key) and
// reports the name from its record's field 2 (the key when the record does not parse); renumbers
// the rest; writes the meal file, then the nominal copy.
UndoResult undo_last(const MealPaths& paths);

// The file logic of a delete: takes out the record whose line number (field 1)
// is `line`, renumbers the rest, writes the meal file, then the nominal copy.
// With no such record the meal is written back unchanged (outcome Emptied).
UndoResult delete_line(const MealPaths& paths, int line);

// Writes the meal to its nominal copy. A line at 0 g keeps the base it had,
// so that giving it a mass again brings real values back.
bool write_nominal_copy(const MealPaths& paths, const MealMap& meal);

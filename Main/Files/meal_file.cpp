/*
 * Parses, edits and stores meals, each kept as an ordered map in a meal file with a nominal copy
 * beside it that preserves the base values for rescaling. Add and the two removals follow one
 * path: read the meal file, change the map, write both files, and report how far that got. Add
 * writes the nominal copy first, the removals write the meal file first, and the results tell the
 * caller which write succeeded. Line numbers follow from positions, so the removals renumber the
 * map before writing.
 */
#include "Main/Files/meal_file.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <exception>
#include <functional>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/line_rescale.h"
#include "Main/Files/store_file.h"
#include "Main/Files/text_format.h"

namespace {

// Positions of the first ";" and of the last six ";"; nothing with fewer than seven.
struct Separators {
    std::size_t first;
    // In ascending order, so last_six[0] ends the name and last_six[5] precedes the last field.
    std::size_t last_six[6];
};

std::optional<Separators> find_separators(std::string_view text)
{
    Separators at{};
    std::size_t found = 0;
    // Fills the array from its end while walking back. "0;Rice;100;1;2;3;4;5" gives last_six 6,
    // 10, 12, 14, 16, 18, and first is then 1. The test i-- > 0 lets the unsigned index stop after
    // position 0.
    for (std::size_t i = text.size(); i-- > 0 && found < 6;)
        if (text[i] == ';')
            at.last_six[5 - found++] = i;
    if (found < 6)
        return std::nullopt;
    at.first = text.find(';');
    if (at.first >= at.last_six[0])
        return std::nullopt;  // only six ";"
    return at;
}

std::string meal_file_name(int meal, const char* extension)
{
    return "/saved_dictionary_" + format_whole(meal) + extension;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<MealRecord> parse_meal_record(std::string_view text)
{
    auto at = find_separators(text);
    if (!at)
        return std::nullopt;
    const std::string_view number = text.substr(0, at->first);
    MealRecord record;
    // Drawing and sums go by position, so a record from elsewhere whose field 1
    // is not a line number is still a record.
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), record.line);
    // The digit test is needed besides from_chars, which accepts a minus sign and stops quietly at
    // the first other character, as in "12a". A number too large for int shows up in error.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos ||
        error != std::errc() || end != number.data() + number.size())
        record.line = kNoLineNumber;
    record.name = std::string(text.substr(at->first + 1, at->last_six[0] - at->first - 1));
    std::string* fields[6] = {&record.mass,    &record.kcal,  &record.bialko,
                              &record.tluszcz, &record.wegle, &record.blonnik};
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t begin = at->last_six[i] + 1;
        // The last field has no separator after it and runs to the end of the text.
        const std::size_t end_at = i + 1 < 6 ? at->last_six[i + 1] : text.size();
        *fields[i] = std::string(text.substr(begin, end_at - begin));
    }
    return record;
}

std::string format_meal_record(const MealRecord& r)
{
    return format_whole(r.line) + ";" + r.name + ";" + r.mass + ";" + r.kcal + ";" + r.bialko +
           ";" + r.tluszcz + ";" + r.wegle + ";" + r.blonnik;
}

std::string make_meal_record(int line, const std::string& name, const std::string& component)
{
    // The component has to bring the six remaining fields joined by ";", or the result will not
    // parse as a record; this is not checked here.
    return format_whole(line) + ";" + name + ";" + component;
}

std::optional<std::string> meal_record_name(std::string_view text)
{
    auto record = parse_meal_record(text);
    if (!record)
        return std::nullopt;
    return std::move(record->name);
}

bool contains(const MealMap& map, const std::string& name)
{
    // Compares the map keys, not the names inside the records.
    for (const auto& entry : map)
        if (entry.first == name)
            return true;
    return false;
}

void renumber(MealMap& map)
{
    for (std::size_t i = 0; i < map.size(); ++i) {
        std::string& value = map[i].second;
        auto at = find_separators(value);
        if (!at)
            continue;
        // At position 3, "8;Rice;100;..." becomes "6;Rice;100;...". Cutting at the first ";"
        // rather than formatting the parsed record anew keeps the other fields untouched.
        value = format_whole(line_number_of(i)) + value.substr(at->first);
    }
}

std::optional<MealMap> read_meal_map(const std::string& path)
{
    std::optional<std::string> text = file_io::read_file(path);
    if (!text)
        return std::nullopt;
    const std::optional<nlohmann::ordered_json> json = parse_store_map(*text);
    if (!json)
        return std::nullopt;
    MealMap map;
    map.reserve(json->size());
    for (const auto& [key, value] : json->items()) {
        // A single value of another type rejects the whole file, so callers never work on a partly
        // read meal.
        if (!value.is_string())
            return std::nullopt;
        map.emplace_back(key, value.get<std::string>());
    }
    return map;
}

bool write_meal_map(const std::string& path, const MealMap& map)
{
    std::string text;
    // The text is complete before the file is touched, so a failed conversion leaves the old file
    // in place.
    try {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        for (const auto& [key, value] : map)
            json[key] = value;
        text = json.dump(2, ' ', /*ensure_ascii=*/false) + "\n";
    } catch (const std::exception&) {
        return false;  // a text that is not UTF-8
    }
    return file_io::write_file_atomically(path, text);
}

std::optional<std::string> working_folder_path(const std::string& tempdir,
                                               const std::string& client)
{
    return client_folder(tempdir, client);
}

std::optional<std::string> meal_file_path(const std::string& tempdir, const std::string& client,
                                          int meal)
{
    auto folder = working_folder_path(tempdir, client);
    // The index is checked as well as the client name, because it becomes part of the file name.
    if (!folder || meal < 0 || meal > 4)
        return std::nullopt;
    return *folder + meal_file_name(meal, ".pk2");
}

std::optional<std::string> nominal_copy_path(const std::string& tempdir,
                                             const std::string& client, int meal)
{
    auto folder = working_folder_path(tempdir, client);
    if (!folder || meal < 0 || meal > 4)
        return std::nullopt;
    return *folder + meal_file_name(meal, ".pk1");
}

std::optional<MealPaths> meal_paths(const std::string& tempdir, const std::string& client,
                                    int meal)
{
    auto meal_file = meal_file_path(tempdir, client, meal);
    auto nominal = nominal_copy_path(tempdir, client, meal);
    if (!meal_file || !nominal)
        return std::nullopt;
    return MealPaths{std::move(*meal_file), std::move(*nominal)};
}

bool write_nominal_copy(const MealPaths& paths, const MealMap& meal)
{
    // This must be read before the write below, which replaces the same file. Without a readable
    // copy, each record goes in as it stands.
    std::optional<MealMap> previous = read_meal_map(paths.nominal_copy);
    MealMap nominal = meal;
    for (std::size_t i = 0; i < nominal.size(); ++i) {
        std::optional<std::string> before;
        if (previous)
            for (const auto& [name, record] : *previous)
                if (name == nominal[i].first)
                    before = record;
        // Entries are matched by key, and the position supplies the line number for a base that is
        // carried over.
        nominal[i].second = rebase_nominal_record(nominal[i].second, before, static_cast<int>(i));
    }
    return write_meal_map(paths.nominal_copy, nominal);
}

AddResult add_to_meal(const MealPaths& paths, MealMap& dishes,
                      const std::optional<std::string>& pending_name,
                      const std::optional<std::string>& pending_component, int total_button)
{
    // The meal file, or the map as it stands.
    if (std::optional<MealMap> read = read_meal_map(paths.meal_file))
        dishes = std::move(*read);

    // Nothing picked yet.
    if (!pending_name || !pending_component)
        return {AddOutcome::NoProduct};

    // The nominal copy becomes the meal as read, unless the meal is full.
    const std::size_t n = dishes.size();
    const bool full = 2 * static_cast<long long>(n) > total_button;
    // This write may fail without ending the Add; the one after the append is the one that counts.
    if (!full)
        (void)write_nominal_copy(paths, dishes);

    // Already in the meal, or the meal is full.
    if (contains(dishes, *pending_name))
        return {AddOutcome::Duplicate};
    // Tested after the duplicate check, so a product already in a full meal is reported as
    // Duplicate.
    if (full)
        return {AddOutcome::Full};

    // Append, then write the nominal copy and the meal file.
    const int line = line_number_of(n);
    dishes.emplace_back(*pending_name, make_meal_record(line, *pending_name, *pending_component));
    // The result starts as a failure, so the early return below needs no further setting; only the
    // end turns it into Added.
    AddResult result{AddOutcome::WriteFailed, line};
    // The nominal copy goes first, and if it fails the meal file is not attempted, so a failed Add
    // never leaves the new line in the meal file alone.
    result.nominal_copy_written = write_nominal_copy(paths, dishes);
    if (!result.nominal_copy_written || !write_meal_map(paths.meal_file, dishes))
        return result;
    result.outcome = AddOutcome::Added;
    return result;
}

namespace {

// Takes the chosen entry out of the meal file, renumbers the rest and writes
// the meal file, then the nominal copy.
UndoResult remove_from_meal(const MealPaths& paths,
                            const std::function<std::optional<std::size_t>(const MealMap&)>& choose)
{
    UndoResult result;
    std::optional<MealMap> read = read_meal_map(paths.meal_file);
    if (!read)
        return result;  // NoMealFile
    result.dishes = std::move(*read);

    // choose returns a position inside the map, or nothing to remove no entry; in that case the
    // map is still renumbered and written.
    if (std::optional<std::size_t> position = choose(result.dishes)) {
        auto entry = result.dishes.begin() + static_cast<std::ptrdiff_t>(*position);
        // The name must be taken before the erase, which invalidates the iterator.
        result.removed_name = meal_record_name(entry->second).value_or(entry->first);
        result.dishes.erase(entry);
    }
    renumber(result.dishes);

    result.outcome = UndoOutcome::WriteFailed;
    result.meal_file_written = write_meal_map(paths.meal_file, result.dishes);
    // The nominal copy is written only after the meal file succeeded, so meal_file_written tells
    // the caller which of the two writes failed.
    if (!result.meal_file_written || !write_nominal_copy(paths, result.dishes))
        return result;
    // A missing name means that choose picked nothing, which covers an empty meal as well as a
    // line that was not found.
    result.outcome = result.removed_name ? UndoOutcome::Removed : UndoOutcome::Emptied;
    return result;
}

}  // namespace

UndoResult undo_last(const MealPaths& paths)
{
    return remove_from_meal(paths, [](const MealMap& meal) -> std::optional<std::size_t> {
        // Without this test, size() - 1 would wrap around to a huge position on an empty meal.
        if (meal.empty())
            return std::nullopt;
        return meal.size() - 1;
    });
}

UndoResult delete_line(const MealPaths& paths, int line)
{
    return remove_from_meal(paths, [line](const MealMap& meal) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < meal.size(); ++i)
            if (auto record = parse_meal_record(meal[i].second); record && record->line == line)
                return i;
        return std::nullopt;
    });
}

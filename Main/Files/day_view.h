#pragma once
// What the calendar windows show without a display: the day view's rows and
// totals with the e-mail lists it gathers, the client title and the date text.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Main/Files/clients_store.h"
#include "Main/Files/dictionary.h"
#include "Main/Files/meal_file.h"
#include "Main/Files/plan_archive.h"

namespace day_view {

// The eight fields of a record as the view reads them: split at its last seven ";", the
// first field taking any surplus; a text without seven ";" gives itself as every field.
std::array<std::string, 8> split_fields(std::string_view record);

struct ProductRow {
    int row = 0;
    std::string name;
    // Mass, kcal, protein, fat, carbohydrates, fibre, as stored.
    std::array<std::string, 6> values;
};

struct MealBlock {
    int meal = 0;
    int heading_row = 0;
    std::vector<ProductRow> rows;
};

struct DayPlan {
    std::vector<MealBlock> meals;
    int totals_heading_row = 1;
    int totals_row = 2;
    // Mass, kcal, protein, fat, carbohydrates, fibre: "250.0", "12.3", "0" when nothing
    // was added, "b.d" when the sum overflowed.
    std::array<std::string, 6> totals;
    // Per meal: name, mass text, name, mass text … of the drawn rows.
    std::array<std::vector<std::string>, 5> dish_email;
    // The names of the drawn rows in drawing order, repeats kept.
    std::vector<std::string> shopping_product;
};

// The five meal maps of a folder; a missing or unreadable meal file gives an empty map.
std::array<MealMap, 5> read_day(const std::optional<std::string>& folder);

// Lays out the maps: a heading for each meal with rows, a row and a separator per record,
// then the totals. A record with a value field that is neither "b.d" nor a number ends its
// meal; its fields before the bad one still count. A meal none of whose records is drawn
// shows no heading, so that no two headings share a cell.
DayPlan build_day_plan(const std::array<MealMap, 5>& maps);

// "<na dzień>: 2025/3/7".
std::string date_text(const dictionary::Section& section, const plan_archive::Date& date);

// The calendar windows' title for the client, or nothing when the store cannot be read or
// the record lacks a field the title needs; the record is read as for the main window's
// title (client_title_values, client_share_text). The default client's protein share reads
// `default_protein` (15 in the open window, 14.99 in the save window).
std::optional<std::string> calendar_title(const std::string& client,
                                          const std::optional<ClientsStore>& store,
                                          const dictionary::Section& section,
                                          std::string_view default_protein);

}  // namespace day_view

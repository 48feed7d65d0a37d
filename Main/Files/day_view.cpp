/*
 * Reads a day's five meal maps, lays their records out in grid rows and adds up six values per
 * product. read_day supplies the maps, build_day_plan splits each record it reaches with
 * split_fields and fills rows, totals and e-mail lists in one pass. The titles and the date text
 * are built separately, with the client readers that the main window's title uses.
 */
#include "Main/Files/day_view.h"

#include <cmath>

#include "Main/Files/meal_totals.h"
#include "Main/Files/text_format.h"

namespace day_view {

// Cutting from the right keeps the last seven fields in place whatever the first one holds:
// "x;y;name;100;1;2;3;4;5" gives "x;y", "name", "100" and so on to "5".
std::array<std::string, 8> split_fields(std::string_view record)
{
    std::array<std::string, 8> fields;
    std::array<std::size_t, 7> cuts{};
    std::size_t end = record.size();
    for (int i = 6; i >= 0; --i) {
        // Once a separator sits at index 0 there is nothing left of it. Without this test end - 1
        // would wrap round and the search would start again from the end of the text.
        const std::size_t at = end == 0 ? std::string_view::npos : record.rfind(';', end - 1);
        if (at == std::string_view::npos) {
            fields.fill(std::string(record));
            return fields;
        }
        cuts[i] = at;
        end = at;
    }
    fields[0] = std::string(record.substr(0, cuts[0]));
    for (int i = 0; i < 7; ++i) {
        const std::size_t from = cuts[i] + 1;
        // The last field has no cut after it and runs to the end of the record.
        const std::size_t to = i + 1 < 7 ? cuts[i + 1] : record.size();
        fields[i + 1] = std::string(record.substr(from, to - from));
    }
    return fields;
}

std::array<MealMap, 5> read_day(const std::optional<std::string>& folder)
{
    std::array<MealMap, 5> maps;
    if (!folder)
        return maps;
    for (int m = 0; m < 5; ++m)
        maps[m] = read_meal_map(*folder + "/saved_dictionary_" + format_whole(m) + ".pk2")
                      .value_or(MealMap{});
    return maps;
}

// The counter r is the next free grid row. A heading takes r, its first product r + 1, and every
// product moves r on by 3: two products in the first meal stand in rows 1 and 4, and the next
// heading in row 6.
DayPlan build_day_plan(const std::array<MealMap, 5>& maps)
{
    DayPlan plan;
    std::array<double, 6> sums{};
    std::array<bool, 6> added{};
    int r = 0;
    for (int m = 0; m < 5; ++m) {
        if (maps[m].empty())
            continue;
        MealBlock block;
        block.meal = m;
        block.heading_row = r;
        for (const auto& [key, record] : maps[m]) {
            (void)key;
            const auto fields = split_fields(record);
            bool readable = true;
            for (int v = 0; v < 6 && readable; ++v) {
                const std::string& field = fields[2 + v];
                // "b.d" adds nothing and leaves the column unmarked, so a column holding just
                // "b.d" totals "0".
                if (field == "b.d")
                    continue;
                auto number = parse_decimal(field);
                if (!number) {
                    readable = false;
                    break;
                }
                sums[v] += *number;
                added[v] = true;
            }
            // Leaves the loop over this meal's records; the rows already drawn stay and the next
            // meal goes on from the same r.
            if (!readable)
                break;
            ProductRow row;
            row.row = r + 1;
            row.name = fields[1];
            for (int v = 0; v < 6; ++v)
                row.values[v] = fields[2 + v];
            // The lists grow along with the rows, so a record that is not drawn is missing from
            // the e-mail texts too.
            plan.dish_email[m].push_back(row.name);
            plan.dish_email[m].push_back(row.values[0]);
            plan.shopping_product.push_back(row.name);
            block.rows.push_back(std::move(row));
            r += 3;
        }
        // A block without rows has not moved r, so dropping it lets the next meal use the same
        // heading row.
        if (!block.rows.empty())
            plan.meals.push_back(std::move(block));
    }
    // With nothing drawn r is 0, which gives rows 1 and 2, the defaults of DayPlan.
    plan.totals_heading_row = r + 1;
    plan.totals_row = r + 2;
    // "0" stands for nothing added; a sum that overflowed has no value, and reads "b.d" as on
    // the work screen.
    for (int v = 0; v < 6; ++v)
        plan.totals[v] = !added[v]                ? "0"
                         : std::isfinite(sums[v]) ? format_shortest_decimal(round_one_decimal(sums[v]))
                                                  : format_one_decimal(sums[v]);
    return plan;
}

std::string date_text(const dictionary::Section& section, const plan_archive::Date& date)
{
    return section["na dzień"] + ": " + plan_archive::slash_date(date);
}

namespace {

constexpr const char* kBullet = "\u2022";

std::string share_part(const dictionary::Section& section, const ClientRecord* record,
                       std::string_view default_protein)
{
    const std::string joint = std::string("   ") + kBullet + "   ";
    return section["Tłuszcz"] + " " + client_share_text(record, "tluszcz", "30") + " % " + joint +
           section["Białko"] + " " + client_share_text(record, "bialko", default_protein) +
           " % " + joint + section["Węglowodany"] + " " +
           client_share_text(record, "wegle", "55") + " % " + joint + section["Błonnik"] + " " +
           client_share_text(record, "blonnik", "0.01") + " % ";
}

}  // namespace

std::optional<std::string> calendar_title(const std::string& client,
                                          const std::optional<ClientsStore>& store,
                                          const dictionary::Section& section,
                                          std::string_view default_protein)
{
    // Tested before the name, so without a readable store even the default client gets no title.
    if (!store)
        return std::nullopt;
    if (client == kDefaultClientName)
        return client + "    " + kBullet + "   " + kBullet + "   " +
               share_part(section, nullptr, default_protein);
    const ClientRecord* record = store->find(client);
    if (!record)
        return std::nullopt;
    // The main window's title reads the record the same way.
    auto values = client_title_values(*record);
    if (!values)
        return std::nullopt;
    // The default_protein argument plays no part for a stored client: a record without a protein
    // share shows 14.99.
    return client_data_title(client, *values, section) + "   " + kBullet + "   " + kBullet +
           "   " + share_part(section, record, "14.99");
}

}  // namespace day_view

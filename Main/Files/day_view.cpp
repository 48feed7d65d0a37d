#include "Main/Files/day_view.h"

#include <glibmm/ustring.h>

#include <charconv>
#include <cmath>

#include "Main/Files/meal_totals.h"
#include "Main/Files/text_format.h"

namespace day_view {

std::array<std::string, 8> split_fields(std::string_view record)
{
    std::array<std::string, 8> fields;
    std::array<std::size_t, 7> cuts{};
    std::size_t end = record.size();
    for (int i = 6; i >= 0; --i) {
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

std::string shortest_one_decimal(double value)
{
    char buffer[400];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return "0";
    std::string text(buffer, end);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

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
            if (!readable)
                break;
            ProductRow row;
            row.row = r + 1;
            row.name = fields[1];
            for (int v = 0; v < 6; ++v)
                row.values[v] = fields[2 + v];
            plan.dish_email[m].push_back(row.name);
            plan.dish_email[m].push_back(row.values[0]);
            plan.shopping_product.push_back(row.name);
            block.rows.push_back(std::move(row));
            r += 3;
        }
        if (!block.rows.empty())
            plan.meals.push_back(std::move(block));
    }
    plan.totals_heading_row = r + 1;
    plan.totals_row = r + 2;
    // "0" stands for nothing added; a sum that overflowed has no value, and reads "b.d" as on
    // the work screen.
    for (int v = 0; v < 6; ++v)
        plan.totals[v] = !added[v]                ? "0"
                         : std::isfinite(sums[v]) ? shortest_one_decimal(round_one_decimal(sums[v]))
                                                  : format_one_decimal(sums[v]);
    return plan;
}

std::string date_text(const dictionary::Section& section, const plan_archive::Date& date)
{
    return section["na dzień"] + ": " + plan_archive::slash_date(date);
}

namespace {

constexpr const char* kBullet = "\u2022";

std::string lower(const std::string& text) { return Glib::ustring(text).lowercase(); }

std::string share_part(const dictionary::Section& section, const std::string& fat,
                       const std::string& protein, const std::string& carbohydrates,
                       const std::string& fibre)
{
    const std::string joint = std::string("   ") + kBullet + "   ";
    return section["Tłuszcz"] + " " + fat + " % " + joint + section["Białko"] + " " + protein +
           " % " + joint + section["Węglowodany"] + " " + carbohydrates + " % " + joint +
           section["Błonnik"] + " " + fibre + " % ";
}

}  // namespace

std::optional<std::string> calendar_title(const std::string& client,
                                          const std::optional<ClientsStore>& store,
                                          const dictionary::Section& section,
                                          std::string_view default_protein)
{
    if (!store)
        return std::nullopt;
    const std::string joint = std::string("   ") + kBullet + "   ";
    if (client == kDefaultClientName)
        return client + "    " + kBullet + "   " + kBullet + "   " +
               share_part(section, "30", std::string(default_protein), "55", "0.01");
    const ClientRecord* record = store->find(client);
    if (!record || !record->is_object())
        return std::nullopt;
    auto text = [&](const char* key, const char* fallback = nullptr) -> std::optional<std::string> {
        auto it = record->find(key);
        if (it != record->end() && it->is_string())
            return it->get<std::string>();
        if (fallback)
            return std::string(fallback);
        return std::nullopt;
    };
    auto sex = text("sex"), age = text("age"), height = text("increase"), mass = text("mass"),
         activity = text("activity"), target = text("target");
    auto kcal = record->find("kcal");
    if (!sex || !age || !height || !mass || !activity || !target || kcal == record->end() ||
        !kcal->is_number() || !std::isfinite(kcal->get<double>()))
        return std::nullopt;
    return client + "   " + kBullet + "    " + lower(*sex) + joint + *age + " " + section["lat"] +
           joint + *height + " " + section["cm"] + joint + *mass + " " + section["kg"] + joint +
           lower(*activity) + joint + lower(*target) + joint +
           shortest_one_decimal(kcal->get<double>()) + " " + section["kcal"] + joint + kBullet +
           "   " +
           share_part(section, *text("tluszcz", "30"), *text("bialko", "14.99"),
                      *text("wegle", "55"), *text("blonnik", "0.01"));
}

}  // namespace day_view

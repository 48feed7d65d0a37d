/*
 * Checks how the five meal maps of a day turn into table rows, column totals, e-mail lists and a
 * shopping list, and how a client's record turns into a title. The plan tests feed
 * semicolon-separated dish records through day() into build_day_plan and compare the plan it
 * returns. The text "b.d" stands in a field that has no number: rows repeat it, totals pass over
 * it. The title tests put a record in a ClientsStore and compare the whole text, or expect no
 * title when needed data cannot be read.
 */
#include "Main/Files/day_view.h"

#include <gtest/gtest.h>

namespace {

using day_view::build_day_plan;

// Places each map at its meal's number, which must be 0 to 4, the array's range. Meals not listed
// stay empty, and a number given twice keeps the later map.
std::array<MealMap, 5> day(std::initializer_list<std::pair<int, MealMap>> meals)
{
    std::array<MealMap, 5> maps;
    for (const auto& [m, map] : meals)
        maps[m] = map;
    return maps;
}

TEST(DayView, RowsFollowTheMealsAndTheTotalsComeLast)
{
    // A record holds eight fields: a number, the name, then mass, kcal, protein, fat,
    // carbohydrates and fibre. Meals 1, 3 and 4 are left empty to show that they take no place in
    // plan.meals.
    auto plan = build_day_plan(day({
        {0, {{"A", "0;A;100;52.0;0.3;0.1;13.8;2.4"}, {"B", "2;B;150;b.d;1.0;0.2;1.0;0"}}},
        {2, {{"C", "0;C;50;10.0;b.d;0.0;1.0;1.0"}}},
    }));
    ASSERT_EQ(plan.meals.size(), 2u);
    EXPECT_EQ(plan.meals[0].meal, 0);
    EXPECT_EQ(plan.meals[0].heading_row, 0);
    ASSERT_EQ(plan.meals[0].rows.size(), 2u);
    EXPECT_EQ(plan.meals[0].rows[0].row, 1);
    EXPECT_EQ(plan.meals[0].rows[1].row, 4);
    EXPECT_EQ(plan.meals[1].meal, 2);
    // Here each dish moves the count on by three rows: two dishes after heading 0 put the next
    // heading at 6, one more brings the count to 9, and the totals heading stands one past that,
    // at 10.
    EXPECT_EQ(plan.meals[1].heading_row, 6);
    EXPECT_EQ(plan.meals[1].rows[0].row, 7);
    EXPECT_EQ(plan.totals_heading_row, 10);
    EXPECT_EQ(plan.totals_row, 11);
    EXPECT_EQ(plan.meals[0].rows[1].values,
              (std::array<std::string, 6>{"150", "b.d", "1.0", "0.2", "1.0", "0"}));
    // 300 g; 52 + 10 kcal; 0.3 + 1.0 protein; fat 0.1 + 0.2 + 0.0, whose double sum
    // 0.30000000000000004 shows as 0.3; 15.8 carbohydrates; 3.4 fibre.
    EXPECT_EQ(plan.totals, (std::array<std::string, 6>{"300.0", "62.0", "1.3", "0.3", "15.8", "3.4"}));
    // Name and mass alternate in one flat list per meal. The index is the meal's number, not its
    // place in plan.meals, so meal 1 still has an empty entry.
    EXPECT_EQ(plan.dish_email[0], (std::vector<std::string>{"A", "100", "B", "150"}));
    EXPECT_EQ(plan.dish_email[2], (std::vector<std::string>{"C", "50"}));
    EXPECT_TRUE(plan.dish_email[1].empty());
    EXPECT_EQ(plan.shopping_product, (std::vector<std::string>{"A", "B", "C"}));
}

TEST(DayView, ATotalNothingWasAddedToReadsZero)
{
    auto plan = build_day_plan(day({{3, {{"A", "0;A;b.d;b.d;0.0;b.d;b.d;b.d"}}}, {1, {}}}));
    // "0" means that no number reached the column, "0.0" that one did: protein alone has a
    // readable field, 0.0.
    EXPECT_EQ(plan.totals, (std::array<std::string, 6>{"0", "0", "0.0", "0", "0", "0"}));
    EXPECT_EQ(plan.meals[0].heading_row, 0) << "an empty meal takes no row";
    auto empty = build_day_plan(day({}));
    EXPECT_TRUE(empty.meals.empty());
    EXPECT_EQ(empty.totals_heading_row, 1);
    EXPECT_EQ(empty.totals_row, 2);
    EXPECT_EQ(empty.totals, (std::array<std::string, 6>{"0", "0", "0", "0", "0", "0"}));
}

// A sum beyond the range of double has no value, which is not "nothing added".
TEST(DayView, ATotalThatOverflowsReadsBd)
{
    auto plan = build_day_plan(day({
        {0, {{"A", "0;A;100;1.7e308;1.0;1.0;1.0;1.0"}}},
        {4, {{"B", "0;B;100;1.7e308;1.0;1.0;1.0;b.d"}}},
    }));
    // 1.7e308 + 1.7e308 = 3.4e308 exceeds the largest double, about 1.8e308. The other columns are
    // unaffected, and B's missing fibre leaves A's 1.0 standing.
    EXPECT_EQ(plan.totals, (std::array<std::string, 6>{"200.0", "b.d", "2.0", "2.0", "2.0", "1.0"}));
}

TEST(DayView, ABadFieldEndsItsMealAfterCountingTheFieldsBeforeIt)
{
    // Fields are added to the totals as they are read, so Bad has given its mass and kcal before
    // "oops" stops the meal.
    auto plan = build_day_plan(day({
        {0, {{"A", "0;A;100;10.0;1.0;1.0;1.0;1.0"},
             {"Bad", "2;Bad;100;20.0;oops;1.0;1.0;1.0"},
             {"Later", "4;Later;100;30.0;1.0;1.0;1.0;1.0"}}},
        {1, {{"First bad", "no fields"}}},
        {4, {{"D", "0;D;1;1;1;1;1;1"}, {"D2", "2;D;2;1;1;1;1;1"}}},
    }));
    // Meal 1 fails at its first record, so it gets neither row nor heading; meal 4 comes next, at
    // row 3 after the one dish kept in meal 0.
    ASSERT_EQ(plan.meals.size(), 2u);
    EXPECT_EQ(plan.meals[0].rows.size(), 1u);
    EXPECT_EQ(plan.meals[1].meal, 4);
    EXPECT_EQ(plan.meals[1].heading_row, 3);
    // Mass 100 + 100 (the bad record's) + 3, kcal 10 + 20 + 2.
    EXPECT_EQ(plan.totals[0], "203.0");
    EXPECT_EQ(plan.totals[1], "32.0");
    EXPECT_EQ(plan.dish_email[0], (std::vector<std::string>{"A", "100"}));
    // The name comes from the record's second field, not from the map's key: D2 is listed as "D",
    // and the repeat is kept.
    EXPECT_EQ(plan.shopping_product, (std::vector<std::string>{"A", "D", "D"}));
}

TEST(DayView, FieldsSplitAtTheLastSevenSemicolons)
{
    using F = std::array<std::string, 8>;
    EXPECT_EQ(day_view::split_fields("0;A;1;2;3;4;5;6"), (F{"0", "A", "1", "2", "3", "4", "5", "6"}));
    // Counting from the end leaves a surplus semicolon in the first field.
    EXPECT_EQ(day_view::split_fields("0;x;A;1;2;3;4;5;6"), (F{"0;x", "A", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(day_view::split_fields(";;;;;;;"), (F{}));
    // With fewer than seven semicolons nothing is split, and every field holds the whole text.
    EXPECT_EQ(day_view::split_fields("a;b"), (F{"a;b", "a;b", "a;b", "a;b", "a;b", "a;b", "a;b", "a;b"}));
}

TEST(DayView, DateTextAndCalendarTitles)
{
    const auto& polish = *dictionary::find_display_language("Polish");
    auto save_menu = dictionary::take_section(polish, "save_menu");
    EXPECT_EQ(day_view::date_text(save_menu, {2025, 3, 7}), "na dzień: 2025/3/7");

    // Without a store there is no title, even for the name that gets one from a fresh store below.
    EXPECT_FALSE(day_view::calendar_title("Varnolo", std::nullopt, save_menu, "14.99"));
    ClientsStore store;
    EXPECT_EQ(day_view::calendar_title("Varnolo", store, save_menu, "14.99"),
              "Varnolo    •   •   Tłuszcz 30 %    •   Białko 14.99 %    •   "
              "Węglowodany 55 %    •   Błonnik 0.01 % ");
    ASSERT_TRUE(store.set("Anna", {{"name", "Anna"}, {"age", "34"}, {"increase", "168"},
                                   {"mass", "61.5"}, {"sex", "Kobieta"},
                                   {"activity", "1.4 - 2 treningi w tygodniu"},
                                   {"target", "Redukcja MASY"}, {"kcal", 2000}}));
    // The record has no shares, so defaults show; protein reads 14.99 although "15" is passed. Sex
    // and target appear in small letters, and the number 2000 reads "2000.0".
    EXPECT_EQ(day_view::calendar_title("Anna", store, save_menu, "15"),
              "Anna   •    kobieta   •   34 lat   •   168 cm   •   61.5 kg   •   "
              "1.4 - 2 treningi w tygodniu   •   redukcja masy   •   2000.0 kcal   •   •   "
              "Tłuszcz 30 %    •   Białko 14.99 %    •   Węglowodany 55 %    •   Błonnik 0.01 % ");
    // This record lacks a target, and one missing data field withholds the whole title.
    ASSERT_TRUE(store.set("Ola", {{"sex", "Kobieta"}, {"age", "3"}, {"increase", "1"},
                                  {"mass", "1"}, {"activity", "a"}, {"kcal", 1843.5}}));
    EXPECT_FALSE(day_view::calendar_title("Ola", store, save_menu, "15"));
    EXPECT_FALSE(day_view::calendar_title("Nobody", store, save_menu, "15"));
}

// A record written elsewhere reads as in the main window's title: numbers where number texts
// are meant, a numeric text for kcal; a word of another type, or a kcal that is no number,
// leaves the title as it was.
TEST(DayView, CalendarTitlesReadARecordAsTheMainWindowTitleDoes)
{
    const auto& polish = *dictionary::find_display_language("Polish");
    auto open_menu = dictionary::take_section(polish, "open_menu");
    const ClientRecord base = {{"sex", "Kobieta"}, {"age", "34"},      {"increase", "168"},
                               {"mass", "61.5"},   {"activity", "Mała"}, {"target", "Redukcja"},
                               {"kcal", 2000}};
    auto title = [](const char* age, const char* height, const char* mass, const char* kcal,
                    const char* fat, const char* protein, const char* carbs, const char* fibre) {
        return std::string("Ewa   •    kobieta   •   ") + age + " lat   •   " + height +
               " cm   •   " + mass + " kg   •   mała   •   redukcja   •   " + kcal +
               " kcal   •   •   Tłuszcz " + fat + " %    •   Białko " + protein +
               " %    •   Węglowodany " + carbs + " %    •   Błonnik " + fibre + " % ";
    };
    struct Case {
        const char* label;
        ClientRecord changes;
        std::optional<std::string> title;
    } cases[] = {
        {"as the calculator stores it", {}, title("34", "168", "61.5", "2000.0", "30", "14.99", "55", "0.01")},
        {"shares as numbers", {{"tluszcz", 40}, {"bialko", 20}, {"wegle", 40}, {"blonnik", 30}},
         title("34", "168", "61.5", "2000.0", "40", "20", "40", "30")},
        {"shares as texts", {{"tluszcz", "40"}, {"bialko", "20.5"}, {"wegle", "39.5"}, {"blonnik", "30"}},
         title("34", "168", "61.5", "2000.0", "40", "20.5", "39.5", "30")},
        {"body numbers as numbers", {{"age", 34}, {"increase", 168}, {"mass", 61.5}},
         title("34", "168", "61.5", "2000.0", "30", "14.99", "55", "0.01")},
        {"kcal as a text", {{"kcal", "1843.5"}}, title("34", "168", "61.5", "1843.5", "30", "14.99", "55", "0.01")},
        {"a share of another type", {{"bialko", nullptr}}, title("34", "168", "61.5", "2000.0", "30", "14.99", "55", "0.01")},
        {"kcal a text that is no number", {{"kcal", "b.d"}}, std::nullopt},
        {"sex of another type", {{"sex", 1}}, std::nullopt},
        {"age of another type", {{"age", nullptr}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClientRecord record = base;
        for (const auto& [key, value] : c.changes.items())
            record[key] = value;
        ClientsStore store;
        ASSERT_TRUE(store.set("Ewa", record));
        EXPECT_EQ(day_view::calendar_title("Ewa", store, open_menu, "15"), c.title);
        // The main window's title reads the seven data fields alike; the shares that
        // follow them have each window's own defaults.
        auto program = dictionary::take_section(polish, "program");
        const std::optional<std::string> main_title = client_title("Ewa", store, program);
        ASSERT_EQ(main_title.has_value(), c.title.has_value());
        if (main_title) {
            // Cuts after " kcal", five characters long, to compare the data without the shares.
            // Both titles must contain it: otherwise npos + 5 wraps to 4 and just "Ewa " is
            // compared.
            auto data_fields = [](const std::string& title) { return title.substr(0, title.find(" kcal") + 5); };
            EXPECT_EQ(data_fields(*main_title), data_fields(*c.title));
            // Four spaces follow " kcal" in the main window's title but three in the calendar's,
            // so the whole titles would differ even with equal shares.
            EXPECT_NE(main_title->find(" kcal    •   •   Tłuszcz "), std::string::npos) << *main_title;
        }
    }
}

}  // namespace

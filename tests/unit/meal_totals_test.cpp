/*
 * Checks the path from meal records to the coloured target row. Records of six texts, in the order
 * weight, energy, protein, fat, carbohydrates, fibre, are rounded and summed into one
 * semicolon-separated transfer text. That text is split again and set against a client's JSON
 * record, which gives five cells, each a text with a band. The expected texts have a decimal point
 * throughout, and "b.d" stands where a number cannot be given. Band edges and fallbacks are pinned
 * by tables of cases, so a change of rule shows up as a single failing row.
 */
#include "Main/Files/meal_totals.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The fixtures for sums and target rows derive from this one too, so number reading and writing
// run under the same base set-up in all of them.
class MealTotalsLocale : public DecimalCommaLocale {};

// ---------------------------------------------------------------------------------------------
// Numbers

using MealTotalsNumbers = MealTotalsLocale;

TEST_F(MealTotalsNumbers, RoundToNearestTenthOfTheExactDoubleTiesToEven)
{
    struct Case {
        double value;
        const char* text;
    };
    // 0.35, 0.15 and 10.35 lie just below the half as doubles, 1.05 and 0.45 just above;
    // 0.25 and 0.75 are exact ties.
    for (const Case& c :
         {Case{78, "78.0"}, Case{0.25, "0.2"}, Case{0.75, "0.8"}, Case{0.35, "0.3"},
          Case{0.15, "0.1"}, Case{10.35, "10.3"}, Case{1.05, "1.1"}, Case{0.45, "0.5"},
          Case{0.1 + 0.2, "0.3"}, Case{1234.56, "1234.6"}, Case{0, "0.0"}}) {
        EXPECT_EQ(format_one_decimal(c.value), c.text) << c.value;
        // Compared without a tolerance: the rounded number has to be the very double that reading
        // the text gives. 0.1 + 0.2 is slightly more than 0.3 and must come back as exactly 0.3.
        EXPECT_EQ(round_one_decimal(c.value), parse_decimal(c.text).value()) << c.value;
    }
}

// ---------------------------------------------------------------------------------------------
// Sums

struct SumCase {
    const char* name;
    std::vector<RecordValues> records;
    // The six sums in record order. With no record at all each is a bare "0", whereas records made
    // of zeros give "0.0"; the cases below keep the two apart.
    const char* transfer;
};

class MealTotalsSums : public MealTotalsLocale, public ::testing::WithParamInterface<SumCase> {};

TEST_P(MealTotalsSums, GiveTheTransferText)
{
    EXPECT_EQ(sum_records(GetParam().records), GetParam().transfer);

    // One accumulator over several meals gives the same as one list.
    MealSums day;
    for (const auto& record : GetParam().records)
        day.add(record);
    EXPECT_EQ(day.transfer_text(), GetParam().transfer);
}

// In the first case the weights give 150 + 50 = 200.0, and the "b.d" energy adds nothing to 78.0.
// In the rounding case 0.35 becomes 0.3 before it is added, so two of them give 0.6. In the last
// case 1e308 twice exceeds the largest double, about 1.8e308, so those fields show "b.d" while the
// others keep their sums.
INSTANTIATE_TEST_SUITE_P(
    Records, MealTotalsSums,
    ::testing::Values(
        SumCase{"two records with missing data",
                {{"150", "78.0", "0.4", "0.3", "20.7", "3.6"},
                 {"50", "b.d", "4.1", "1.2", "24.3", "b.d"}},
                "200.0;78.0;4.5;1.5;45.0;3.6"},
        SumCase{"no record", {}, "0;0;0;0;0;0"},
        SumCase{"records of 0 g", {{"0", "0.0", "0.0", "0.0", "0.0", "0.0"}, {"0", "b.d", "b.d", "b.d", "b.d", "b.d"}},
                "0.0;0.0;0.0;0.0;0.0;0.0"},
        // Summing before rounding would give 0.5;0.7;0.3;0.9;2.1 here.
        SumCase{"each value rounded before it is added",
                {{"1", "0.25", "0.35", "0.15", "0.45", "1.05"},
                 {"1", "0.25", "0.35", "0.15", "0.45", "1.05"}},
                "2.0;0.4;0.6;0.2;1.0;2.2"},
        SumCase{"more than one decimal stored",
                {{"100", "1.04", "0.26", "2.449", "0", "7"}},
                "100.0;1.0;0.3;2.4;0.0;7.0"},
        SumCase{"anything but a number counts as 0",
                {{"", "1,5", "2x", "abc", "nan", "inf"}, {"10", "1.0", "1.0", "1.0", "1.0", "1.0"}},
                "10.0;1.0;1.0;1.0;1.0;1.0"},
        SumCase{"a sum beyond the range of double",
                {{"10", "1e308", "1.0", "-1e308", "1.0", "1.0"},
                 {"10", "1e308", "1.0", "-1e308", "1.0", "1.0"}},
                "20.0;b.d;2.0;b.d;2.0;2.0"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "records of 0 g"
        // becomes "records_of_0_g". Names must stay distinct after this replacement. The cast is
        // needed because std::isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(MealTotalsNumbers, TransferTextSplitsIntoItsSixValues)
{
    // The parts come back as texts just as they stood, with no number formatting, so "0" stays
    // "0".
    EXPECT_EQ(split_transfer("200.0;78.0;4.5;1.5;45.0;3.6"),
              (RecordValues{"200.0", "78.0", "4.5", "1.5", "45.0", "3.6"}));
    EXPECT_EQ(split_transfer("0;0;0;0;0;0"), (RecordValues{"0", "0", "0", "0", "0", "0"}));
    // The delete of line 0 empties the day text.
    EXPECT_EQ(split_transfer(""), (RecordValues{"0", "0", "0", "0", "0", "0"}));
    // Apart from the empty text, exactly six values are required. Five, seven, two empty ones or a
    // single one give no result instead of being padded or cut.
    for (const char* text : {"1;2;3;4;5", "1;2;3;4;5;6;7", ";", "200.0"})
        EXPECT_FALSE(split_transfer(text).has_value()) << text;
}

// ---------------------------------------------------------------------------------------------
// Target row

nlohmann::ordered_json client_with(nlohmann::ordered_json shares, double kcal = 2000.0)
{
    nlohmann::ordered_json record = {{"name", "Anna"}, {"sex", "Kobieta"}, {"kcal", kcal}};
    // Written after the base fields, so a "kcal" among the shares replaces the numeric one. The
    // tests for unusable targets pass a text as the energy target this way.
    for (auto& [key, value] : shares.items())
        record[key] = value;
    return record;
}

using B = TargetBand;

struct EnergyCase {
    // Set against the 2000 kcal that client_with stores by default, so 20 kcal is one percentage
    // point.
    const char* day_kcal;
    const char* percent;
    TargetBand band;
};

class MealTotalsTargetEnergy : public MealTotalsLocale,
                               public ::testing::WithParamInterface<EnergyCase> {};

// The same bands serve protein, fat and carbohydrates; energy shows their edges.
TEST_P(MealTotalsTargetEnergy, PercentBandsAtEachEdge)
{
    // Energy is the second of the six fields; the rest only fill up the text, which would be
    // refused without them.
    const std::string day = std::string("500.0;") + GetParam().day_kcal + ";0.0;0.0;0.0;0.0";
    auto row = target_row(day, client_with({}));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->energy, (TargetCell{GetParam().percent, GetParam().band}));
}

// With p as the rounded percentage, the cases pin ok above 75.0 and below 95.0, on_target from
// 95.0 to below 105.0, and over above 105.0. Exactly 75.0 and exactly 105.0 carry no band. For
// example, 2098 / 2000 is 104.9 and still on target.
INSTANTIATE_TEST_SUITE_P(
    Edges, MealTotalsTargetEnergy,
    ::testing::Values(EnergyCase{"1500.0", "75.0", B::none},
                      // 75.05 rounds to 75.0: the band goes by the rounded value.
                      EnergyCase{"1501.0", "75.0", B::none},
                      EnergyCase{"1502.0", "75.1", B::ok},
                      EnergyCase{"1600.0", "80.0", B::ok},
                      EnergyCase{"1898.0", "94.9", B::ok},
                      // 94.95 rounds to 95.0.
                      EnergyCase{"1899.0", "95.0", B::on_target},
                      EnergyCase{"1900.0", "95.0", B::on_target},
                      EnergyCase{"2098.0", "104.9", B::on_target},
                      EnergyCase{"2100.0", "105.0", B::none},
                      EnergyCase{"2102.0", "105.1", B::over},
                      EnergyCase{"2200.0", "110.0", B::over},
                      EnergyCase{"0", "0.0", B::none}));

struct ShareCase {
    const char* name;
    // Percentages of the energy target, stored under the record's own keys "bialko", "tluszcz" and
    // "wegle" for protein, fat and carbohydrates.
    nlohmann::ordered_json shares;
    const char* day;  // protein, fat, carbohydrates, fibre
    TargetCell protein, fat, carbohydrates;
};

class MealTotalsTargetShares : public MealTotalsLocale,
                               public ::testing::WithParamInterface<ShareCase> {};

TEST_P(MealTotalsTargetShares, GramsTargetFromShareOrDefault)
{
    // The case supplies the three middle values; weight and energy go before them and a fibre of
    // 0.0 after them to make six.
    auto row = target_row(std::string("0;2000.0;") + GetParam().day + ";0.0", client_with(GetParam().shares));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->protein, GetParam().protein);
    EXPECT_EQ(row->fat, GetParam().fat);
    EXPECT_EQ(row->carbohydrates, GetParam().carbohydrates);
}

// A share turns into grams at 4 kcal per gram of protein or carbohydrates and 9 per gram of fat.
// With the stored shares, 20 % of 2000 kcal is 100 g of protein, so 75 g is 75.0 %. 40 % is 88.9 g
// of fat, so 60 g is 67.5 %. 40.5 % is 202.5 g of carbohydrates, so 275 g is 135.8 %.
INSTANTIATE_TEST_SUITE_P(
    Records, MealTotalsTargetShares,
    ::testing::Values(
        // Defaults 15 %, 30 % and 55 %: 75 g, 66.7 g and 275 g of a 2000 kcal target.
        ShareCase{"defaults", nlohmann::ordered_json::object(), "75.0;60.0;275.0",
                  {"100.0", B::on_target}, {"90.0", B::ok}, {"100.0", B::on_target}},
        ShareCase{"stored shares",
                  {{"bialko", "20"}, {"tluszcz", "40"}, {"wegle", "40.5"}},
                  "75.0;60.0;275.0",
                  {"75.0", B::none}, {"67.5", B::none}, {"135.8", B::over}},
        ShareCase{"zero and unreadable shares take the default",
                  {{"bialko", "0"}, {"tluszcz", "b.d"}, {"wegle", ""}},
                  "75.0;60.0;275.0",
                  {"100.0", B::on_target}, {"90.0", B::ok}, {"100.0", B::on_target}},
        ShareCase{"an empty day", nlohmann::ordered_json::object(), "0;0;0",
                  {"0.0", B::none}, {"0.0", B::none}, {"0.0", B::none}}),
    [](const auto& info) {
        // The same replacement as for the sums: "an empty day" becomes "an_empty_day".
        std::string name;
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

struct FibreCase {
    const char* target;  // nullptr: the record has no fibre target
    const char* day_fibre;
    // Unlike the other cells, this one shows the grams eaten and not a percentage.
    TargetCell cell;
};

class MealTotalsTargetFibre : public MealTotalsLocale,
                              public ::testing::WithParamInterface<FibreCase> {};

TEST_P(MealTotalsTargetFibre, GramBandsIncludeTheirLowerBound)
{
    // The key is left out for nullptr, so a missing target and an unreadable one such as "b.d" are
    // separate cases.
    nlohmann::ordered_json shares = nlohmann::ordered_json::object();
    if (GetParam().target)
        shares["blonnik"] = GetParam().target;
    auto row = target_row(std::string("0;0;0;0;0;") + GetParam().day_fibre, client_with(shares));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->fibre, GetParam().cell);
}

// The bounds are 75 %, 95 % and 105 % of the target in grams. Here the lowest bound itself already
// counts as ok, while exactly 75.0 % of the energy target does not. The top bound has no band in
// either: 21.0 of 20 g is none and 21.1 is over. With a target of 0 all bounds fall on 0, so 0.1 g
// is over.
INSTANTIATE_TEST_SUITE_P(
    Edges, MealTotalsTargetFibre,
    ::testing::Values(
        // Default target 25 g: bounds 18.75, 23.75 and 26.25.
        FibreCase{nullptr, "18.7", {"18.7", B::none}},
        FibreCase{nullptr, "18.75", {"18.8", B::ok}},
        FibreCase{nullptr, "23.75", {"23.8", B::on_target}},
        FibreCase{nullptr, "26.3", {"26.3", B::over}},
        FibreCase{"b.d", "26.3", {"26.3", B::over}},
        // Target 20 g: bounds 15, 19 and 21 exactly.
        FibreCase{"20", "14.9", {"14.9", B::none}},
        FibreCase{"20", "15.0", {"15.0", B::ok}},
        FibreCase{"20", "18.9", {"18.9", B::ok}},
        FibreCase{"20", "19.0", {"19.0", B::on_target}},
        FibreCase{"20", "20.9", {"20.9", B::on_target}},
        FibreCase{"20", "21.0", {"21.0", B::none}},
        FibreCase{"20", "21.1", {"21.1", B::over}},
        // Only a missing or unreadable target gives 25 g; 0 is a target.
        FibreCase{"0", "0.0", {"0.0", B::none}},
        FibreCase{"0", "0.1", {"0.1", B::over}}));

TEST_F(MealTotalsNumbers, NoTargetRowWithoutUsableEnergyTarget)
{
    // A complete day that would fill a row, so the empty results for the client records below come
    // from their energy target.
    const char* day = "100.0;1900.0;75.0;60.0;275.0;25.0";
    nlohmann::ordered_json no_kcal = {{"name", "Anna"}, {"sex", "Kobieta"}, {"bialko", "15"}};
    EXPECT_FALSE(target_row(day, no_kcal).has_value());
    EXPECT_FALSE(target_row(day, client_with({}, 0.0)).has_value());
    EXPECT_FALSE(target_row(day, client_with({}, -732.3)).has_value());
    // The target may also be stored as text, and a negative or unreadable text is refused like a
    // negative number.
    EXPECT_FALSE(target_row(day, client_with({{"kcal", "-0.1"}})).has_value());
    EXPECT_FALSE(target_row(day, client_with({{"kcal", "b.d"}})).has_value());
    EXPECT_FALSE(target_row(day, nlohmann::ordered_json()).has_value());
    // The reverse case: the client is usable, but three values are not a transfer text.
    EXPECT_FALSE(target_row("1;2;3", client_with({})).has_value());

    // An empty day text reads as six zeros.
    auto empty = target_row("", client_with({}));
    ASSERT_TRUE(empty.has_value());
    const TargetCell zero{"0.0", B::none};
    EXPECT_EQ(*empty, (TargetRow{zero, zero, zero, zero, zero}));
}

// A target too small to divide by, or a day sum shown as "b.d", gives "b.d"
// in its cell, never "inf" or "nan", and no colour.
TEST_F(MealTotalsNumbers, TargetCellsThatCannotBeComputedShowNoData)
{
    const TargetCell none{"b.d", B::none};
    // 1e-320 is above zero and so passes as a target, but a percentage of it overflows to
    // infinity.
    auto tiny = target_row("100.0;1900.0;75.0;60.0;275.0;25.0", client_with({}, 1e-320));
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(tiny->energy, none);
    EXPECT_EQ(tiny->protein, none);
    EXPECT_EQ(tiny->fat, none);
    EXPECT_EQ(tiny->carbohydrates, none);
    // The fibre target does not depend on the energy target, so this cell is still computed,
    // against the default 25 g.
    EXPECT_EQ(tiny->fibre, (TargetCell{"25.0", B::on_target}));

    // The missing values are energy, fat and fibre. Protein is measured against the client's
    // energy target and not the day's energy, so its cell stays valid.
    auto overflowed = target_row("100.0;b.d;75.0;b.d;275.0;b.d", client_with({}));
    ASSERT_TRUE(overflowed.has_value());
    EXPECT_EQ(overflowed->energy, none);
    EXPECT_EQ(overflowed->fat, none);
    EXPECT_EQ(overflowed->fibre, none);
    // 75 g of the 75 g that 15 % of 2000 kcal gives.
    EXPECT_EQ(overflowed->protein, (TargetCell{"100.0", B::on_target}));
}

TEST(MealTotalsTargetColours, PerBandAndTheme)
{
    struct Case {
        TargetBand band;
        const char* name;
        const char* light;
        const char* dark;
    };
    // The widget name follows the band alone, while the colour also depends on the theme. The band
    // none gives empty texts throughout.
    for (const Case& c : {Case{B::ok, "label_ok", "#ffed00", "#595627"},
                          Case{B::on_target, "label_true", "#00ff04", "#3b663c"},
                          Case{B::over, "label_false", "#ff0000", "#5b2e2e"},
                          Case{B::none, "", "", ""}}) {
        EXPECT_EQ(target_band_widget_name(c.band), c.name);
        EXPECT_EQ(target_band_colour(c.band, "Light"), c.light);
        EXPECT_EQ(target_band_colour(c.band, "Dark"), c.dark);
        // A theme edited by hand shows as the light one.
        EXPECT_EQ(target_band_colour(c.band, "Blue"), c.light);
    }
}

}  // namespace

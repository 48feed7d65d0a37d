/*
 * Checks how the values of a meal line follow its mass. `rescale_line_values` scales five nominal
 * values, given as text, from a base mass to a new one, and `rebase_nominal_record` decides which
 * record serves as that base after the meal has changed. Two parameterised suites cover the
 * functions one by one; the last test chains them, feeding each re-based record into the next
 * call. The expected results are exact strings with a decimal point, and `b.d` stands where no
 * value can be given.
 */
#include "Main/Files/line_rescale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using Values = std::array<std::string, 5>;

// Common fixture for the tests here: the two parameterised suites derive from it and the last test
// uses it directly, so they run under the same locale set-up.
class LineRescaleLocale : public DecimalCommaLocale {};

// 150 is the base mass and the five values belong to that mass. For 200 g the first becomes 78.0 ×
// 200 / 150 = 104.0.
const NominalBase kApple{"150", {"78.0", "0.4", "0.3", "20.7", "3.6"}};

struct RescaleCase {
    const char* name;
    // Empty when there is no base at all, which must give `b.d` five times whatever the mass.
    std::optional<NominalBase> nominal;
    int mass;
    Values values;
};

// `WithParamInterface` adds the parameter to a fixture that already exists; `TestWithParam` would
// bring in a second test base class.
class LineRescaleValues : public LineRescaleLocale,
                          public ::testing::WithParamInterface<RescaleCase> {};

TEST_P(LineRescaleValues, ScaleFromTheNominalRecord)
{
    EXPECT_EQ(rescale_line_values(GetParam().nominal, GetParam().mass), GetParam().values);
}

// Rounding is to one decimal: 0.4 × 200 / 150 = 0.533 gives 0.5. An unusable value spoils just its
// own place, as in the case with one `b.d`, while an unusable base mass or factor turns the five
// results into `b.d`.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRescaleValues,
    ::testing::Values(
        RescaleCase{"more", kApple, 200, {"104.0", "0.5", "0.4", "27.6", "4.8"}},
        // 0.15 and 10.35 lie just below the half as doubles.
        RescaleCase{"half", kApple, 75, {"39.0", "0.2", "0.1", "10.3", "1.8"}},
        RescaleCase{"little", kApple, 7, {"3.6", "0.0", "0.0", "1.0", "0.2"}},
        // Back to the nominal mass gives the nominal values: nothing piles up.
        RescaleCase{"nominal mass", kApple, 150, {"78.0", "0.4", "0.3", "20.7", "3.6"}},
        RescaleCase{"largest", kApple, 9999, {"5199.5", "26.7", "20.0", "1379.9", "240.0"}},
        RescaleCase{"zero grams", kApple, 0, {"0.0", "0.0", "0.0", "0.0", "0.0"}},
        // Exact ties go to the even digit.
        RescaleCase{"ties", NominalBase{"100", {"0.5", "1.5", "2.5", "3.5", "4.5"}}, 50,
                    {"0.2", "0.8", "1.2", "1.8", "2.2"}},
        RescaleCase{"one value without data",
                    NominalBase{"150", {"78.0", "0.4", "0.3", "20.7", "b.d"}}, 200,
                    {"104.0", "0.5", "0.4", "27.6", "b.d"}},
        RescaleCase{"no base", std::nullopt, 200, {"b.d", "b.d", "b.d", "b.d", "b.d"}},
        RescaleCase{"base of 0 g", NominalBase{"0", {"0.0", "0.0", "0.0", "0.0", "0.0"}}, 100,
                    {"b.d", "b.d", "b.d", "b.d", "b.d"}},
        RescaleCase{"base mass not a number", NominalBase{"b.d", kApple.values}, 100,
                    {"b.d", "b.d", "b.d", "b.d", "b.d"}},
        // 99.99 × 2e306 lies beyond the range of double; a tiny base mass makes the factor do so.
        RescaleCase{"product overflowing", NominalBase{"100", {"2e306", "1.0", "1.0", "1.0", "1.0"}},
                    9999, {"b.d", "100.0", "100.0", "100.0", "100.0"}},
        RescaleCase{"factor overflowing", NominalBase{"1e-320", kApple.values}, 9999,
                    {"b.d", "b.d", "b.d", "b.d", "b.d"}}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so `zero grams`
        // becomes `zero_grams`. Names must stay distinct after this, so two cases may not differ
        // in punctuation alone.
        std::string name;
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// ---------------------------------------------------------------------------------------------
// Re-basing the nominal copy

struct RebaseCase {
    const char* name;
    const char* current;
    const char* previous;  // nullptr: the product was not in the nominal copy
    // The line's new place in the meal. In these cases the first field of the result is twice this
    // number, as with position 3 and `6`.
    int position;
    const char* result;
};

class LineRescaleRebase : public LineRescaleLocale,
                          public ::testing::WithParamInterface<RebaseCase> {};

TEST_P(LineRescaleRebase, KeepsTheBaseOfALineSetToZeroGrams)
{
    std::optional<std::string> previous;
    // A `std::string` must not be built from a null pointer, so the optional is left empty for a
    // product without an earlier record.
    if (GetParam().previous)
        previous = GetParam().previous;
    EXPECT_EQ(rebase_nominal_record(GetParam().current, previous, GetParam().position),
              GetParam().result);
}

// An old base is taken over when the current mass is 0, the product name is the same and the old
// mass is a number above 0. The result then has the first field of the current record and the mass
// and values of the old one; otherwise the current record comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRescaleRebase,
    ::testing::Values(
        // A delete above moved the line from position 2 to 1.
        RebaseCase{"zero grams keeps the old base at the new line",
                   "2;Jabłko;0;0.0;0.0;0.0;0.0;0.0", "4;Jabłko;150;78.0;0.4;0.3;20.7;b.d", 1,
                   "2;Jabłko;150;78.0;0.4;0.3;20.7;b.d"},
        RebaseCase{"a mass above 0 is its own base", "0;Jabłko;200;104.0;0.5;0.4;27.6;4.8",
                   "0;Jabłko;150;78.0;0.4;0.3;20.7;3.6", 0, "0;Jabłko;200;104.0;0.5;0.4;27.6;4.8"},
        RebaseCase{"a new product has no old base", "6;Gruszka;0;0.0;0.0;0.0;0.0;0.0", nullptr, 3,
                   "6;Gruszka;0;0.0;0.0;0.0;0.0;0.0"},
        RebaseCase{"an old base of 0 g is no base", "0;Jabłko;0;0.0;0.0;0.0;0.0;0.0",
                   "0;Jabłko;0;b.d;b.d;b.d;b.d;b.d", 0, "0;Jabłko;0;0.0;0.0;0.0;0.0;0.0"},
        RebaseCase{"an old base without a mass is no base", "0;Jabłko;0;0.0;0.0;0.0;0.0;0.0",
                   "0;Jabłko;b.d;78.0;0.4;0.3;20.7;3.6", 0, "0;Jabłko;0;0.0;0.0;0.0;0.0;0.0"},
        RebaseCase{"the old base of another product is not taken",
                   "0;Jabłko;0;0.0;0.0;0.0;0.0;0.0", "0;Gruszka;120;60.0;0.5;0.1;15.0;3.0", 0,
                   "0;Jabłko;0;0.0;0.0;0.0;0.0;0.0"},
        RebaseCase{"a name may hold the separator", "0;Sok; jabłkowy;0;0.0;0.0;0.0;0.0;0.0",
                   "2;Sok; jabłkowy;250;115.0;0.3;0.5;28.0;0.5", 0,
                   "0;Sok; jabłkowy;250;115.0;0.3;0.5;28.0;0.5"},
        RebaseCase{"a record that is not eight fields stays", "0;Jabłko;0;0.0",
                   "0;Jabłko;150;78.0;0.4;0.3;20.7;3.6", 0, "0;Jabłko;0;0.0"}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Splits at each semicolon, so it suits records whose product name has none. Field 2 is the mass
// and fields 3 to 7 are the values; `at` throws if the record is too short.
NominalBase base_of(const std::string& record)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t stop; (stop = record.find(';', start)) != std::string::npos; start = stop + 1)
        fields.push_back(record.substr(start, stop - start));
    // The last field has no semicolon after it, so the loop ends before storing it.
    fields.push_back(record.substr(start));
    return {fields.at(2), {fields.at(3), fields.at(4), fields.at(5), fields.at(6), fields.at(7)}};
}

TEST_F(LineRescaleLocale, ZeroGramLineGetsRealValuesAfterSeveralRebasings)
{
    const std::string nominal = "0;Jabłko;150;78.0;0.4;0.3;20.7;3.6";
    // Set to 0 g: the meal file holds 0 g and zeros.
    const Values zero = rescale_line_values(base_of(nominal), 0);
    // Zero grams turns the five values into `0.0`, so this record alone could not be scaled up
    // again. The real values have to come from the nominal record.
    const std::string meal_record = "0;Jabłko;0;" + zero[0] + ";" + zero[1] + ";" + zero[2] + ";" +
                                    zero[3] + ";" + zero[4];

    // An Add, then a delete that moves the line down.
    std::string kept = rebase_nominal_record(meal_record, nominal, 0);
    // Takes the result of the first call as the previous record, so the base of 150 g must survive
    // two steps in a row, the second with a new position.
    kept = rebase_nominal_record("2;Jabłko;0;0.0;0.0;0.0;0.0;0.0", kept, 1);
    EXPECT_EQ(kept, "2;Jabłko;150;78.0;0.4;0.3;20.7;3.6");
    EXPECT_EQ(rescale_line_values(base_of(kept), 200),
              (Values{"104.0", "0.5", "0.4", "27.6", "4.8"}));
}

}  // namespace

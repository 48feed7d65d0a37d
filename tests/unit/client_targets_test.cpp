/*
 * Checks how a client's numbers travel from typed text to a stored record: commas become points,
 * the text is read as a finite number from zero up or refused, and the numbers feed the energy
 * calculation or the check of the shares. Activity factors arrive by another way, read from the
 * start of a translated sentence. Results that would show as zero or less are refused, and cases
 * stand close to both sides of that border. Values are compared exactly, so rounding and the order
 * of a sum matter.
 */
#include "Main/Files/client_targets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Main/Files/dictionary.h"
#include "test_support.h"

namespace {

class ClientTargets : public DecimalCommaLocale {};

// ---------------------------------------------------------------------------------------------
// Reading what was typed

TEST_F(ClientTargets, TypedNumbersReadTheSameInEveryLocale)
{
    struct Case {
        const char* typed;
        const char* stored;
        std::optional<double> value;
    };
    // Conversion and reading judge separately. Both commas of 1,5,0 become points, and the reader
    // then refuses 1.5.0; the blanks around 180 stay in the stored text yet do not stop the
    // reading. Zero is a number, while a minus sign, nan, inf and 1e400, past the largest double
    // of about 1.8e308, give none.
    for (const Case& c : {
             Case{"70,5", "70.5", 70.5},
             Case{"70.5", "70.5", 70.5},
             Case{" 180 ", " 180 ", 180.0},
             Case{"0", "0", 0.0},
             Case{"1,5,0", "1.5.0", std::nullopt},
             Case{"abc", "abc", std::nullopt},
             Case{"", "", std::nullopt},
             Case{"nan", "nan", std::nullopt},
             Case{"inf", "inf", std::nullopt},
             Case{"-inf", "-inf", std::nullopt},
             Case{"1e400", "1e400", std::nullopt},
             Case{"-5", "-5", std::nullopt},
             Case{"-0,5", "-0.5", std::nullopt},
         }) {
        const std::string stored = comma_to_point(c.typed);
        EXPECT_EQ(stored, c.stored) << c.typed;
        EXPECT_EQ(read_client_number(stored), c.value) << c.typed;
    }
}

// The Polish texts are the keys in each language's section, and the factor is read from the
// displayed translation. A translation must therefore keep its leading number, or the calculation
// would lose its factor.
TEST_F(ClientTargets, EveryLanguagesActivityTextsGiveTheirFactors)
{
    const char* keys[] = {"1.0 - brak aktywności",        "1.2 - niska aktywność",
                          "1.4 - 2 treningi w tygodniu",  "1.6 - 3-4 treningi w tygodniu",
                          "1.8 - 5 treningów w tygodniu", "2.0 - codzienny trening",
                          "2.2 - sport wyczynowy"};
    // Matched to the keys by position, so an entry added to one array needs its partner in the
    // other and a higher bound in the loop below.
    const double factors[] = {1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2};
    for (const auto& language : dictionary::display_languages()) {
        const dictionary::Section texts = dictionary::take_section(language, "kalkulator");
        for (int i = 0; i < 7; ++i) {
            ASSERT_NE(texts.find(keys[i]), nullptr) << language.name << ": " << keys[i];
            EXPECT_EQ(activity_factor(texts[keys[i]]), factors[i]) << language.name << ": "
                                                                   << texts[keys[i]];
        }
    }
    // The hyphen inside 3-4 must not disturb the number in front, and a separator with no number
    // before it gives nothing.
    EXPECT_EQ(activity_factor("1.6 - 3-4 workouts"), 1.6);
    EXPECT_EQ(activity_factor("no factor here"), std::nullopt);
    EXPECT_EQ(activity_factor("x - words"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// The calculation

struct EnergyCase {
    // Becomes part of the generated test name for the parameterised cases, so those names must be
    // unique and free of blanks; ANeedOfZeroOrBelowIsNoResult uses it as message text, where
    // blanks do no harm.
    const char* name;
    Sex sex;
    double age, height, mass, factor;
    Goal goal;
    BodyType body;
    double bmr = 0, needs = 0, value = 0;  // what it gives, when it gives a result
};

class ClientTargetsEnergy : public ClientTargets, public ::testing::WithParamInterface<EnergyCase> {};

// Needs and goal are computed from unrounded figures. For WomanReduceEcto the BMR 1395.35 shows as
// 1395.3, yet the needs are 1395.35 x 1.4 = 1953.49, shown as 1953.5; 1395.3 x 1.4 = 1953.42 would
// have shown as 1953.4. Reducing then takes 0.9, 0.85 or 0.8 of the needs for ectomorph, mesomorph
// and endomorph, gaining 1.2, 1.15 or 1.1, and keeping leaves them.
TEST_P(ClientTargetsEnergy, BmrNeedsAndGoalRoundedToOneDecimal)
{
    const EnergyCase& c = GetParam();
    auto energy = calculate_energy(c.sex, c.age, c.height, c.mass, c.factor, c.goal, c.body);
    ASSERT_TRUE(energy);
    EXPECT_EQ(energy->bmr, c.bmr);
    EXPECT_EQ(energy->needs, c.needs);
    EXPECT_EQ(energy->goal, c.value);
}

// Man 80 kg, 180 cm, 30 years: BMR 66.5 + 1096 + 900 - 204 = 1858.5; times 1.2 = 2230.2.
// Woman 60 kg, 165 cm, 30 years: 655.1 + 576 + 305.25 - 141 = 1395.35, whose double lies just
// below the half; times 1.4 = 1953.49.
// Man 70.5 kg, 175 cm, 40 years: 66.5 + 965.85 + 875 - 272 = 1635.35, just below the half.
INSTANTIATE_TEST_SUITE_P(
    Examples, ClientTargetsEnergy,
    ::testing::Values(
        EnergyCase{"ManKeep", Sex::man, 30, 180, 80, 1.2, Goal::keep, BodyType::ectomorph, 1858.5, 2230.2, 2230.2},
        EnergyCase{"WomanReduceEcto", Sex::woman, 30, 165, 60, 1.4, Goal::reduce, BodyType::ectomorph, 1395.3, 1953.5, 1758.1},
        EnergyCase{"WomanReduceMeso", Sex::woman, 30, 165, 60, 1.4, Goal::reduce, BodyType::mesomorph, 1395.3, 1953.5, 1660.5},
        EnergyCase{"WomanReduceEndo", Sex::woman, 30, 165, 60, 1.4, Goal::reduce, BodyType::endomorph, 1395.3, 1953.5, 1562.8},
        EnergyCase{"ManGainEcto", Sex::man, 40, 175, 70.5, 1.0, Goal::gain, BodyType::ectomorph, 1635.3, 1635.3, 1962.4},
        // Each goal and body type from the needs 2230.2.
        EnergyCase{"ReduceEcto", Sex::man, 30, 180, 80, 1.2, Goal::reduce, BodyType::ectomorph, 1858.5, 2230.2, 2007.2},
        EnergyCase{"ReduceMeso", Sex::man, 30, 180, 80, 1.2, Goal::reduce, BodyType::mesomorph, 1858.5, 2230.2, 1895.7},
        EnergyCase{"ReduceEndo", Sex::man, 30, 180, 80, 1.2, Goal::reduce, BodyType::endomorph, 1858.5, 2230.2, 1784.2},
        EnergyCase{"KeepMeso", Sex::man, 30, 180, 80, 1.2, Goal::keep, BodyType::mesomorph, 1858.5, 2230.2, 2230.2},
        EnergyCase{"KeepEndo", Sex::man, 30, 180, 80, 1.2, Goal::keep, BodyType::endomorph, 1858.5, 2230.2, 2230.2},
        EnergyCase{"GainEcto", Sex::man, 30, 180, 80, 1.2, Goal::gain, BodyType::ectomorph, 1858.5, 2230.2, 2676.2},
        EnergyCase{"GainMeso", Sex::man, 30, 180, 80, 1.2, Goal::gain, BodyType::mesomorph, 1858.5, 2230.2, 2564.7},
        EnergyCase{"GainEndo", Sex::man, 30, 180, 80, 1.2, Goal::gain, BodyType::endomorph, 1858.5, 2230.2, 2453.2},
        // Zero is computed as it comes: 655.1 for a woman of nothing at all.
        EnergyCase{"Zero", Sex::woman, 0, 0, 0, 1.0, Goal::keep, BodyType::ectomorph, 655.1, 655.1, 655.1},
        // Barely above nothing is still a need: 66.5 - 6.8 x 9.7 = 0.54.
        EnergyCase{"BarelyAboveNothing", Sex::man, 9.7, 0, 0, 1.0, Goal::keep, BodyType::ectomorph, 0.5, 0.5, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientTargets, AResultBeyondADoubleIsNoResult)
{
    // The mass term alone passes the range: 13.7 x 1e308 for a man and 9.6 x 1e308 for a woman
    // exceed about 1.8e308 and become infinite.
    EXPECT_FALSE(calculate_energy(Sex::man, 30, 180, 1e308, 1.2, Goal::keep, BodyType::ectomorph));
    EXPECT_FALSE(calculate_energy(Sex::woman, 30, 180, 1e308, 2.2, Goal::gain, BodyType::ectomorph));
}

// The border is drawn on the rounded figures: a positive 0.03 is refused, while 0.54 in
// BarelyAboveNothing shows as 0.5 and counts. The needs and the goal are both held to it.
TEST_F(ClientTargets, ANeedOfZeroOrBelowIsNoResult)
{
    for (const EnergyCase& c : {
             // 655.1 + 576 + 305.25 - 2350 = -813.65.
             EnergyCase{"woman of 500", Sex::woman, 500, 165, 60, 1.4, Goal::keep, BodyType::ectomorph},
             // 66.5 + 1096 + 900 - 3400 = -1337.5, and a gain does not lift it above zero.
             EnergyCase{"man of 500", Sex::man, 500, 180, 80, 1.2, Goal::gain, BodyType::ectomorph},
             // 66.5 - 6.8 x 9.775 = 0.03, which shows as 0.0.
             EnergyCase{"needs of 0.0", Sex::man, 9.775, 0, 0, 1.0, Goal::keep, BodyType::ectomorph},
             // Needs 0.054 show as 0.1, but 80 % of them as 0.0.
             EnergyCase{"goal of 0.0", Sex::man, 9.7, 0, 0, 0.1, Goal::reduce, BodyType::endomorph},
         }) {
        EXPECT_FALSE(calculate_energy(c.sex, c.age, c.height, c.mass, c.factor, c.goal, c.body))
            << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// The shares

TEST_F(ClientTargets, AShareIsItsEntryOrItsPlaceholderWithCommasAsPoints)
{
    // What was typed wins over the placeholder, and no number check happens here: 1.5.0 passes
    // through and is refused by check_shares.
    EXPECT_EQ(share_text("20,5", "30"), "20.5");
    EXPECT_EQ(share_text("1,5,0", "30"), "1.5.0");
    EXPECT_EQ(share_text("", "15"), "15");
    EXPECT_EQ(share_text("", "22,5"), "22.5");
    // An empty entry stores the default that its placeholder shows.
    EXPECT_EQ(share_text("", kDefaultFat), "15");
    // With fat 15 these give 30 + 15 + 55 = 100, so a form left empty passes check_shares; fibre
    // stands outside the sum.
    EXPECT_EQ(share_text("", kDefaultProtein), "30");
    EXPECT_EQ(share_text("", kDefaultCarbohydrates), "55");
    EXPECT_EQ(share_text("", kDefaultFibre), "25");
}

TEST_F(ClientTargets, SharesAreAcceptedOnlyWhenTheyAddUpToExactlyHundred)
{
    struct Case {
        const char *protein, *fat, *carbohydrates, *fibre;
        ShareCheck check;
    };
    // The first three shares are added in the order written and compared with 100 without
    // tolerance. Fibre has to be a number but is not added, hence 0 and 1000 both pass. A negative
    // share is refused whatever the sum: 55 - 10 + 55 is 100 and still not_a_number. An empty
    // share is reported as empty_value, although 30 + 55 misses the hundred too.
    for (const Case& c : {
             Case{"30", "15", "55", "25", ShareCheck::accepted},
             // 33.4 + 33.3 + 33.3 is 99.99999999999999 in doubles; 33.3 + 33.3 + 33.4 is 100.
             Case{"33.4", "33.3", "33.3", "25", ShareCheck::not_hundred},
             Case{"33.3", "33.3", "33.4", "25", ShareCheck::accepted},
             Case{"30", "15", "56", "25", ShareCheck::not_hundred},
             Case{"30", "15", "54.9", "25", ShareCheck::not_hundred},
             Case{"45", "0", "55", "0", ShareCheck::accepted},
             Case{"20.5", "24.5", "55", "1000", ShareCheck::accepted},
             Case{"30", "15", "55", "abc", ShareCheck::not_a_number},
             Case{"1.5.0", "15", "55", "25", ShareCheck::not_a_number},
             Case{"nan", "15", "55", "25", ShareCheck::not_a_number},
             Case{"30", "inf", "55", "25", ShareCheck::not_a_number},
             Case{"55", "-10", "55", "25", ShareCheck::not_a_number},
             Case{"30", "15", "55", "-1", ShareCheck::not_a_number},
             Case{"30", "", "55", "25", ShareCheck::empty_value},
         }) {
        nlohmann::ordered_json record = {{"name", "Anna"},    {"kcal", 2000.0},
                                         {"bialko", c.protein}, {"tluszcz", c.fat},
                                         {"wegle", c.carbohydrates}, {"blonnik", c.fibre}};
        EXPECT_EQ(check_shares(record), c.check)
            << c.protein << " " << c.fat << " " << c.carbohydrates << " " << c.fibre;
    }
    // An empty text anywhere in the record, not only in a share.
    nlohmann::ordered_json record = {{"name", "Anna"}, {"age", ""},    {"bialko", "30"},
                                     {"tluszcz", "15"}, {"wegle", "55"}, {"blonnik", "25"}};
    // The shares here add up to 100, so the empty age alone causes the refusal.
    EXPECT_EQ(check_shares(record), ShareCheck::empty_value);
}

}  // namespace

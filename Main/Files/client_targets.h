#pragma once
// What the calorie calculator computes and what the macronutrient window checks,
// apart from their widgets.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// A typed number text as the store keeps it: every "," turned into ".".
std::string comma_to_point(std::string_view text);

// A measure or share as the windows read it: a decimal number with a point, finite and not
// negative. Letters, "nan", "inf", an overflowing or a negative value give nothing.
std::optional<double> read_client_number(std::string_view text);

// The factor at the start of an activity text ("1.4 - 2 treningi w tygodniu"): the part
// before the last " -", read as a number.
std::optional<double> activity_factor(std::string_view activity);

enum class Sex { woman, man };
enum class Goal { reduce, keep, gain };
enum class BodyType { ectomorph, mesomorph, endomorph };

// BMR, needs and the goal value, each rounded to one decimal.
struct Energy {
    double bmr = 0;
    double needs = 0;
    double goal = 0;
};

// Harris-Benedict BMR, times the activity factor, adjusted for the goal and body type from
// the unrounded needs. Nothing when a value comes out beyond what a double holds, or when
// the needs or the goal value, rounded, is zero or below (an age of 500 gives no result).
std::optional<Energy> calculate_energy(Sex sex, double age, double height, double mass,
                                       double factor, Goal goal, BodyType body);

// The text an entry gives for a share: what it holds, or its placeholder when it is empty,
// with every "," turned into ".".
std::string share_text(std::string_view typed, std::string_view placeholder);

// The defaults of the macronutrient window, as texts.
inline constexpr const char* kDefaultFat = "15";
inline constexpr const char* kDefaultProtein = "30";
inline constexpr const char* kDefaultCarbohydrates = "55";
inline constexpr const char* kDefaultFibre = "25";

enum class ShareCheck {
    accepted,
    empty_value,  // some value of the record is an empty text
    not_a_number, // a share that does not read as a number
    not_hundred,  // fat, protein and carbohydrates do not add up to exactly 100
};

// Checks the edited record of the macronutrient window: no empty text anywhere, the four
// shares numbers, and protein + fat + carbohydrates, added in this order, exactly 100.
ShareCheck check_shares(const nlohmann::ordered_json& record);

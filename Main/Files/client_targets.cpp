/*
 * Turns what is typed about a client into numbers and checks them: energy values from body
 * measures, and the shares of a macronutrient record. Number texts go through read_client_number,
 * which expects a point, so texts with a comma have to pass comma_to_point or share_text first.
 * Failures come back as an empty optional or a ShareCheck value. The functions share no state.
 */
#include "Main/Files/client_targets.h"

#include <cmath>

#include "Main/Files/meal_totals.h"
#include "Main/Files/text_format.h"

std::string comma_to_point(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c == ',')
            c = '.';
    return result;
}

std::optional<double> read_client_number(std::string_view text)
{
    std::optional<double> value = parse_decimal(text);
    // A negative age, height, mass or share is no measure at all.
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

std::optional<double> activity_factor(std::string_view activity)
{
    // In "1.4 - 2 treningi w tygodniu" the cut falls at index 3 and leaves "1.4". A further " -"
    // later in the text would move the cut, leaving more than the factor to be read as the number.
    const std::size_t dash = activity.rfind(" -");
    if (dash == std::string_view::npos)
        return std::nullopt;
    return read_client_number(activity.substr(0, dash));
}

std::optional<Energy> calculate_energy(Sex sex, double age, double height, double mass,
                                       double factor, Goal goal, BodyType body)
{
    // A man of 30 years, 180 cm and 80 kg gets 66.5 + 1096 + 900 - 204 = 1858.5; with a factor of
    // 1.4 the needs are 2601.9.
    const double bmr = sex == Sex::man ? 66.5 + 13.7 * mass + 5 * height - 6.8 * age
                                       : 655.1 + 9.6 * mass + 1.85 * height - 4.7 * age;
    const double needs = bmr * factor;
    double value = needs;
    switch (goal) {
    case Goal::reduce:
        // The last branch stands for the endomorph. Needs of 2601.9 for a mesomorph become 2601.9
        // - 390.285 = 2211.615, shown as 2211.6; the gain case mirrors the percentages.
        value = body == BodyType::ectomorph   ? needs - 0.1 * needs
                : body == BodyType::mesomorph ? needs - 0.15 * needs
                                              : needs - 0.2 * needs;
        break;
    case Goal::keep:
        break;
    case Goal::gain:
        value = body == BodyType::ectomorph   ? needs + 0.2 * needs
                : body == BodyType::mesomorph ? needs + 0.15 * needs
                                              : needs + 0.1 * needs;
        break;
    }
    // An infinite kcal could be neither shown nor stored.
    if (!std::isfinite(bmr) || !std::isfinite(needs) || !std::isfinite(value))
        return std::nullopt;
    // The zero test below looks at these rounded values, so needs of 0.04 become 0.0 and are
    // refused.
    const Energy energy{round_one_decimal(bmr), round_one_decimal(needs), round_one_decimal(value)};
    // No one needs nothing: a kcal of zero or below would make every target meaningless.
    if (energy.needs <= 0 || energy.goal <= 0)
        return std::nullopt;
    return energy;
}

std::string share_text(std::string_view typed, std::string_view placeholder)
{
    // Just an empty text takes the placeholder; a text of blanks is not empty and stays as typed.
    return comma_to_point(typed.empty() ? placeholder : typed);
}

ShareCheck check_shares(const nlohmann::ordered_json& record)
{
    // Looks at every value of the record, not just the shares, and runs first, so an empty share
    // is reported as empty_value and not as not_a_number.
    for (const auto& [key, value] : record.items())
        if (value.is_string() && value.get_ref<const std::string&>().empty())
            return ShareCheck::empty_value;
    auto share = [&](const char* key) -> std::optional<double> {
        // Shares must be texts here: a JSON number counts as not a number, unlike in
        // client_number.
        auto it = record.find(key);
        if (it == record.end() || !it->is_string())
            return std::nullopt;
        return read_client_number(it->get_ref<const std::string&>());
    };
    const auto protein = share("bialko"), fat = share("tluszcz"), carbohydrates = share("wegle"),
               fibre = share("blonnik");
    if (!protein || !fat || !carbohydrates || !fibre)
        return ShareCheck::not_a_number;
    // Exactly 100, no tolerance: 33.4 + 33.3 + 33.3 is refused, 33.3 + 33.3 + 33.4 is not.
    if (*protein + *fat + *carbohydrates != 100.0)
        return ShareCheck::not_hundred;
    return ShareCheck::accepted;
}

/*
 * Adds meal records into a six-part text and later splits that text again to compare a day with a
 * client's targets. MealSums rounds and accumulates, transfer_text joins the sums with ";",
 * split_transfer undoes the joining, and target_row hands the parts to percent_cell, macro_cell
 * and fibre_cell. They all rely on one index order; target_row reads indexes 1 to 5 and leaves the
 * mass at 0 aside. Cells round to a tenth before choosing a band, so the colour agrees with the
 * number shown.
 */
#include "Main/Files/meal_totals.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Main/Files/clients_store.h"

double round_one_decimal(double value)
{
    // The decimal text is the rounding; reading it back gives its double.
    return parse_decimal(format_one_decimal(value)).value_or(value);
}

void MealSums::add(const RecordValues& record)
{
    // Rounding each field first makes the sum match the rounded figures of the single records: two
    // fields of 0.25 add 0.2 + 0.2 = 0.4, while rounding their exact sum would give 0.5.
    for (std::size_t i = 0; i < record.size(); ++i)
        sums_[i] += round_one_decimal(parse_decimal(record[i]).value_or(0.0));
    any_ = true;
}

std::string MealSums::transfer_text() const
{
    std::string text;
    for (std::size_t i = 0; i < sums_.size(); ++i) {
        if (i)
            text += ';';
        // The flag, not the sums, decides: one added record of zeros is written with decimals, no
        // record at all as plain "0".
        text += any_ ? format_one_decimal(sums_[i]) : "0";
    }
    return text;
}

std::string sum_records(const std::vector<RecordValues>& records)
{
    MealSums sums;
    for (const auto& record : records)
        sums.add(record);
    return sums.transfer_text();
}

std::optional<RecordValues> split_transfer(std::string_view transfer)
{
    RecordValues parts;
    if (transfer.empty()) {
        parts.fill("0");
        return parts;
    }
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t stop = transfer.find(';', start);
        // Tested before the write, so a seventh part ends the split instead of running past the
        // array.
        if (count == parts.size())
            return std::nullopt;
        // At the last part stop is npos; the length is then larger than the rest and substr cuts
        // it to the end. Empty parts count too: ";;;;;" gives six empty texts.
        parts[count++] = std::string(transfer.substr(start, stop - start));
        if (stop == std::string_view::npos)
            break;
        start = stop + 1;
    }
    if (count != parts.size())
        return std::nullopt;
    return parts;
}

std::string_view target_band_widget_name(TargetBand band)
{
    switch (band) {
    case TargetBand::ok:
        return "label_ok";
    case TargetBand::on_target:
        return "label_true";
    case TargetBand::over:
        return "label_false";
    case TargetBand::none:
        break;
    }
    return {};
}

std::string_view target_band_colour(TargetBand band, std::string_view theme)
{
    const bool dark = theme == "Dark";
    switch (band) {
    case TargetBand::ok:
        return dark ? "#595627" : "#ffed00";
    case TargetBand::on_target:
        return dark ? "#3b663c" : "#00ff04";
    case TargetBand::over:
        return dark ? "#5b2e2e" : "#ff0000";
    case TargetBand::none:
        break;
    }
    return {};
}

namespace {

// A record value as a number: a JSON number, or a text that reads as one.
std::optional<double> record_number(const nlohmann::ordered_json& record, const char* key)
{
    return client_number(record, key);
}

// Shown where no number can be given; target_row looks for this same text in the day's parts.
const TargetCell kNoValue{"b.d", TargetBand::none};

TargetCell percent_cell(double percent)
{
    // A day sum that overflowed, or a target too small to divide by.
    if (!std::isfinite(percent))
        return kNoValue;
    // The band follows the rounded value: 94.96 becomes 95.0 and is on_target. Exactly 75.0 stays
    // unmarked, unlike the lower edge in fibre_cell.
    const double p = round_one_decimal(percent);
    TargetBand band = TargetBand::none;
    // 105.0 itself lies between the on-target and the over band and stays unmarked.
    if (p > 75 && p < 95)
        band = TargetBand::ok;
    else if (p >= 95 && p < 105)
        band = TargetBand::on_target;
    else if (p > 105)
        band = TargetBand::over;
    return {format_one_decimal(p), band};
}

// Percent of the grams target that a share of the energy target gives.
TargetCell macro_cell(double grams, double energy_target, const nlohmann::ordered_json& record,
                      const char* key, double default_share, double kcal_per_gram)
{
    // With 2000 kcal, a share of 15 and 4 kcal per gram the target is 75 g, so 60 g gives 80.0
    // percent.
    auto target = [&](double share) { return energy_target * share / 100 / kcal_per_gram; };
    double grams_target = 0;
    if (auto share = record_number(record, key))
        grams_target = target(*share);
    // Zero here means a share that is missing, not a number or itself 0; the default share takes
    // over.
    if (grams_target == 0)
        grams_target = target(default_share);
    return percent_cell(100 * grams / grams_target);
}

TargetCell fibre_cell(double grams, const nlohmann::ordered_json& record)
{
    if (!std::isfinite(grams))
        return kNoValue;
    const double g = round_one_decimal(grams);
    const double f = record_number(record, "blonnik").value_or(25.0);
    TargetBand band = TargetBand::none;
    // The limits scale with the target. For 25 g, 18.8 to 23.7 is ok, 23.8 to 26.2 on_target, and
    // 26.3 or more over.
    if (g >= 0.75 * f && g < 0.95 * f)
        band = TargetBand::ok;
    else if (g >= 0.95 * f && g < 1.05 * f)
        band = TargetBand::on_target;
    else if (g > 1.05 * f)
        band = TargetBand::over;
    return {format_one_decimal(g), band};
}

}  // namespace

std::optional<TargetRow> target_row(std::string_view day_transfer,
                                    const nlohmann::ordered_json& client_record)
{
    if (!client_record.is_object())
        return std::nullopt;
    auto day = split_transfer(day_transfer);
    if (!day)
        return std::nullopt;
    auto energy_target = record_number(client_record, "kcal");
    // A need of zero or below is no target: an older calculator stored such needs.
    if (!energy_target || *energy_target <= 0)
        return std::nullopt;
    const double t = *energy_target;
    // A day sum shown as "b.d" has no share to show either.
    auto value = [&](std::size_t i) {
        // The NaN passes through the arithmetic below until the isfinite tests turn it into
        // kNoValue, so one bad part spoils its own cell and not the row.
        const std::string& text = (*day)[i];
        return text == "b.d" ? std::numeric_limits<double>::quiet_NaN()
                             : parse_decimal(text).value_or(0.0);
    };

    TargetRow row;
    // For 1560 of 2000 kcal this gives 78.0, in the ok band. The default shares below, 15, 30 and
    // 55, add up to 100.
    row.energy = percent_cell(100 * value(1) / t);
    row.protein = macro_cell(value(2), t, client_record, "bialko", 15, 4);
    row.fat = macro_cell(value(3), t, client_record, "tluszcz", 30, 9);
    row.carbohydrates = macro_cell(value(4), t, client_record, "wegle", 55, 4);
    row.fibre = fibre_cell(value(5), client_record);
    return row;
}

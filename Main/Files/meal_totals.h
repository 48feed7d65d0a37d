#pragma once
// Sums of meal records, the six-value transfer text the total rows show,
// and the target row that compares the day with a client's targets.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Main/Files/text_format.h"

// To the nearest tenth on the exact double, ties to even (0.25 gives 0.2);
// format_one_decimal writes the same rounding.
double round_one_decimal(double value);

// The stored texts of one meal record's mass, kcal, protein, fat,
// carbohydrates and fibre, in this order.
using RecordValues = std::array<std::string, 6>;

// Running sums of records; one object for one meal, or for a whole day.
class MealSums {
public:
    // Each field counts as 0 when it is not a number, and is rounded before it is added.
    void add(const RecordValues& record);
    // "200.0;78.0;4.5;1.5;45.0;3.6", or "0;0;0;0;0;0" when nothing was added.
    std::string transfer_text() const;

private:
    std::array<double, 6> sums_{};
    bool any_ = false;
};

// The transfer text of the given records.
std::string sum_records(const std::vector<RecordValues>& records);

// The six texts between the ";" of a transfer text; an empty text gives six "0".
// Nothing when the text does not hold six parts.
std::optional<RecordValues> split_transfer(std::string_view transfer);

// The colour band of a target-row cell.
enum class TargetBand { none, ok, on_target, over };

// The widget name that carries the band's colour; empty for none.
std::string_view target_band_widget_name(TargetBand band);
// The band's background colour in the theme; any theme but "Dark" is light.
// Empty for none.
std::string_view target_band_colour(TargetBand band, std::string_view theme);

struct TargetCell {
    std::string value;  // one decimal: "95.3"
    TargetBand band = TargetBand::none;
    bool operator==(const TargetCell&) const = default;
};

// Energy, protein, fat and carbohydrates in percent of their targets,
// fibre in grams against the fibre target.
struct TargetRow {
    TargetCell energy, protein, fat, carbohydrates, fibre;
    bool operator==(const TargetRow&) const = default;
};

// The target row for the day sums (a transfer text, empty meaning zeros) and
// a client record; nothing when the record has no usable `kcal` (missing,
// not a number, or zero or below) or the day text is not a transfer text.
std::optional<TargetRow> target_row(std::string_view day_transfer,
                                    const nlohmann::ordered_json& client_record);

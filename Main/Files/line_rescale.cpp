/*
 * Scales a meal line's five values to a new mass and picks the base record that such scaling
 * starts from. Rescaling divides by the nominal mass, so rebase_nominal_record() carries the
 * previous base forward when the current record shows 0 g. Both work on stored texts and parse
 * them to numbers only for a comparison or a product.
 */
#include "Main/Files/line_rescale.h"

#include <string_view>
#include <vector>

#include "Main/Files/meal_totals.h"
#include "Main/Files/text_format.h"

std::array<std::string, 5> rescale_line_values(const std::optional<NominalBase>& nominal,
                                               int mass_new)
{
    std::array<std::string, 5> result;
    result.fill("b.d");
    if (!nominal)
        return result;
    // A mass of 0 would mean dividing by zero below, so the placeholders stay.
    auto nominal_mass = parse_decimal(nominal->mass);
    if (!nominal_mass || *nominal_mass == 0)
        return result;
    // One factor for all five, so that every value scales alike.
    const double factor = static_cast<double>(mass_new) / *nominal_mass;
    // With a nominal mass of 50 and mass_new 100 the factor is 2, so "52" becomes "104.0". A value
    // that does not parse keeps "b.d" while the others are still scaled.
    for (std::size_t i = 0; i < result.size(); ++i)
        if (auto value = parse_decimal(nominal->values[i]))
            result[i] = format_one_decimal(factor * *value);
    return result;
}

namespace {

// The eight fields of a record: line number, name, mass and five values. The
// name is everything between the first ";" and the last six, so it may hold ";".
std::optional<std::vector<std::string_view>> record_fields(std::string_view record)
{
    std::size_t first = record.find(';');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> tail;
    std::size_t stop = record.size();
    // Walks back from the end: "0;a;b;0;1;2;3;4;5" gives the tail 0 to 5 and leaves "a;b" as the
    // name. Meeting the first separator before six are cut means the text is no record.
    while (tail.size() < 6) {
        std::size_t cut = record.rfind(';', stop - 1);
        if (cut == std::string_view::npos || cut <= first)
            return std::nullopt;
        tail.insert(tail.begin(), record.substr(cut + 1, stop - cut - 1));
        stop = cut;
    }
    // The fields are views into the record, so its text must outlive them.
    std::vector<std::string_view> fields{record.substr(0, first),
                                         record.substr(first + 1, stop - first - 1)};
    fields.insert(fields.end(), tail.begin(), tail.end());
    return fields;
}

}  // namespace

std::string rebase_nominal_record(const std::string& current_record,
                                  const std::optional<std::string>& previous_nominal_record,
                                  int position)
{
    if (!previous_nominal_record)
        return current_record;
    auto current = record_fields(current_record);
    auto previous = record_fields(*previous_nominal_record);
    if (!current || !previous || (*current)[1] != (*previous)[1])
        return current_record;
    auto current_mass = parse_decimal((*current)[2]);
    auto previous_mass = parse_decimal((*previous)[2]);
    if (!current_mass || *current_mass != 0 || !previous_mass || !(*previous_mass > 0))
        return current_record;

    // At position 3, a current "8;Rice;0;..." and a previous "4;Rice;100;..." give
    // "6;Rice;100;...": a fresh line number, with mass and values from the previous base.
    std::string record = format_whole(2L * position);
    record += ';';
    record += (*current)[1];
    for (std::size_t i = 2; i < 8; ++i) {
        record += ';';
        record += (*previous)[i];
    }
    return record;
}

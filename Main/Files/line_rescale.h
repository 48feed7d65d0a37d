#pragma once
// The values of one meal line at a new mass, scaled from its nominal record,
// and the nominal record a re-basing keeps for a line set to 0 g.

#include <array>
#include <optional>
#include <string>

// The nominal record's stored mass and its kcal, protein, fat, carbohydrates
// and fibre texts.
struct NominalBase {
    std::string mass;
    std::array<std::string, 5> values;
};

// The five values at mass_new grams: mass_new / nominal mass × each value,
// rounded to one decimal ("104.0"). "b.d" for every value when there is no
// base or its mass is 0 or not a number, and for a value that is not a number.
std::array<std::string, 5> rescale_line_values(const std::optional<NominalBase>& nominal,
                                               int mass_new);

// The record a re-basing writes into the nominal copy for the meal file's
// record at `position`. A line set to 0 g would lose its base, so when the
// record's mass is 0 and the product's previous nominal record has a mass
// above 0, that one is kept, with the line number 2 × position. Otherwise,
// and when the previous record names another product, the record itself.
std::string rebase_nominal_record(const std::string& current_record,
                                  const std::optional<std::string>& previous_nominal_record,
                                  int position);

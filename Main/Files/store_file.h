#pragma once
// The text of a store file (clients store, mail settings, meal files and nominal copies):
// one JSON map, read the same way by every store.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// The map that a store text holds: one JSON object with nothing but JSON blanks (space, tab,
// line feed, carriage return) around it; a UTF-8 byte-order mark before it is passed over.
// Nothing when the text does not parse, holds anything else after the object (a NUL byte too),
// is not an object, or `callback` discards it.
std::optional<nlohmann::ordered_json> parse_store_map(
    std::string_view text, const nlohmann::ordered_json::parser_callback_t& callback = nullptr);

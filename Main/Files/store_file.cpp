#include "Main/Files/store_file.h"

#include <exception>

std::optional<nlohmann::ordered_json> parse_store_map(
    std::string_view text, const nlohmann::ordered_json::parser_callback_t& callback)
{
    // The parser takes a NUL byte for the end of its input, so "{}\0rest" would read as "{}"
    // and a rewrite would drop the rest. No JSON text holds a raw NUL, in a string or between
    // values, so a text with one is not a store.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    try {
        nlohmann::ordered_json map = nlohmann::ordered_json::parse(
            text.begin(), text.end(), callback, /*allow_exceptions=*/false);
        if (map.is_discarded() || !map.is_object())
            return std::nullopt;
        return map;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

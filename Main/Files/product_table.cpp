/*
 * Turns the text of the product table into name lists, a matching row and scaled value texts.
 * Lines are read from either end: up to the first semicolon, or five semicolons back from the end,
 * so that a name may itself hold semicolons. Sorting and searching rewrite commas to points so
 * that numbers parse, and sorting turns them back for display. No state is kept between calls; a
 * row from find_product_row can go to split_pending_product, whose values then feed
 * component_text.
 */
#include "Main/Files/product_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/text_format.h"

namespace {


void replace_all(std::string& text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
}

// Positions of the last five ";" of the text, first of them first; nothing with fewer.
std::optional<std::array<std::size_t, 5>> last_five_separators(std::string_view text)
{
    std::array<std::size_t, 5> at{};
    std::size_t found = 0;
    // Walks backwards and fills the array from its end, so the positions come out ascending.
    // Testing i before the decrement ends the loop at 0, also for an empty text, before a wrapped
    // index is used.
    for (std::size_t i = text.size(); i-- > 0 && found < 5;)
        if (text[i] == ';')
            at[4 - found++] = i;
    if (found < 5)
        return std::nullopt;
    return at;
}

// Name and five value texts: the last five ";"-fields, or the whole text six times.
PendingProduct split_fields(std::string_view text)
{
    PendingProduct split;
    auto at = last_five_separators(text);
    if (!at) {
        split.name = std::string(text);
        split.values.fill(std::string(text));
        return split;
    }
    split.name = std::string(text.substr(0, (*at)[0]));
    // Each value runs from behind its separator to the next one, the fifth to the end of the text:
    // "a;b;1;2;3;4;5" gives the name "a;b" and the values 1 to 5.
    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t begin = (*at)[i] + 1;
        const std::size_t end = i + 1 < 5 ? (*at)[i + 1] : text.size();
        split.values[i] = std::string(text.substr(begin, end - begin));
    }
    return split;
}

std::string_view before_first_semicolon(std::string_view text)
{
    return text.substr(0, text.find(';'));
}


struct SortEntry {
    std::string name;  // after the comma and point rewriting
    double value = 0;  // the value of the sort key; unused for A-Z
};

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<std::string> read_product_table(const std::string& path)
{
    std::optional<std::string> text = file_io::read_file(path);
    if (!text || !is_valid_utf8(*text))
        return std::nullopt;
    return text;
}


std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CRLF pair, which would otherwise add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}


std::vector<std::string> table_order_names(const std::string& table_text)
{
    std::vector<std::string> names;
    for (const std::string& line : split_lines(table_text)) {
        std::string name = trim_white_space(before_first_semicolon(line));
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> completion_entries(const std::string& table_text)
{
    std::vector<std::string> entries;
    for (const std::string& line : split_lines(table_text)) {
        auto at = last_five_separators(line);
        const bool split = at && (*at)[4] + 1 < line.size();
        entries.push_back(
            trim_white_space(split ? std::string_view(line).substr(0, (*at)[0]) : line));
    }
    return entries;
}

int toggle_user_data(SortKey key)
{
    return static_cast<int>(key) + 1;
}

std::string toggle_change_line(SortKey key, bool on)
{
    return "Button " + format_whole(toggle_user_data(key)) + " was turned " + (on ? "on" : "off");
}

std::vector<std::string> sorted_names(const std::string& table_text, SortKey key)
{
    // Rewrite, split and read the values.
    std::vector<SortEntry> entries;
    for (std::string line : split_lines(table_text)) {
        replace_all(line, ',', '.');
        // "Ser, 4,5" is "Ser. 4.5" by now and becomes "Ser, 4.5" here. The bound is written as i +
        // 1 because size() - 1 would wrap on an empty line.
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            if (line[i] == '.' && line[i + 1] == ' ')
                line[i] = ',';
        PendingProduct split = split_fields(line);
        SortEntry entry{std::move(split.name), 0};
        // AZ is 0, so this test also keeps the index from becoming -1; Kcal is 1 and reads
        // values[0].
        if (key != SortKey::AZ)
            entry.value = parse_decimal(split.values[static_cast<int>(key) - 1]).value_or(0.0);
        entries.push_back(std::move(entry));
    }

    // A selection sort, which keeps the first of equally good entries as the best and
    // swaps it forward.
    const auto better = [key](const SortEntry& a, const SortEntry& b) {
        return key == SortKey::AZ ? a.name < b.name : a.value > b.value;
    };
    // The swap can carry an entry past its equals, so ties need not keep table order: a=1, b=1,
    // c=2 sorted by value gives c, b, a, where a stable sort would give c, a, b.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (better(entries[j], entries[best]))
                best = j;
        std::swap(entries[i], entries[best]);
    }

    // The names as the refilled list shows them: in the line name;values the first ";" always has
    // a value after it, so the shown name is the name up to its own first ";".
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const SortEntry& entry : entries) {
        std::string name(before_first_semicolon(entry.name));
        replace_all(name, '.', ',');
        names.push_back(trim_white_space(name));
    }
    return names;
}

std::string search_text_from_entry(const std::string& entry_text, const std::string& placeholder)
{
    std::string text = entry_text.empty() ? placeholder : entry_text;
    // In find_product_row a point matches a stored point or comma, so a name that sorted_names
    // shows with commas can find a row stored with either.
    replace_all(text, ',', '.');
    return text;
}

std::optional<std::string> find_product_row(const std::string& table_text,
                                            const std::string& search_text)
{
    for (std::string& line : split_lines(table_text)) {
        // The length test must come first, as it keeps the index inside the line. The semicolon
        // test stops "Ser" from matching a line that begins with "Serek;".
        if (line.size() <= search_text.size() || line[search_text.size()] != ';')
            continue;
        bool same = true;
        for (std::size_t i = 0; i < search_text.size() && same; ++i)
            same = line[i] == search_text[i] || (search_text[i] == '.' && line[i] == ',');
        if (!same)
            continue;
        // Rewritten only after the match, since a comma in search_text has to meet the stored
        // comma.
        replace_all(line, ',', '.');
        return std::move(line);
    }
    return std::nullopt;
}

PendingProduct split_pending_product(const std::string& temporary_product)
{
    return split_fields(temporary_product);
}


std::array<std::string, 5> scaled_values(int mass, const std::array<std::string, 5>& values)
{
    // The double divisor keeps the fraction: a mass of 150 gives 1.5, where whole-number division
    // would give 1.
    const double factor = mass / 100.0;
    std::array<std::string, 5> scaled;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::optional<double> v = parse_decimal(values[i]);
        // The 0.0 only avoids reading an empty v; the next line tests v again and gives "b.d".
        const double product = v ? factor * *v : 0.0;
        scaled[i] = v && std::isfinite(product) ? format_one_decimal(product) : "b.d";
    }
    return scaled;
}

std::string component_text(int mass, const std::array<std::string, 5>& values)
{
    std::string text = format_whole(mass);
    for (const std::string& value : scaled_values(mass, values))
        text += ";" + value;
    return text;
}

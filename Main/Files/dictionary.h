#pragma once
// The language tables: for each of the nine display languages, seventeen
// sections of interface texts, each looked up by its Polish key.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dictionary {

// One section: keys in their order, each with one text.
class Section {
public:
    using Entry = std::pair<std::string, std::string>;

    Section() = default;
    // A key given twice keeps its first place and takes the later text.
    Section(std::initializer_list<Entry> entries);

    // The text of the key, or nullptr when the section lacks it.
    const std::string* find(std::string_view key) const;
    // The text of the key, or an empty text when the section lacks it.
    const std::string& operator[](std::string_view key) const;

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool operator==(const Section&) const = default;

private:
    std::vector<Entry> entries_;
};

// A whole table: the seventeen sections in their order.
class Table {
public:
    using Entry = std::pair<std::string, Section>;

    Table() = default;
    Table(std::initializer_list<Entry> sections);

    const Section* find(std::string_view name) const;
    const std::vector<Entry>& sections() const { return sections_; }
    bool operator==(const Table&) const = default;

private:
    std::vector<Entry> sections_;
};

// What a table function returns: its display language name with its table.
struct DataLanguage {
    std::string name;
    Table table;
};

using TableFunction = DataLanguage (*)();

DataLanguage choose_language_pl();
DataLanguage choose_language_en_US();
DataLanguage choose_language_en_GB();
DataLanguage choose_language_de_DE();
DataLanguage choose_language_it_IT();
DataLanguage choose_language_fr_FR();
DataLanguage choose_language_es_ES();
DataLanguage choose_language_pt_BR();
DataLanguage choose_language_uk_UA();

// One display language: its name, its table function, and the codes that
// choose its product table, its flag and its licence text.
struct DisplayLanguage {
    std::string_view name;
    TableFunction table;
    std::string_view product_code;
    std::string_view flag_code;
    std::string_view licence_code;
};

// The nine display languages in their listed order; "Polish" first.
const std::vector<DisplayLanguage>& display_languages();

// The display language of an exact name, or nullptr for any other name.
const DisplayLanguage* find_display_language(std::string_view name);

// The display language that a window uses for a `lang` value: the named one,
// or Polish when the value names none of the nine.
const DisplayLanguage& display_language_or_default(std::string_view name);

// Builds the table of the language and keeps the named section of it
// (an empty section when the table lacks it).
Section take_section(const DisplayLanguage& language, std::string_view section);

}  // namespace dictionary

/*
 * Looks up display texts by scanning ordered lists from the front: a table of named sections, each
 * holding pairs of key and text. The language list ties each name to the function that builds its
 * table, and take_section() calls that function anew each time and copies one section out. Lookups
 * return pointers or references into the lists, which hold only while the owning object lives
 * unchanged.
 */
#include "Main/Files/dictionary.h"

#include <algorithm>

namespace dictionary {

Section::Section(std::initializer_list<Entry> entries)
{
    entries_.reserve(entries.size());
    for (const auto& entry : entries) {
        // Given {a,1}, {b,2}, {a,3}, the third entry finds the first, and the section ends as
        // {a,3}, {b,2}.
        auto same_key = [&](const Entry& e) { return e.first == entry.first; };
        if (auto it = std::find_if(entries_.begin(), entries_.end(), same_key); it != entries_.end())
            it->second = entry.second;
        else
            entries_.push_back(entry);
    }
}

const std::string* Section::find(std::string_view key) const
{
    for (const auto& [k, text] : entries_)
        if (k == key)
            return &text;
    return nullptr;
}

const std::string& Section::operator[](std::string_view key) const
{
    static const std::string empty;
    const std::string* text = find(key);
    return text ? *text : empty;
}

// Equal names are not merged here as keys are in a Section; find() then returns the first of them.
Table::Table(std::initializer_list<Entry> sections) : sections_(sections) {}

const Section* Table::find(std::string_view name) const
{
    for (const auto& [n, section] : sections_)
        if (n == name)
            return &section;
    return nullptr;
}

const std::vector<DisplayLanguage>& display_languages()
{
    static const std::vector<DisplayLanguage> languages{
        {"Polish", choose_language_pl, "pl_PL", "pl", "pl"},
        {"English (US)", choose_language_en_US, "en_US", "us", "en_US"},
        {"English (UK)", choose_language_en_GB, "en_UK", "gb", "en_UK"},
        {"Deutsch", choose_language_de_DE, "de_DE", "de", "de_DE"},
        {"Italiano", choose_language_it_IT, "it_IT", "it", "it_IT"},
        {"Français", choose_language_fr_FR, "fr_FR", "fr", "fr_FR"},
        {"Español", choose_language_es_ES, "es_ES", "es", "es_ES"},
        {"Português (Brasil)", choose_language_pt_BR, "pt_BR", "br", "pt_BR"},
        {"Українська", choose_language_uk_UA, "uk_UA", "ua", "uk_UA"},
    };
    return languages;
}

const DisplayLanguage* find_display_language(std::string_view name)
{
    for (const auto& language : display_languages())
        if (language.name == name)
            return &language;
    return nullptr;
}

const DisplayLanguage& display_language_or_default(std::string_view name)
{
    const DisplayLanguage* language = find_display_language(name);
    // The fallback is whatever stands first in the list, so reordering the list changes it.
    return language ? *language : display_languages().front();
}

Section take_section(const DisplayLanguage& language, std::string_view section)
{
    DataLanguage data = language.table();
    const Section* found = data.table.find(section);
    // The section must be returned as a copy, since found points into data, which is destroyed on
    // return.
    return found ? *found : Section{};
}

}  // namespace dictionary

#include "Main/ExternalFile/config_store.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <charconv>
#include <string_view>

// The header holds the templates' bodies only where this is defined.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "Main/ExternalFile/file_io.h"

struct ConfigStore::Ini : CSimpleIniA {
    // Keys match regardless of case; a key given twice keeps its last value.
    Ini() : CSimpleIniA(/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false) {}
};

namespace {

std::unique_ptr<ConfigStore::Ini> make_ini() { return std::make_unique<ConfigStore::Ini>(); }

// A key outside any section has no meaning here: such a file is rejected.
bool has_keys_outside_sections(const CSimpleIniA& ini)
{
    CSimpleIniA::TNamesDepend keys;
    return ini.GetAllKeys("", keys) && !keys.empty();
}

// "[Settings" without its "]": the reader would run the name on into the
// following lines, so such a file is rejected.
bool has_open_section_line(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find_first_of("\r\n", start);
        std::string_view line = text.substr(start, stop - start);
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '[' &&
            line.find(']', first) == std::string_view::npos)
            return true;
        if (stop == std::string_view::npos)
            break;
        start = stop + 1;
    }
    return false;
}

// The text as the reader sees it: it passes over a UTF-8 byte-order mark at the start.
std::string_view as_read(std::string_view text)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.substr(0, mark.size()) == mark ? text.substr(mark.size()) : text;
}

// The first of `<path>.unreadable`, `<path>.unreadable-2`, … that is free.
std::string rejected_backup_path(const std::string& path)
{
    std::string candidate = path + ".unreadable";
    for (int n = 2; g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS); ++n) {
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        candidate = path + ".unreadable-" + std::string(digits, end);
    }
    return candidate;
}

template <class Names>
Names in_load_order(Names names)
{
    names.sort(CSimpleIniA::Entry::LoadOrder());
    return names;
}

}  // namespace

ConfigStore::ConfigStore(std::string conf_file) : conf_file_(std::move(conf_file)), ini_(make_ini())
{
    std::optional<std::string> text = file_io::read_file(conf_file_);
    if (!text)
        return;
    auto loaded = make_ini();
    bool valid = g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr) &&
                 !has_open_section_line(as_read(*text)) &&
                 loaded->LoadData(text->data(), text->size()) >= 0 &&
                 !has_keys_outside_sections(*loaded);
    if (valid)
        ini_ = std::move(loaded);
    else
        rejected_ = true;
}

ConfigStore::~ConfigStore() = default;

std::string ConfigStore::settings_path(const Platform& platform)
{
    const std::string& base =
        platform.os == OperatingSystem::Windows ? platform.appdata : platform.home;
    const char* rest = platform.os == OperatingSystem::Windows ? "varnolo" : ".local/varnolo";
    gchar* path = g_build_filename(base.c_str(), rest, "varnolo.ini", nullptr);
    std::string result = path;
    g_free(path);
    return result;
}

std::optional<std::string> ConfigStore::get(std::string_view section, std::string_view key) const
{
    const char* value = ini_->GetValue(std::string(section).c_str(), std::string(key).c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

void ConfigStore::set(std::string_view section, std::string_view key, std::string_view value)
{
    ini_->SetValue(std::string(section).c_str(), std::string(key).c_str(),
                   std::string(value).c_str());
}

void ConfigStore::replace_section(std::string_view section, const Keys& keys)
{
    std::string name(section);
    CSimpleIniA::TNamesDepend old_keys;
    ini_->GetAllKeys(name.c_str(), old_keys);
    for (const auto& key : old_keys)
        ini_->Delete(name.c_str(), key.pItem, /*bRemoveEmpty=*/false);
    if (!ini_->GetSection(name.c_str()))
        ini_->SetValue(name.c_str(), nullptr, nullptr);
    for (const auto& [key, value] : keys)
        ini_->SetValue(name.c_str(), key.c_str(), value.c_str());
}

std::string ConfigStore::serialise() const
{
    std::string text;
    CSimpleIniA::TNamesDepend sections;
    ini_->GetAllSections(sections);
    for (const auto& section : in_load_order(sections)) {
        text += '[';
        text += section.pItem;
        text += "]\n";
        CSimpleIniA::TNamesDepend keys;
        ini_->GetAllKeys(section.pItem, keys);
        for (const auto& key : in_load_order(keys)) {
            // Folded as the reader compares keys, ASCII only: "Ł" and "ł" stay two keys.
            gchar* lower = g_ascii_strdown(key.pItem, -1);
            text += lower;
            g_free(lower);
            text += " = ";
            text += ini_->GetValue(section.pItem, key.pItem, "");
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

bool ConfigStore::write()
{
    gchar* folder = g_path_get_dirname(conf_file_.c_str());
    bool made = file_io::make_folders(folder);
    g_free(folder);
    if (!made)
        return false;
    // A file the reader rejected may be the user's own work: it is kept
    // beside the new one, and nothing is written when it cannot be.
    if (rejected_ && g_file_test(conf_file_.c_str(), G_FILE_TEST_EXISTS)) {
        if (g_rename(conf_file_.c_str(), rejected_backup_path(conf_file_).c_str()) != 0)
            return false;
    }
    rejected_ = false;
    return file_io::write_file_atomically(conf_file_, serialise());
}

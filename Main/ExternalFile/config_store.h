#pragma once
// The settings store: the one settings object, read once from the settings
// file and written back whole.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Main/ExternalFile/platform.h"

class ConfigStore {
public:
    using Keys = std::vector<std::pair<std::string, std::string>>;

    // Reads the settings file; a missing file, or one that is not a valid
    // INI text (not UTF-8, a key before any section, a section line without
    // its "]"), gives an empty settings object.
    explicit ConfigStore(std::string conf_file);
    ~ConfigStore();

    // Where the settings file of the user lies on the system.
    static std::string settings_path(const Platform& platform);

    const std::string& conf_file() const { return conf_file_; }

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Adds the key at the end of its section (and the section at the end) when new.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Makes the section hold exactly these keys, keeping its place among the sections.
    void replace_section(std::string_view section, const Keys& keys);

    // The file text: each section in brackets, its keys as "key = value" in
    // lower case, then an empty line.
    std::string serialise() const;
    // Writes the whole object, creating the file's folder when missing. A file
    // that was there but rejected at load is first moved aside to
    // `<conf_file>.unreadable` (numbered when taken); false, and nothing
    // written, when that fails.
    bool write();

    struct Ini;

private:
    std::string conf_file_;
    std::unique_ptr<Ini> ini_;
    bool rejected_ = false;  // the file was there but the reader rejected it
};

#pragma once
// The clients store: client name to client record, in creation order, and
// the main window's title for a client.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Main/Files/dictionary.h"

// The default client: first in every selector, never in the store.
inline constexpr std::string_view kDefaultClientName = "Varnolo";

// A client name may become a folder name: not empty, not "." or "..",
// and without "/", "\" or a NUL character.
bool client_name_allowed(std::string_view name);

// The folder of the client inside the parent; nothing when the name breaks the rule.
// The only way a client name becomes a path.
std::optional<std::string> client_folder(const std::string& parent, const std::string& client);

// <home>/.local/varnolo/dat/saved_dictionary_clients.pk0
std::string clients_store_path(const std::string& home);

// One client's data: an object whose values are texts, except `kcal`, a number.
// A store written elsewhere may hold other types; readers take them through
// client_number and client_number_text, and a key of another type is missing.
using ClientRecord = nlohmann::ordered_json;

// Deepest nesting a store file may have: the map of clients, a record, and
// 8 levels of lists or maps inside a record. A deeper file is unreadable.
inline constexpr int kClientsStoreMaxDepth = 10;

// The record's value as a finite number: a number, or a text that reads as one
// (parse_decimal, "1800.5"). Nothing when missing, of another type, or not finite.
std::optional<double> client_number(const ClientRecord& record, const std::string& key);
// A number text of the record (age, increase, mass, a share) as it is shown: a
// text as stored, a finite number in its shortest form ("34", "62.5"). Nothing
// when missing or of another type.
std::optional<std::string> client_number_text(const ClientRecord& record, const std::string& key);

// A stored client's values as every window title shows them, one reading for all titles:
// `sex`, `activity` and `target` texts in lower case (Unicode case mapping); `age`, `increase`
// and `mass` through client_number_text; `kcal` through client_number, written with at least
// one decimal ("2000.0"). Nothing when any of the seven is missing or of another type.
struct ClientTitleValues {
    std::string sex, age, increase, mass, activity, target, kcal;
};
std::optional<ClientTitleValues> client_title_values(const ClientRecord& record);
// "<name>   •    <sex>   •   <age> lat   •   …   •   <kcal> kcal": the part of a stored
// client's title that every window shows alike, in the words of the section.
std::string client_data_title(const std::string& client, const ClientTitleValues& values,
                              const dictionary::Section& section);
// A share (`tluszcz`, `bialko`, `wegle`, `blonnik`) as the titles show it: through
// client_number_text, else the fallback.
std::string client_share_text(const ClientRecord* record, const std::string& key,
                              std::string_view fallback);

class ClientsStore {
public:
    // The names whose record is a map, in creation order. A record that is
    // not a map is left out here, but stays in the content and in every write.
    std::vector<std::string> names() const;
    // The record of the name, or nullptr (also when it is not a map).
    const ClientRecord* find(const std::string& name) const;
    // A stored name keeps its place; a new name goes to the end. A record that is
    // not a map is refused (false). Values of other types than this program writes
    // are kept as given, so a record read from elsewhere can be changed and saved.
    bool set(const std::string& name, ClientRecord record);
    // The others keep their order; false when the name was not stored.
    bool remove(const std::string& name);

    const nlohmann::ordered_json& content() const { return content_; }

private:
    friend std::optional<ClientsStore> read_clients_store(const std::string& path);
    nlohmann::ordered_json content_ = nlohmann::ordered_json::object();
};

// Nothing when the file is missing, does not parse, holds anything but blanks after
// its map (parse_store_map), is not a map, or nests deeper than kClientsStoreMaxDepth;
// the caller treats that as an empty store and never writes it unasked. Each record
// is read as it stands, whatever its types.
std::optional<ClientsStore> read_clients_store(const std::string& path);
// Replaces the file atomically; false when it could not be written.
bool write_clients_store(const std::string& path, const ClientsStore& store);

enum class StoreUpdate { Written, Unchanged, Failed };
// Reads the whole store, lets `change` alter it and writes it back whole; `change` returning
// false leaves the file as it was. A missing file starts an empty store. A file that is there
// but cannot be read as a store is moved aside first, to `<path>.unreadable` (numbered when
// that name is taken), so a change never destroys what it could not read.
StoreUpdate update_clients_store(const std::string& path,
                                 const std::function<bool(ClientsStore&)>& change);
// Where an unreadable store at the path is kept: the first of `<path>.unreadable`,
// `<path>.unreadable-2`, … that does not exist.
std::string unreadable_store_backup_path(const std::string& path);

// The window title for the default client, with the default shares; `program`
// is that section of the display language's table.
std::string default_client_title(const dictionary::Section& program);
// The title for the client: the default one for the default client's name,
// otherwise from the stored record; nothing when the name is not stored or its
// record lacks one of sex, age, increase, mass, activity, target and kcal.
std::optional<std::string> client_title(const std::string& client, const ClientsStore& store,
                                        const dictionary::Section& program);

// The rows of a client selector: the default client, then the store's names when
// there is a store.
std::vector<std::string> selector_names(const ClientsStore* store);

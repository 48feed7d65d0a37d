/*
 * Keeps client records in one JSON map, reads and writes it as a file, and builds window titles
 * from a record. Changes go through update_clients_store, which reads the whole map, hands it to a
 * callback and writes it back. Records of an odd shape stay in the map, while find and names pass
 * over those that are not objects. Titles draw on the lenient readers client_number and
 * client_number_text, so a number may be stored as a number or as a text.
 */
#include "Main/Files/clients_store.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/store_file.h"
#include "Main/Files/text_format.h"

// The explicit length 3 keeps the NUL in the set of refused characters; built from the bare
// literal, the view would end before it.
bool client_name_allowed(std::string_view name)
{
    // A NUL would cut the path short in the file calls, "..\0x" becoming "..".
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> client_folder(const std::string& parent, const std::string& client)
{
    if (!client_name_allowed(client))
        return std::nullopt;
    // The name is checked before the path is built, since g_build_filename would join ".." like
    // any other part. The returned buffer belongs to the caller, hence the copy and g_free.
    gchar* path = g_build_filename(parent.c_str(), client.c_str(), nullptr);
    std::string folder(path);
    g_free(path);
    return folder;
}

std::string clients_store_path(const std::string& home)
{
    // The nullptr marks the end of the argument list; without it the call would read past its
    // arguments.
    gchar* path = g_build_filename(home.c_str(), ".local", "varnolo", "dat",
                                   "saved_dictionary_clients.pk0", nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

std::vector<std::string> ClientsStore::names() const
{
    std::vector<std::string> names;
    names.reserve(content_.size());
    for (const auto& [name, record] : content_.items())
        if (record.is_object())
            names.push_back(name);
    return names;
}

std::vector<std::string> selector_names(const ClientsStore* store)
{
    std::vector<std::string> rows{std::string(kDefaultClientName)};
    // names() returns copies, so moving the strings out leaves the store as it was.
    if (store)
        for (std::string& name : store->names())
            rows.push_back(std::move(name));
    return rows;
}

// The pointer leads into content_, so a later set or remove can invalidate it. Copy the record
// before changing the store.
const ClientRecord* ClientsStore::find(const std::string& name) const
{
    auto it = content_.find(name);
    return it == content_.end() || !it->is_object() ? nullptr : &*it;
}

bool ClientsStore::set(const std::string& name, ClientRecord record)
{
    if (!record.is_object())
        return false;
    // The index operator overwrites the value of a known key in place and appends an unknown one,
    // which is what keeps creation order.
    content_[name] = std::move(record);
    return true;
}

bool ClientsStore::remove(const std::string& name)
{
    // Works on the raw map, so it also removes a record that names() and find() pass over because
    // it is not an object.
    return content_.erase(name) > 0;
}

std::optional<ClientsStore> read_clients_store(const std::string& path)
{
    auto text = file_io::read_file(path);
    if (!text)
        return std::nullopt;
    // Nesting beyond the limit makes the whole file unreadable, so that no
    // later copy or write of it recurses that deep.
    bool too_deep = false;
    auto depth_check = [&too_deep](int depth, nlohmann::ordered_json::parse_event_t event,
                                   nlohmann::ordered_json&) {
        using Event = nlohmann::ordered_json::parse_event_t;
        // The outermost map starts at depth 0 and a record at depth 1, so the eight levels inside
        // a record are depths 2 to 9. A list or map opening at depth 10 sets the flag.
        if ((event == Event::object_start || event == Event::array_start) &&
            depth >= kClientsStoreMaxDepth)
            too_deep = true;
        // Returning false makes the parser drop the value instead of failing. The flag is
        // therefore tested after the parse as well, or a map with parts left out could pass for
        // the whole store.
        return !too_deep;
    };
    std::optional<nlohmann::ordered_json> content = parse_store_map(*text, depth_check);
    if (too_deep || !content)
        return std::nullopt;
    // Records are kept as they are, odd ones too: the readers take what they
    // can use, and a write gives back what it could not.
    ClientsStore store;
    store.content_ = std::move(*content);
    return store;
}

bool write_clients_store(const std::string& path, const ClientsStore& store)
{
    std::string text;
    try {
        // dump throws on a text that is not valid UTF-8. It runs before the file is touched, so
        // the old store stays in place.
        text = store.content().dump();
    } catch (const nlohmann::json::exception&) {
        // A text that is not UTF-8 cannot be stored.
        return false;
    }
    return file_io::write_file_atomically(path, text);
}

std::string unreadable_store_backup_path(const std::string& path)
{
    std::string candidate = path + ".unreadable";
    // Numbering starts at 2 because the bare ".unreadable" counts as the first. Nothing is created
    // here: the name stays free until the caller renames a file to it.
    for (int n = 2; g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS); ++n)
        candidate = path + ".unreadable-" + format_whole(n);
    return candidate;
}

StoreUpdate update_clients_store(const std::string& path,
                                 const std::function<bool(ClientsStore&)>& change)
{
    std::optional<ClientsStore> read = read_clients_store(path);
    // Tells a file that is there but did not read from a missing one; both start from an empty
    // store, but just the first must be moved aside.
    const bool unreadable = !read && g_file_test(path.c_str(), G_FILE_TEST_EXISTS);
    ClientsStore store = read.value_or(ClientsStore{});
    // The callback runs before the rename, so when it returns false even an unreadable file keeps
    // its place.
    if (!change(store))
        return StoreUpdate::Unchanged;
    // If the move fails, nothing is written, as the write would replace the content that could not
    // be read. If the later write fails, that content is at the backup path.
    if (unreadable && g_rename(path.c_str(), unreadable_store_backup_path(path).c_str()) != 0)
        return StoreUpdate::Failed;
    return write_clients_store(path, store) ? StoreUpdate::Written : StoreUpdate::Failed;
}

std::optional<double> client_number(const ClientRecord& record, const std::string& key)
{
    if (!record.is_object())
        return std::nullopt;
    auto it = record.find(key);
    if (it == record.end())
        return std::nullopt;
    // Numbers and texts are the accepted types; a boolean, null, list or map ends at the last
    // return.
    if (it->is_number()) {
        const double value = it->get<double>();
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    if (it->is_string())
        return parse_decimal(it->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<std::string> client_number_text(const ClientRecord& record, const std::string& key)
{
    if (!record.is_object())
        return std::nullopt;
    auto it = record.find(key);
    if (it == record.end())
        return std::nullopt;
    // A text is passed on without a check that it reads as a number, so an empty one comes back
    // empty.
    if (it->is_string())
        return it->get<std::string>();
    // 32 characters hold the longest results: 20 for a 64-bit integer and 24 for a double in
    // shortest form.
    char buffer[32];
    std::to_chars_result written{};
    // Unsigned goes first because is_number_integer is also true for unsigned values; read as
    // signed, 18446744073709551615 would turn into -1.
    if (it->is_number_unsigned())
        written = std::to_chars(buffer, buffer + sizeof buffer, it->get<std::uint64_t>());
    else if (it->is_number_integer())
        written = std::to_chars(buffer, buffer + sizeof buffer, it->get<std::int64_t>());
    else if (it->is_number_float() && std::isfinite(it->get<double>()))
        written = std::to_chars(buffer, buffer + sizeof buffer, it->get<double>());
    else
        return std::nullopt;
    if (written.ec != std::errc())
        return std::nullopt;
    return std::string(buffer, written.ptr);
}

namespace {

constexpr const char* kBullet = "\u2022";

std::string lower_case(const std::string& text)
{
    // g_utf8_strdown needs valid UTF-8, so other bytes are returned unchanged. The lowered text
    // can differ in length from the input, which is why GLib allocates it anew.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text;
    gchar* lower = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    std::string result(lower);
    g_free(lower);
    return result;
}

// Fat, protein, carbohydrates and fibre, as stored or by default.
std::string shares_title(const ClientRecord* record, const dictionary::Section& program)
{
    const std::string separator = std::string("   ") + kBullet + "   ";
    return program["Tłuszcz"] + " " + client_share_text(record, "tluszcz", "30") + " % " +
           separator + program["Białko"] + " " + client_share_text(record, "bialko", "15") +
           " % " + separator + program["Węglowodany"] + " " +
           client_share_text(record, "wegle", "55") + " % " + separator + program["Błonnik"] +
           " " + client_share_text(record, "blonnik", "25") + " Gram ";
}

std::string before_shares()
{
    return std::string("    ") + kBullet + "   " + kBullet + "   ";
}

}  // namespace

std::string default_client_title(const dictionary::Section& program)
{
    // The null record makes client_share_text return its fallback for each of the four shares.
    return std::string(kDefaultClientName) + before_shares() + shares_title(nullptr, program);
}

std::optional<std::string> client_title(const std::string& client, const ClientsStore& store,
                                        const dictionary::Section& program)
{
    // Comes before the lookup, so a record stored under the default name would not be shown in the
    // title.
    if (client == kDefaultClientName)
        return default_client_title(program);
    const ClientRecord* record = store.find(client);
    if (!record)
        return std::nullopt;
    auto values = client_title_values(*record);
    if (!values)
        return std::nullopt;
    return client_data_title(client, *values, program) + before_shares() +
           shares_title(record, program);
}

std::string client_data_title(const std::string& client, const ClientTitleValues& values,
                              const dictionary::Section& section)
{
    const std::string separator = std::string("   ") + kBullet + "   ";
    // Expects values already prepared by client_title_values: words in lower case and kcal
    // formatted. It adds the units and the separators.
    return client + "   " + kBullet + "    " + values.sex + separator + values.age + " " +
           section["lat"] + separator + values.increase + " " + section["cm"] + separator +
           values.mass + " " + section["kg"] + separator + values.activity + separator +
           values.target + separator + values.kcal + " " + section["kcal"];
}

std::optional<ClientTitleValues> client_title_values(const ClientRecord& record)
{
    if (!record.is_object())
        return std::nullopt;
    // A word of another type counts as missing.
    auto word = [&](const char* key) -> std::optional<std::string> {
        auto it = record.find(key);
        if (it == record.end() || !it->is_string())
            return std::nullopt;
        return lower_case(it->get<std::string>());
    };
    auto sex = word("sex");
    auto age = client_number_text(record, "age");
    auto increase = client_number_text(record, "increase");
    auto mass = client_number_text(record, "mass");
    auto activity = word("activity");
    auto target = word("target");
    // Unlike age, increase and mass, kcal is read as a number and written anew, so a stored 2000
    // shows as "2000.0" and a text that is not a number leaves the client without a title.
    auto kcal = client_number(record, "kcal");
    if (!sex || !age || !increase || !mass || !activity || !target || !kcal)
        return std::nullopt;
    // The order must follow the members of ClientTitleValues. They are all strings, so a swapped
    // pair would compile and show up just in the titles.
    return ClientTitleValues{*sex,      *age,    *increase, *mass,
                             *activity, *target, format_shortest_decimal(*kcal)};
}

std::string client_share_text(const ClientRecord* record, const std::string& key,
                              std::string_view fallback)
{
    // The fallback covers a missing record, a missing key and an unusable type; an empty stored
    // text is returned as it is.
    if (record)
        if (auto text = client_number_text(*record, key))
            return *text;
    return std::string(fallback);
}

/*
 * Keeps the mail account in two places: address, server, port and user name in a JSON file, the
 * password in the credential store under address and server. Reading joins them into one map
 * again. Writing checks and serialises the input first, then stores the password, then replaces
 * the file, and each failure ends the write with the step that caused it.
 */
#include "Main/Files/mail_settings.h"

#include <glib.h>
#include <glib/gstdio.h>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/store_file.h"

namespace {

std::optional<nlohmann::ordered_json> parse_settings(const std::string& text)
{
    std::optional<nlohmann::ordered_json> map = parse_store_map(text);
    if (!map)
        return std::nullopt;
    // One value that is not a string rejects the whole map; read_mail_settings() relies on this,
    // as get<std::string>() throws on other types.
    for (const auto& [key, value] : map->items())
        if (!value.is_string())
            return std::nullopt;
    return map;
}

}  // namespace

std::string mail_settings_path(const std::string& home)
{
    return home + "/.local/varnolo/dat/saved_dictionary_smpt.pk0";
}

std::optional<nlohmann::ordered_json> read_mail_settings(const std::string& home,
                                                         CredentialStore& credentials)
{
    std::optional<std::string> text = file_io::read_file(mail_settings_path(home));
    if (!text)
        return std::nullopt;
    std::optional<nlohmann::ordered_json> map = parse_settings(*text);
    if (!map)
        return std::nullopt;
    // The lookup needs both keys. When one is missing or no secret is found, the map goes back as
    // the file had it.
    if (map->contains("adress_email") && map->contains("smtp"))
        if (auto secret = credentials.lookup((*map)["adress_email"].get<std::string>(),
                                             (*map)["smtp"].get<std::string>()))
            (*map)["passwd"] = std::move(*secret);
    return map;
}

MailSettingsWrite write_mail_settings(const std::string& home, CredentialStore& credentials,
                                      const MailSettingsInput& input)
{
    using Failure = MailSettingsWrite::Failure;
    for (const std::string* value : {&input.adress_email, &input.smtp, &input.port_smtp,
                                     &input.name_user, &input.passwd})
        if (value->empty())
            return {Failure::refused};
    // The map gets no passwd, so replacing an older file also drops a password it held.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["adress_email"] = input.adress_email;
    map["smtp"] = input.smtp;
    map["port_smtp"] = input.port_smtp;
    map["name_user"] = input.name_user;
    std::string text;
    // Serialising comes before both writes, so a refused text leaves the credential store and the
    // file untouched.
    try {
        text = map.dump();
    } catch (const nlohmann::json::exception&) {
        // A text that is not UTF-8 cannot be stored.
        return {Failure::refused};
    }

    // The file names the pair only once its secret is kept.
    if (!credentials.store(input.adress_email, input.smtp, input.passwd))
        return {Failure::password};
    const std::string path = mail_settings_path(home);
    // The checks run left to right: only an existing file that does not parse is renamed, and a
    // failed rename ends the write before that file could be replaced.
    if (file_io::is_regular_file(path) && !parse_settings(file_io::read_file(path).value_or("")) &&
        g_rename(path.c_str(), unreadable_store_backup_path(path).c_str()) != 0)
        return {Failure::file};
    if (!file_io::write_file_atomically(path, text))
        return {Failure::file};
    return {};
}

#pragma once
// The mail settings: the sender's account in a store file beside the clients
// store, its password in the desktop's credential store.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Main/ExternalFile/credential_store.h"

// <home>/.local/varnolo/dat/saved_dictionary_smpt.pk0
std::string mail_settings_path(const std::string& home);

// The file's map with the password under `passwd`: the secret kept for its address and
// server, else the `passwd` an older file holds. Nothing when the file is missing or
// cannot be read as a map of texts.
std::optional<nlohmann::ordered_json> read_mail_settings(const std::string& home,
                                                         CredentialStore& credentials);

struct MailSettingsInput {
    std::string adress_email, smtp, port_smtp, name_user, passwd;
};

// What a write came to: true when both steps were done, else which step failed.
struct MailSettingsWrite {
    enum class Failure {
        none,
        refused,   // an empty value, or a text that is not UTF-8
        password,  // the credential store did not take the password
        file,      // the file could not be replaced
    };
    Failure failure = Failure::none;
    explicit operator bool() const { return failure == Failure::none; }
};

// Stores the password for the address and server, then replaces the file with the four
// other keys. False when either step failed; the file is then as it was. A file there that
// cannot be read is moved aside first, never overwritten.
MailSettingsWrite write_mail_settings(const std::string& home, CredentialStore& credentials,
                                      const MailSettingsInput& input);

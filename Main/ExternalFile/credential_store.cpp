/*
 * Keeps one mail password per address and server pair in the desktop's secret service through
 * libsecret, and also offers a store that holds nothing. Both sit behind the same interface and
 * are handed out as shared pointers, so callers use them alike. Storing and looking up meet at the
 * same item because both pass the same schema and the same two attributes. The libsecret calls are
 * synchronous, so the calling thread waits for them; their error details are dropped, and a
 * failure shows only as an empty result or false.
 */
#include "Main/ExternalFile/credential_store.h"

namespace {

// Answers as a real store does when it fails, so a caller handles both cases with the same code.
class UnreachableStore final : public CredentialStore {
public:
    std::optional<std::string> lookup(const std::string&, const std::string&) override { return {}; }
    bool store(const std::string&, const std::string&, const std::string&) override { return false; }
};

}  // namespace

std::shared_ptr<CredentialStore> unreachable_credential_store()
{
    return std::make_shared<UnreachableStore>();
}

#ifndef _WIN32

#include <libsecret/secret.h>

namespace {

// The item's attributes name the pair; the schema name keeps our items apart from others'.
const SecretSchema* mail_schema()
{
    // Static, because the returned pointer must stay valid after the call. The entry with a null
    // name ends the attribute list. Items already kept are found by these names, so renaming one
    // would leave them behind.
    static const SecretSchema schema = {
        "org.varnolo.MailPassword",
        SECRET_SCHEMA_NONE,
        {
            {"address", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

class SecretServiceStore final : public CredentialStore {
public:
    std::optional<std::string> lookup(const std::string& address, const std::string& server) override
    {
        GError* error = nullptr;
        // The attributes follow as name and value pairs, ended by a null.
        gchar* secret = secret_password_lookup_sync(mail_schema(), nullptr, &error, "address",
                                                    address.c_str(), "server", server.c_str(),
                                                    nullptr);
        if (error)
            g_error_free(error);
        // Null covers both a failed call and a pair with no item.
        if (!secret)
            return std::nullopt;
        // Copied before the free below makes the pointer invalid.
        std::string password(secret);
        secret_password_free(secret);  // wipes the copy libsecret held
        return password;
    }

    bool store(const std::string& address, const std::string& server,
               const std::string& password) override
    {
        // The label is for people to read; lookups go by the attributes.
        const std::string label = "Varnolo mail password for " + address + " on " + server;
        GError* error = nullptr;
        // An item with the same attributes is replaced, so one secret stays per pair.
        gboolean stored = secret_password_store_sync(
            mail_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
            &error, "address", address.c_str(), "server", server.c_str(), nullptr);
        if (error)
            g_error_free(error);
        return stored;
    }
};

}  // namespace

std::shared_ptr<CredentialStore> desktop_credential_store()
{
    return std::make_shared<SecretServiceStore>();
}

#endif

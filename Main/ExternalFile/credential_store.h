#pragma once
// The credential store of the user's desktop: one secret per pair of mail
// address and server. The secret never passes through a file.

#include <memory>
#include <optional>
#include <string>

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The secret kept for the pair, or nothing (none kept, or no store reachable).
    virtual std::optional<std::string> lookup(const std::string& address, const std::string& server) = 0;
    // Replaces the secret kept for the pair; false when no store took it.
    virtual bool store(const std::string& address, const std::string& server, const std::string& password) = 0;
};

// libsecret on Linux (credential_store.cpp); the credential manager on Windows
// (credential_store_windows.cpp, compiled only there).
std::shared_ptr<CredentialStore> desktop_credential_store();

// A store that keeps nothing and takes nothing: what a component uses when it was given none.
std::shared_ptr<CredentialStore> unreachable_credential_store();

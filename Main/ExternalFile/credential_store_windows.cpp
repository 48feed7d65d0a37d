// Built on Windows only: the mail password in the user's credential manager.
#include <windows.h>
#include <wincred.h>

#include "Main/ExternalFile/credential_store.h"

namespace {

// Converts UTF-8 to UTF-16 in two calls: the first, without a buffer, returns the number of units,
// the second fills them in. The length is passed explicitly, so no terminator is counted: the two
// bytes of "ł" give a size of 1. Empty text gives size 0 and an empty result.
std::wstring wide(const std::string& text)
{
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// One generic credential per pair; the target name holds both parts.
std::wstring target_name(const std::string& address, const std::string& server)
{
    // Reading and writing must build the same name, or a stored password is not found again.
    return wide("Varnolo mail password:" + address + "@" + server);
}

class CredentialManagerStore final : public CredentialStore {
public:
    std::optional<std::string> lookup(const std::string& address, const std::string& server) override
    {
        PCREDENTIALW credential = nullptr;
        const std::wstring target = target_name(address, server);
        // On failure, a missing credential included, nothing was allocated and nothing needs
        // freeing.
        if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential))
            return std::nullopt;
        // The blob is raw bytes without a terminator, so its size alone tells where the password
        // ends.
        std::string password(reinterpret_cast<const char*>(credential->CredentialBlob),
                             credential->CredentialBlobSize);
        // The wipe has to come before CredFree, after which the memory is no longer ours.
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
        return password;
    }

    bool store(const std::string& address, const std::string& server,
               const std::string& password) override
    {
        // Named, non-const strings, because the structure takes mutable pointers and they must
        // stay valid until CredWriteW returns.
        std::wstring target = target_name(address, server);
        std::wstring user = wide(address);
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target.data();
        credential.UserName = user.data();
        // Keeps the credential for this user's later logon sessions on this computer.
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        credential.CredentialBlobSize = static_cast<DWORD>(password.size());
        credential.CredentialBlob =
            reinterpret_cast<LPBYTE>(const_cast<char*>(password.data()));
        // Writing a credential of the same target replaces it.
        return CredWriteW(&credential, 0) != FALSE;
    }
};

}  // namespace

std::shared_ptr<CredentialStore> desktop_credential_store()
{
    return std::make_shared<CredentialManagerStore>();
}

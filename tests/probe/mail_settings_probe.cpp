// Runs one mail-settings operation against the desktop's credential store in a process of
// its own, so that a test can give it another session bus. Never prints a password.
//   mail_settings_probe write HOME ADDRESS SERVER PORT USER PASSWORD  -> exit 0 when written
//   mail_settings_probe lookup ADDRESS SERVER                          -> exit 0 when a secret is kept
#include <cstring>

#include "Main/ExternalFile/credential_store.h"
#include "Main/Files/mail_settings.h"

int main(int argc, char** argv)
{
    auto store = desktop_credential_store();
    if (argc == 8 && std::strcmp(argv[1], "write") == 0)
        return write_mail_settings(argv[2], *store, {argv[3], argv[4], argv[5], argv[6], argv[7]})
                   ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "lookup") == 0)
        return store->lookup(argv[2], argv[3]) ? 0 : 1;
    return 2;
}

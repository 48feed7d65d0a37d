#pragma once
// What the program takes from the machine it runs on. Every component gets
// these through its constructor, so that tests can give their own.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

class CredentialStore;
class MailTransport;

enum class OperatingSystem { Linux, Windows };

struct Platform {
    OperatingSystem os = OperatingSystem::Linux;
    std::string home;         // the user's home folder
    std::string appdata;      // Windows only: the folder APPDATA names
    std::string temp_root;    // where the per-run temporary folder is made
    std::string program_dir;  // the folder that holds Main/
    std::ostream* out = nullptr;  // diagnostics
    // A uniformly chosen whole number from 0 to n - 1.
    std::function<unsigned(unsigned n)> random_below;
    // Opens a web address in the user's browser.
    std::function<void(const std::string& uri)> open_uri;
    // Sends the plan e-mail to the user's mail server.
    std::shared_ptr<MailTransport> mail;
    // The desktop's store of the mail password; none reads as an unreachable store.
    std::shared_ptr<CredentialStore> credentials;

    // The running machine: its home, temporary folder, the executable's folder,
    // standard output and a seeded random source.
    static Platform from_system();
};

// The value of an environment variable as UTF-8 (on Windows GLib reads the
// wide environment and converts it, where getenv gives the ANSI code page);
// empty when it is not set.
std::string environment_text(const char* name);

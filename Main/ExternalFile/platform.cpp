/*
 * Gathers what the program needs from the running machine into one Platform value: folders,
 * output, randomness, the browser, mail and the credential store. Compile-time branches choose
 * between the Windows and Linux sources.
 */
#include "Main/ExternalFile/platform.h"

#include "Main/ExternalFile/credential_store.h"
#include "Main/ExternalFile/smtp_transport.h"

#include <gio/gio.h>
#include <glib.h>

#include <iostream>
#include <memory>
#include <random>

#ifdef _WIN32
std::string windows_executable_path();
#endif

namespace {

std::string executable_folder()
{
#ifdef _WIN32
    std::string exe = windows_executable_path();
#else
    gchar* link = g_file_read_link("/proc/self/exe", nullptr);
    // An unreadable link gives an empty path, whose dirname is ".", the current folder.
    std::string exe = link ? link : "";
    g_free(link);
#endif
    gchar* dir = g_path_get_dirname(exe.c_str());
    std::string folder = dir;
    g_free(dir);
    return folder;
}

}  // namespace

std::string environment_text(const char* name)
{
    const gchar* value = g_getenv(name);
    // A std::string must not be built from a null pointer, hence the empty text.
    return value ? value : "";
}

Platform Platform::from_system()
{
    Platform p;
#ifdef _WIN32
    p.os = OperatingSystem::Windows;
    p.appdata = environment_text("APPDATA");
#else
    p.os = OperatingSystem::Linux;
#endif
    p.home = g_get_home_dir();
    p.temp_root = g_get_tmp_dir();
    p.program_dir = executable_folder();
    p.out = &std::cout;
    // Held by shared pointer, so copies of the function draw from one sequence instead of
    // repeating each other's numbers.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    p.random_below = [engine](unsigned n) {
        // The bounds are inclusive: n = 6 gives 0 to 5. For n = 0 the subtraction would wrap to
        // the largest unsigned, so 0 is returned directly.
        return n == 0 ? 0u : std::uniform_int_distribution<unsigned>(0, n - 1)(*engine);
    };
    p.open_uri = [](const std::string& uri) {
        // A browser that cannot be started leaves the program as it is.
        g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
    };
    p.mail = std::make_shared<SmtpsTransport>();
    p.credentials = desktop_credential_store();
    return p;
}

#pragma once
// The About box: name, version, description, web site, credits, logo and the
// licence in the display language.

#include <gtkmm.h>

#include <functional>
#include <iosfwd>
#include <string>

#include "Main/ExternalFile/config_store.h"
#include "Main/ExternalFile/platform.h"
#include "Main/Files/dictionary.h"

class AboutBoxWindow : public Gtk::Window {
public:
    static constexpr const char* kWebsite = "https://varnolo.example/";

    // Shows the About box and returns once it has been closed.
    AboutBoxWindow(ConfigStore& config, Platform platform);

    bool about_dialog();
    // Every link of the box goes to the user's browser, once.
    bool open_browser(const std::string& uri);
    std::string relative_path(const std::string& path) const;

    std::string language;
    std::string lang;
    dictionary::Section about_info;

private:
    // The window's own copy: a caller may pass a temporary.
    const Platform platform_;
};

namespace win_About {
// The entry of Info > About: shows the About box; returns once it is closed.
bool running(Gtk::Window* caller, ConfigStore& config, const Platform& platform);
}  // namespace win_About

/*
 * Shows the About box and returns when it is closed. win_About::running only builds an
 * AboutBoxWindow: the constructor picks the display language, takes its texts and licence code,
 * and then runs the dialog itself, so the object is complete only after the user has closed the
 * box. Links go through open_browser to the platform.
 */
#include "Main/Widget/win_About.h"

#include <glib.h>

#include <ostream>

#include "Main/ExternalFile/picture.h"
#include "Main/Widget/win_License.h"

namespace {

const std::vector<Glib::ustring> kCredits = {
    "Autor / Author:",
    "Varnolo authors",
    "E-mail: contact@varnolo.example",
    AboutBoxWindow::kWebsite,
    "",
    "Icons and flags: drawn for Varnolo by its authors",
    AboutBoxWindow::kWebsite,
    "",
    "Splash and dish pictures: drawn for Varnolo by its authors",
    AboutBoxWindow::kWebsite,
    "",
    "Nutrient data: USDA National Nutrient Database for Standard Reference, Release 21",
    "https://www.ars.usda.gov/",
};

}  // namespace

AboutBoxWindow::AboutBoxWindow(ConfigStore& config, Platform platform)
    : platform_(std::move(platform))
{
    const auto& display =
        dictionary::display_language_or_default(config.get("Settings", "lang").value_or(""));
    language = std::string(display.name);
    *platform_.out << "Wybrano język: " << language << '\n' << std::flush;
    about_info = dictionary::take_section(display, "about");
    lang = std::string(display.licence_code);
    // Comes last because it reads about_info and lang, and blocks until the box is closed.
    about_dialog();
}

bool AboutBoxWindow::about_dialog()
{
    Gtk::AboutDialog dialog;
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.set_program_name("Varnolo");
    dialog.set_version(VARNOLO_VERSION);
    dialog.set_comments(about_info["info"]);
    dialog.set_website(kWebsite);
    dialog.set_website_label("Varnolo");
    // The false puts this handler ahead of GTK's own, which would open the link as well; the true
    // that open_browser returns ends the emission there.
    dialog.signal_activate_link().connect(sigc::mem_fun(*this, &AboutBoxWindow::open_browser),
                                          false);
    dialog.set_authors(kCredits);
    // Without its logo the box is still shown.
    if (auto logo = load_picture(relative_path("Icons/dinner.png"), 96, 96))
        dialog.set_logo(logo);
    // A licence code that has no text leaves the box without a licence; it is still shown.
    const auto& texts = licenses();
    if (auto text = texts.find(lang); text != texts.end())
        dialog.set_license(text->second);
    dialog.set_wrap_license(true);
    dialog.show_all();
    dialog.run();
    return true;
}

bool AboutBoxWindow::open_browser(const std::string& uri)
{
    platform_.open_uri(uri);
    return true;
}

std::string AboutBoxWindow::relative_path(const std::string& path) const
{
    if (g_path_is_absolute(path.c_str()))
        return path;
    gchar* full = g_build_filename(platform_.program_dir.c_str(), "Main", "Widget", path.c_str(),
                                   nullptr);
    // g_build_filename hands over memory that must be freed here, so the path is copied before
    // g_free.
    std::string result = full;
    g_free(full);
    return result;
}

bool win_About::running(Gtk::Window*, ConfigStore& config, const Platform& platform)
{
    AboutBoxWindow window(config, platform);
    return true;
}

// Settings check, window size and theme of the main window.
#include <ostream>

#include "Main/ExternalFile/file_io.h"
#include "Main/ExternalFile/window_size.h"
#include "Main/Files/text_format.h"
#include "varnolo.h"

namespace {

// Keeps the main window's settings complete and turns them into a window size, a splash picture
// and a theme. The theme has two parts, the toolkit's dark preference and a colour rule for the
// status strip. A change of theme is only noted at first, and an idle callback then applies both
// parts, if either differs from what is in force.
constexpr const char* kSection = "Settings";
constexpr const char* kSplashPictures[] = {
    "Main/Graphics/dinner.png",  "Main/Graphics/dinner2.png", "Main/Graphics/dinner3.png",
    "Main/Graphics/dinner4.png", "Main/Graphics/dinner5.png", "Main/Graphics/dinner6.png",
    "Main/Graphics/dinner7.png",
};

}  // namespace

bool ListBoxWindow::check_config_ini()
{
    for (const char* key : {"size_x", "size_y", "theme", "lang"})
        if (!config.get(kSection, key)) {
            // One missing key resets all four: a file without "lang" also loses its saved size and
            // theme. One reset fills every key, so the loop stops here.
            touch_file_settings();
            break;
        }
    return true;
}

bool ListBoxWindow::touch_file_settings()
{
    config.replace_section(kSection, {{"size_x", "1600"},
                                      {"size_y", "900"},
                                      {"theme", "Light"},
                                      {"lang", "Polish"}});
    config.write();
    return true;
}

std::pair<std::string, std::string> ListBoxWindow::screen_size_get()
{
    std::string x = config.get(kSection, "size_x").value_or("");
    std::string y = config.get(kSection, "size_y").value_or("");
    out() << x << ' ' << y << '\n' << std::flush;
    return {x, y};
}

// True only when the settings were also written out; on_set_screen_size uses the saved size only
// then.
bool ListBoxWindow::screen_size_save(int x, int y)
{
    config.set(kSection, "size_x", format_whole(x));
    config.set(kSection, "size_y", format_whole(y));
    return config.write();
}

double ListBoxWindow::get_scale()
{
    Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default();
    double dpi = screen ? screen->get_resolution() : -1.0;
    // GDK gives -1 when no resolution is set, and a missing screen is treated alike: both count as
    // 96 dpi, scale 1. At 144 dpi the scale is 1.5.
    if (dpi <= 0)
        dpi = 96.0;
    return dpi / 96.0;
}

bool ListBoxWindow::on_set_screen_size()
{
    const OperatingSystem os = platform.os;
    std::optional<WindowSize> size;
    // Outside Windows the saved size counts only if the settings file exists. Text that does not
    // parse, or a failed write, leaves size empty, and the fallback below takes over.
    if (os == OperatingSystem::Windows || file_io::is_regular_file(conf_file)) {
        auto [x_text, y_text] = screen_size_get();
        std::optional<int> x = parse_size_value(x_text), y = parse_size_value(y_text);
        // The parsed numbers are written back, so the file then holds them in the plain form
        // format_whole gives.
        if (x && y && screen_size_save(*x, *y))
            size = saved_window_size(os, *x, *y, get_scale());
    }
    if (!size)
        size = fallback_window_size(os, get_scale());
    set_default_size(size->default_width, size->default_height);
    set_size_request(size->min_width, size->min_height);
    set_resizable(true);
    return true;
}

void ListBoxWindow::choose_splash_picture()
{
    constexpr unsigned count = std::size(kSplashPictures);
    // The remainder keeps the index within the seven pictures whatever number comes back: 9 would
    // give index 2.
    path_file = relative_path(kSplashPictures[platform.random_below(count) % count]);
}

// Any theme other than "Dark" is the light one.
void ListBoxWindow::set_dark_preference(const std::string& theme)
{
    bool dark = theme == "Dark";
    // Setting the preference reloads the toolkit's theme even when it does not change.
    auto preference = Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme();
    if (preference.get_value() != dark)
        preference = dark;
}

bool ListBoxWindow::read_parametrs_in_config_ini()
{
    choose_splash_picture();
    // Only the toolkit's part is set here; the strip gets its colour when a work screen is built
    // or a theme change is applied.
    set_dark_preference(config.get(kSection, "theme").value_or(""));
    return true;
}

void ListBoxWindow::set_status_colour(const std::string& theme)
{
    const std::string css = status_colour_rule(theme);
    // One provider of ours colours the strip; reloading it with the same rule would only restyle.
    if (status_colour_ && css == status_colour_css_)
        return;
    // The provider is added to the display once and then reloaded in place, so a new colour
    // replaces the old rule and does not pile up on it.
    if (!status_colour_) {
        status_colour_ = Gtk::CssProvider::create();
        Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), status_colour_,
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    status_colour_->load_from_data(css);
    status_colour_css_ = css;
}

std::string ListBoxWindow::status_colour_rule(const std::string& theme)
{
    return theme == "Dark" ? "#box_data_status { background-color: #4a4a4a; }"
                           : "#box_data_status { background-color: #cecfce; }";
}

bool ListBoxWindow::change_theme()
{
    choose_splash_picture();
    // The toolkit's part waits for the frame: opening Options under the dark theme sets
    // the light one and the dark one again in a row, and a theme that ends where it
    // started must not restyle every widget of the window.
    pending_theme_ = config.get(kSection, "theme").value_or("");
    // At most one callback waits at a time. Further changes before it runs only overwrite
    // pending_theme_, so the last one counts.
    if (!theme_queued_.connected())
        theme_queued_ = Glib::signal_idle().connect(
            sigc::mem_fun(*this, &ListBoxWindow::apply_pending_theme), Glib::PRIORITY_HIGH_IDLE);
    return true;
}

bool ListBoxWindow::apply_pending_theme()
{
    const std::string theme = pending_theme_;
    const bool dark = theme == "Dark";
    // The two parts are compared separately, since the strip may still lack its colour while the
    // toolkit's preference already fits.
    const bool recolour = !status_colour_ || status_colour_rule(theme) != status_colour_css_;
    const bool reload =
        Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().get_value() != dark;
    if (reload || recolour) {
        animation_pause_.pause();
        set_status_colour(theme);
        set_dark_preference(theme);
    }
    // Returning false removes the idle source, so the next change_theme finds nothing queued and
    // can queue again.
    return false;
}

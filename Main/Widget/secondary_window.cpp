/*
 * Gathers the steps that secondary windows repeat: announcing the language, framing the window,
 * building common form parts and waiting until it is hidden. The frame comes first, because
 * fill_default_width reads back the width and border that set_up stored. compact_controls reaches
 * only widgets already in the window, so it follows the building of the form. The window has to be
 * visible before run_until_hidden, which otherwise returns at once. Boxes and labels made here are
 * managed, so the container that takes them owns them.
 */
#include "Main/Widget/secondary_window.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include <ostream>

#include "Main/ExternalFile/file_io.h"

namespace secondary_window {

const dictionary::DisplayLanguage& announce_language(ConfigStore& config, std::ostream& out,
                                                     std::string_view fallback)
{
    // The fallback stands in only for a missing setting; a name that is set goes to the dictionary
    // as it is.
    const auto& display = dictionary::display_language_or_default(
        config.get("Settings", "lang").value_or(std::string(fallback)));
    out << "Wybrano język: " << display.name << '\n' << std::flush;
    return display;
}

void set_up(Gtk::Window& window, int width, int height, bool resizable)
{
    window.set_default_size(width, height);
    window.set_resizable(resizable);
    window.set_border_width(5);
    window.set_position(Gtk::WIN_POS_CENTER_ALWAYS);
}

void fill_default_width(Gtk::Window& window, Gtk::Widget& content)
{
    int width = 0, height = 0;
    window.get_default_size(width, height);
    // The border lies on both sides: a default width of 550 with a border of 5 leaves 540 for the
    // content.
    content.set_size_request(width - 2 * static_cast<int>(window.get_border_width()), -1);
}

namespace {

// Passes itself to gtk_container_forall and so walks the whole tree below the widget, handing the
// same provider down as the callback's data.
void compact(GtkWidget* widget, gpointer provider)
{
    if (GTK_IS_ENTRY(widget) || GTK_IS_BUTTON(widget))
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                       GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Internal children too: a choice draws itself as a button.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), compact, provider);
}

}  // namespace

void compact_controls(Gtk::Window& window)
{
    // On the window's own controls, not for the whole screen: a screen-wide rule added at
    // the first opening would restyle the whole main window behind it.
    static const Glib::RefPtr<Gtk::CssProvider> provider = [] {
        auto css = Gtk::CssProvider::create();
        css->load_from_data("entry { min-height: 26px; }"
                            "button { min-height: 22px; padding-top: 2px; padding-bottom: 2px; }");
        return css;
    }();
    compact(GTK_WIDGET(window.gobj()), provider->gobj());
}

void make_data_folder(const std::string& home)
{
    gchar* data = g_build_filename(home.c_str(), ".local", "varnolo", "dat", nullptr);
    file_io::make_folders(data);
    g_free(data);
}

void while_insensitive(Gtk::Window& window, const std::function<void()>& run)
{
    // The destructor does the restoring, so an exception thrown by the notice or by `run` cannot
    // leave the window greyed.
    struct Sensitivity {
        Gtk::Window& window;
        ~Sensitivity() { window.set_sensitive(true); }
    } restore{window};
    window.set_sensitive(false);
    run();
}

void show_notice(Gtk::Window& window, ConfigStore& config, std::ostream& out, Notice notice)
{
    while_insensitive(window, [&] { notice(&window, config, out); });
}

Gtk::Box& button_row(Gtk::Button& first, Gtk::Button& second)
{
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    for (Gtk::Button* button : {&first, &second}) {
        button->set_size_request(110, -1);
        button->set_border_width(2);
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
        box->set_homogeneous(true);
        box->pack_start(*button, Gtk::PACK_EXPAND_WIDGET, 2);
        row->pack_start(*box, Gtk::PACK_EXPAND_WIDGET);
    }
    return *row;
}

Gtk::Box& separator_box()
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    box->set_homogeneous(true);
    box->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL),
                    Gtk::PACK_EXPAND_WIDGET, 75);
    return *box;
}

void wrap_label(Gtk::Button& button)
{
    // A button built with another child than a plain label, such as a box with an image, is left
    // alone.
    if (auto* label = dynamic_cast<Gtk::Label*>(button.get_child())) {
        label->set_line_wrap(true);
        label->set_justify(Gtk::JUSTIFY_CENTER);
    }
}

Gtk::Label& wrapping_label(const std::string& text, int chars)
{
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_line_wrap(true);
    label->set_max_width_chars(chars);
    // It fills its cell, so it breaks only where the cell is too narrow; the text stays left.
    label->set_xalign(0);
    return *label;
}

std::string relative_path(const std::string& program_dir, const std::string& path)
{
    if (g_path_is_absolute(path.c_str()))
        return path;
    // "Icons/dinner.png" becomes Main/Widget/Icons/dinner.png under the program folder. GLib
    // allocates the joined path, so it is copied into the string before being freed.
    gchar* joined = g_build_filename(program_dir.c_str(), "Main", "Widget", path.c_str(), nullptr);
    std::string result(joined);
    g_free(joined);
    return result;
}

void run_until_hidden(Gtk::Window& window, Gtk::Window* caller)
{
    if (!window.get_visible())
        return;
    auto loop = Glib::MainLoop::create(false);
    // The handler keeps its own reference to the loop. It is connected before the loop runs, so no
    // hide during the run is missed.
    sigc::connection quit = window.signal_hide().connect([loop] { loop->quit(); });
    sigc::connection follow;
    if (caller)
        follow = caller->signal_hide().connect(sigc::mem_fun(window, &Gtk::Widget::hide));
    loop->run();
    // The window and its caller may outlive this call, so neither keeps a handler for a finished
    // loop. Without a caller `follow` is empty, and disconnecting it does nothing.
    quit.disconnect();
    follow.disconnect();
}

}  // namespace secondary_window

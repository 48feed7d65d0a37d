#pragma once
// What the secondary windows share: their display language, their picture
// paths and the nested main loop that their `running` entries run.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>

#include <iosfwd>
#include <string>
#include <string_view>

#include "Main/ExternalFile/config_store.h"
#include "Main/Files/dictionary.h"

namespace secondary_window {

// The display language that `lang` of the settings names (`fallback` when it
// names none; a name of no table gives Polish), announced on `out` as
// "Wybrano język: " and its name.
const dictionary::DisplayLanguage& announce_language(ConfigStore& config, std::ostream& out,
                                                     std::string_view fallback = "");

// The frame every secondary window shares: its default size, resizable or not,
// a border of 5 pixels, kept centred.
void set_up(Gtk::Window& window, int width, int height, bool resizable);

// The content of a window of fixed size asks for the window's whole default width: GTK
// reckons such a window's height for its content's natural width, so wrapping labels
// would otherwise be measured narrower, and taller, than they are shown.
void fill_default_width(Gtk::Window& window, Gtk::Widget& content);

// Entries, choices and buttons of the built window one size smaller than the theme draws
// them, so that a long form keeps to its window's height.
void compact_controls(Gtk::Window& window);

// Creates the data folder <home>/.local/varnolo/dat with its parents; a failure
// shows when a store is written there.
void make_data_folder(const std::string& home);

// A path under the program's Main/Widget/ folder; an absolute path comes back unchanged.
std::string relative_path(const std::string& program_dir, const std::string& path);

// A notice's entry, as every notice module has one.
using Notice = bool (*)(Gtk::Window* caller, ConfigStore& config, std::ostream& out);

// Runs `run` with the window insensitive, and makes it sensitive again however `run` ends.
void while_insensitive(Gtk::Window& window, const std::function<void()>& run);

// Shows the notice over the window, greyed until the notice is answered.
void show_notice(Gtk::Window& window, ConfigStore& config, std::ostream& out, Notice notice);

// Two buttons side by side in equal boxes, as the secondary windows end their forms.
Gtk::Box& button_row(Gtk::Button& first, Gtk::Button& second);

// A horizontal line between groups of a form, 75 pixels in from each side.
Gtk::Box& separator_box();

// Lets the button's label break between words, so a long text in some
// languages does not widen its window past the screen.
void wrap_label(Gtk::Button& button);

// A left-aligned label that breaks between words and asks for at most `chars` characters
// of width, so that no language widens its window past its size.
Gtk::Label& wrapping_label(const std::string& text, int chars);

// Runs a nested main loop until the shown window is hidden. A window hidden
// while it was built returns at once; hiding `caller` (the main window going
// away) hides the window too, so its launcher can finish.
void run_until_hidden(Gtk::Window& window, Gtk::Window* caller = nullptr);

}  // namespace secondary_window

#pragma once
// What the GUI tests share: a display-backed fixture with its own home and
// temporary folders, main-loop pumping, and finding widgets as a user would.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../unit/test_support.h"
#include "Main/ExternalFile/config_store.h"
#include "Main/ExternalFile/file_io.h"
#include "Main/ExternalFile/platform.h"

// GTK criticals and warnings logged since the last reset.
std::vector<std::string>& gtk_complaints();

// The style providers added for the screen and not removed since.
std::size_t screen_provider_count();

// Runs the main loop until nothing is pending.
void pump();
// Runs the main loop until the condition holds or ten seconds have passed; whether it holds.
// The display is shared with other tests' windows, so an answer may be slow to come.
bool pump_until(const std::function<bool()>& condition);
// Runs the main loop for that long, for a check that nothing happens in the meantime.
void pump_for(int milliseconds);

// Runs the main loop until the widget's window has painted one more frame, and calls
// `at_paint` from that frame once it is painted; whether the frame came.
bool next_frame(Gtk::Widget& widget, const std::function<void()>& at_paint = {});
// Runs the main loop until the widget's window has settled: the X server has answered
// what was asked of it, and a frame was painted that needed no layout, with nothing
// pending after it. Sizes, positions and pixels read then are the ones the user sees.
bool settle(Gtk::Widget& widget);

// Every widget under the root, depth first, menus of menu items included.
std::vector<Gtk::Widget*> descendants(Gtk::Widget& root);

template <class W>
std::vector<W*> find_all(Gtk::Widget& root)
{
    std::vector<W*> found;
    for (Gtk::Widget* w : descendants(root))
        if (auto* typed = dynamic_cast<W*>(w))
            found.push_back(typed);
    return found;
}

// Once a shown top-level window of type W appears, runs the action on it
// (from the main loop, so also inside a modal run).
template <class W>
void when_shown(std::function<void(W&)> action)
{
    Glib::signal_timeout().connect(
        [action] {
            for (Gtk::Window* window : Gtk::Window::list_toplevels())
                if (auto* typed = dynamic_cast<W*>(window); typed && typed->get_mapped()) {
                    action(*typed);
                    return false;
                }
            return true;
        },
        5);
}

// Tells the window that it has the keyboard, as a window manager's focus would. Without a
// window manager the display's focus follows the pointer and the other tests' windows, so
// whether a widget hears that it loses the focus would be left to chance.
void give_toplevel_focus(Gtk::Window& window);

// Presses Escape in the window, through its key bindings.
void press_escape(Gtk::Window& window);

// The button of the window whose label reads so, or nullptr.
Gtk::Button* button_labelled(Gtk::Widget& root, const std::string& label);

Gtk::Widget* find_by_name(Gtk::Widget& root, const std::string& name);

// The label of a menu item, or "-" for a separator.
std::string menu_item_label(Gtk::MenuItem& item);

// What the user meets in a text combo box: its rows, the chosen row, the items of its popup,
// the rows that Down and then Up choose, and its width.
struct ComboSeen {
    std::vector<std::string> rows, popup_rows;
    int active = -1, after_down = -1, after_up = -1;
    int minimum_width = 0, natural_width = 0;
    bool operator==(const ComboSeen&) const = default;
};
void PrintTo(const ComboSeen& seen, std::ostream* os);

// Reads the popup's items without showing it (a popup grabs the display that the tests
// share), then presses Down and Up on the combo (each runs its "changed" handler, as a
// user's keys would).
ComboSeen seen_in(Gtk::ComboBoxText& combo);
// The same of GTK's own text combo box, its rows appended one by one, in a window of its own.
ComboSeen seen_in_plain_combo(const std::vector<std::string>& rows, int active);

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A platform whose home and temporary root lie in this test's folders.
    Platform platform();
    std::string settings_path() const { return home.path() + "/.local/varnolo/varnolo.ini"; }
    void write_settings(const std::string& text);
    std::string settings_text() const { return file_io::read_file(settings_path()).value_or("<none>"); }

    TempFolder home;
    TempFolder temp_root;
    std::ostringstream out;
};

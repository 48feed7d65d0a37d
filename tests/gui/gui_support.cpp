/*
 * Drives real GTK windows inside a test and reports what a user would see. Waiting is built on the
 * default main context: the pump functions run its callbacks on the test's own thread, and
 * next_frame and settle add the window's frame clock to that. Key presses and focus changes are
 * made as events and handed straight to GTK, and widgets are found by walking the tree from a
 * root. Two process-wide stores back the checks: warnings caught by the log writer, which the
 * fixture empties before a test and examines after it, and the style providers put on a screen.
 */
#include "gui_support.h"

#include <dlfcn.h>
#include <glib.h>

#include <set>

std::vector<std::string>& gtk_complaints()
{
    // A function-local static is built at the first call, so a message logged early still finds a
    // live vector.
    static std::vector<std::string> complaints;
    return complaints;
}

namespace {

GLogWriterOutput record_complaints(GLogLevelFlags level, const GLogField* fields, gsize n_fields,
                                   gpointer)
{
    // The level is a set of bits that can carry flags besides the severity, so it is masked rather
    // than compared.
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        for (gsize i = 0; i < n_fields; ++i)
            if (std::string(fields[i].key) == "MESSAGE")
                gtk_complaints().emplace_back(static_cast<const char*>(fields[i].value));
    }
    // The message still goes to GLib's default writer, so a recorded complaint also shows in the
    // test's usual output.
    return g_log_writer_default(level, fields, n_fields, nullptr);
}

// Appends the widget before its children, depth first, so searches over the result meet a parent
// ahead of what it contains.
void collect(Gtk::Widget& widget, std::vector<Gtk::Widget*>& out)
{
    out.push_back(&widget);
    // A submenu hangs from its item and is not among the item's container children, so without
    // this step its entries would not be found.
    if (auto* item = dynamic_cast<Gtk::MenuItem*>(&widget); item && item->get_submenu())
        collect(*item->get_submenu(), out);
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            collect(*child, out);
}

}  // namespace

namespace {

// Being a set, it counts a provider added twice once, and one removal takes it out. The screen is
// not recorded.
std::set<GtkStyleProvider*>& screen_providers()
{
    static std::set<GtkStyleProvider*> providers;
    return providers;
}

template <class F>
F next_definition(const char* name)
{
    // RTLD_NEXT looks past this definition to the next one in the search order. A plain call by
    // name would come back to the wrapper and recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every screen-wide style provider passes through these two, which stand
// before GTK's own: so a test sees how many the screen holds.
extern "C" void gtk_style_context_add_provider_for_screen(GdkScreen* screen,
                                                           GtkStyleProvider* provider,
                                                           guint priority)
{
    using Add = void (*)(GdkScreen*, GtkStyleProvider*, guint);
    static const Add add = next_definition<Add>("gtk_style_context_add_provider_for_screen");
    screen_providers().insert(provider);
    add(screen, provider, priority);
}

extern "C" void gtk_style_context_remove_provider_for_screen(GdkScreen* screen,
                                                              GtkStyleProvider* provider)
{
    using Remove = void (*)(GdkScreen*, GtkStyleProvider*);
    static const Remove remove = next_definition<Remove>("gtk_style_context_remove_provider_for_screen");
    screen_providers().erase(provider);
    remove(screen, provider);
}

std::size_t screen_provider_count() { return screen_providers().size(); }

// Runs what is ready now and returns without blocking. A timeout that is not yet due is left for a
// later call.
void pump()
{
    auto context = Glib::MainContext::get_default();
    while (context->pending())
        context->iteration(false);
}

namespace {

bool pump_until_within(const std::function<bool()>& condition, gint64 microseconds)
{
    auto context = Glib::MainContext::get_default();
    const gint64 end = g_get_monotonic_time() + microseconds;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero limit, and one that comes true during the last iteration still counts.
    while (!condition()) {
        if (g_get_monotonic_time() > end)
            return false;
        context->iteration(false);
        // The iteration does not block, so this one-millisecond sleep keeps the wait from spinning
        // the processor.
        g_usleep(1000);
    }
    return true;
}

}  // namespace

bool pump_until(const std::function<bool()>& condition)
{
    return pump_until_within(condition, 10 * G_USEC_PER_SEC);
}

void pump_for(int milliseconds)
{
    // The condition never holds, so the wait runs to its limit: 50 gives 50000 microseconds.
    // Widening before multiplying matters, as 3000000 milliseconds would overflow a 32-bit int.
    pump_until_within([] { return false; }, gint64(milliseconds) * 1000);
}

namespace {

// Filled by the frame clock's handlers through a raw pointer, so it must outlive their
// connections.
struct FrameSeen {
    bool laid_out = false, painted = false;
    std::function<void()> at_paint;
};

// One frame of the widget's window, asked for and waited on.
bool wait_for_frame(Gtk::Widget& widget, FrameSeen& seen)
{
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget.get_toplevel()->gobj()));
    if (!window)
        return false;
    GdkFrameClock* clock = gdk_window_get_frame_clock(window);
    const gulong layout = g_signal_connect_swapped(
        clock, "layout", G_CALLBACK(+[](FrameSeen* seen) { seen->laid_out = true; }), &seen);
    const gulong painted = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](FrameSeen* seen) {
                                                        // Marked before at_paint runs: if the callback pumps
                                                        // the main loop and another frame is painted, it is
                                                        // not called a second time.
                                                        if (seen->painted)
                                                            return;
                                                        seen->painted = true;
                                                        if (seen->at_paint)
                                                            seen->at_paint();
                                                    }),
                                                    &seen);
    // This asks for the paint phase alone, so laid_out turns true when something else wanted a
    // layout in that frame.
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    const bool came = pump_until([&] { return seen.painted; });
    // Both handlers go even after a timeout, since they point at the caller's local FrameSeen.
    g_signal_handler_disconnect(clock, layout);
    g_signal_handler_disconnect(clock, painted);
    return came;
}

}  // namespace

// Runs at_paint once, right after the frame is painted and before this returns. The result is
// false if the widget's toplevel has no GdkWindow or no frame came within ten seconds.
bool next_frame(Gtk::Widget& widget, const std::function<void()>& at_paint)
{
    FrameSeen seen;
    seen.at_paint = at_paint;
    return wait_for_frame(widget, seen);
}

// Repeats rounds of pumping and one frame until a frame passes with no layout and nothing is left
// pending. A change that triggers a second layout therefore costs at least one more round.
bool settle(Gtk::Widget& widget)
{
    auto context = Glib::MainContext::get_default();
    const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < end) {
        pump();
        // A toplevel allocates its size only once the X server has confirmed it.
        widget.get_display()->sync();
        pump();
        FrameSeen seen;
        if (!wait_for_frame(widget, seen))
            return false;
        if (!seen.laid_out && !context->pending())
            return true;
    }
    return false;
}

std::vector<Gtk::Widget*> descendants(Gtk::Widget& root)
{
    std::vector<Gtk::Widget*> out;
    collect(root, out);
    return out;
}

// Activates the window's key binding directly, with no key event, so focus and keyboard state play
// no part.
void press_escape(Gtk::Window& window)
{
    gtk_bindings_activate(G_OBJECT(window.gobj()), GDK_KEY_Escape, GdkModifierType(0));
}

void give_toplevel_focus(Gtk::Window& window)
{
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
    event->focus_change.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = TRUE;
    gtk_widget_send_focus_change(GTK_WIDGET(window.gobj()), event);
    gdk_event_free(event);
}

Gtk::Button* button_labelled(Gtk::Widget& root, const std::string& label)
{
    for (auto* button : find_all<Gtk::Button>(root)) {
        std::string text = button->get_label();
        // Mnemonic underscores are dropped from the button's text, so "_Save" is found as "Save".
        // The label passed in must have none, or it cannot match.
        std::erase(text, '_');
        if (text == label)
            return button;
    }
    return nullptr;
}

Gtk::Widget* find_by_name(Gtk::Widget& root, const std::string& name)
{
    // The first match in tree order wins, the root included. GTK gives a widget without a set name
    // its class name, so such names can match too.
    for (Gtk::Widget* w : descendants(root))
        if (w->get_name() == name)
            return w;
    return nullptr;
}

std::string menu_item_label(Gtk::MenuItem& item)
{
    // A separator is also a MenuItem, so it has to be recognised before the label is read.
    if (dynamic_cast<Gtk::SeparatorMenuItem*>(&item))
        return "-";
    return item.get_label();
}

// Drops whatever was logged before this test, so that it answers for its own complaints.
void GuiTest::SetUp() { gtk_complaints().clear(); }

void GuiTest::TearDown()
{
    // Work still queued is run first, so a warning it raises counts against this test and not the
    // next. The message's front() is evaluated on failure alone, when the list is not empty.
    pump();
    EXPECT_TRUE(gtk_complaints().empty()) << "GTK complained: " << gtk_complaints().front();
}

Platform GuiTest::platform()
{
    Platform p;
    p.os = OperatingSystem::Linux;
    p.home = home.path();
    p.temp_root = temp_root.path();
    p.program_dir = VARNOLO_PROGRAM_DIR;
    p.out = &out;
    // Gives the highest value below n, so 6 yields 5 and runs are repeatable.
    p.random_below = [](unsigned n) { return n - 1; };
    return p;
}

void GuiTest::write_settings(const std::string& text)
{
    // A failed ASSERT leaves this function, not the calling test, which continues unless it checks
    // for the failure itself.
    ASSERT_TRUE(file_io::make_folders(home.path() + "/.local/varnolo"));
    ASSERT_TRUE(file_io::write_file_atomically(settings_path(), text));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_log_set_writer_func(record_complaints, nullptr, nullptr);
    // Listing the tests needs no display, so GTK is left uninitialised for it. The flag is
    // readable here because InitGoogleTest has already parsed the arguments.
    if (!GTEST_FLAG_GET(list_tests)) {
        if (!gtk_init_check(&argc, &argv)) {
            fprintf(stderr, "no display: run the GUI tests under the test command\n");
            return 1;
        }
        // GTK was started through its C call, so gtkmm's own type and wrapper tables must be set
        // up before any gtkmm object is used.
        Gtk::Main::init_gtkmm_internals();
        // Without transitions a window settles in the frame after a change; the tests of
        // the theme switch's pause turn them on themselves.
        Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    }
    return RUN_ALL_TESTS();
}

// GoogleTest calls this to describe a ComboSeen in a failure. Quoting each row keeps an empty one
// visible, as in: rows { "A" "" }.
void PrintTo(const ComboSeen& seen, std::ostream* os)
{
    auto list = [os](const char* name, const std::vector<std::string>& rows) {
        *os << name << " {";
        for (const std::string& row : rows)
            *os << " \"" << row << "\"";
        *os << " } ";
    };
    list("rows", seen.rows);
    list("popup", seen.popup_rows);
    *os << "active " << seen.active << ", Down " << seen.after_down
        << ", Up " << seen.after_up << ", width " << seen.minimum_width << "/" << seen.natural_width;
}

namespace {

std::string row_text(GtkTreeModel* model, GtkTreePath* path)
{
    GtkTreeIter iter;
    gchar* text = nullptr;
    // Column 0 must hold strings. The model hands back an allocated copy, freed below once result
    // has its own; a missing path or a null text both read "<no row>".
    if (path && gtk_tree_model_get_iter(model, &iter, path))
        gtk_tree_model_get(model, &iter, 0, &text, -1);
    std::string result = text ? text : "<no row>";
    g_free(text);
    return result;
}

// The popup menu attached to the combo, or nullptr.
GtkMenu* popup_of(GtkWidget* combo)
{
    // A popup menu sits in a toplevel window of its own, outside the combo's tree, so it is sought
    // among all toplevels by the widget it is attached to.
    GtkMenu* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l && !found; l = l->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
        if (child && GTK_IS_MENU(child) && gtk_menu_get_attach_widget(GTK_MENU(child)) == combo)
            found = GTK_MENU(child);
    }
    g_list_free(toplevels);
    return found;
}

// Presses the key in the widget's window, with the widget focused, as the keyboard would.
void press_key(Gtk::Widget& widget, guint keyval, GdkModifierType modifiers)
{
    widget.grab_focus();
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget.get_toplevel()->gobj()));
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    // Key bindings match the key's hardware code, as the keyboard sends it.
    GdkKeymapKey* keys = nullptr;
    gint n_keys = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n_keys);
    const guint16 keycode = n_keys > 0 ? guint16(keys[0].keycode) : 0;
    g_free(keys);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        event->key.state = modifiers;
        gdk_event_set_device(event, keyboard);
        // Delivered synchronously, without passing through the display server, so the key does not
        // depend on which window the desktop has focused.
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    pump();
}

}  // namespace

ComboSeen seen_in(Gtk::ComboBoxText& combo)
{
    ComboSeen seen;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo.gobj()));
    for (const auto& row : combo.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        seen.rows.push_back(text);
    }
    // Read before the key presses below, which move the active row.
    seen.active = combo.get_active_row_number();
    combo.get_preferred_width(seen.minimum_width, seen.natural_width);

    if (GtkMenu* menu = popup_of(GTK_WIDGET(combo.gobj()))) {
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* l = items; l; l = l->next) {
            GtkWidget* view = gtk_bin_get_child(GTK_BIN(l->data));
            if (!view || !GTK_IS_CELL_VIEW(view)) {
                seen.popup_rows.push_back("<not a row>");
                continue;
            }
            // The row is asked of the popup's own cell view, so popup_rows can differ from rows if
            // the menu has fallen out of step with the model.
            GtkTreePath* path = gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(view));
            seen.popup_rows.push_back(row_text(model, path));
            gtk_tree_path_free(path);
        }
        g_list_free(items);
    }

    press_key(combo, GDK_KEY_Down, GdkModifierType(0));
    seen.after_down = combo.get_active_row_number();
    // Up starts from where Down ended: with three rows and row 0 active, after_down is 1 and
    // after_up is 0.
    press_key(combo, GDK_KEY_Up, GdkModifierType(0));
    seen.after_up = combo.get_active_row_number();
    return seen;
}

ComboSeen seen_in_plain_combo(const std::vector<std::string>& rows, int active)
{
    Gtk::Window window;
    Gtk::ComboBoxText combo;
    for (const std::string& row : rows)
        combo.append(row);
    combo.set_active(active);
    window.add(combo);
    // The window must be shown before seen_in, as its key presses need the toplevel's GdkWindow.
    window.show_all();
    pump();
    ComboSeen seen = seen_in(combo);
    window.hide();
    pump();
    return seen;
}

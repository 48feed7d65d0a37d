#include "gui_support.h"

#include <dlfcn.h>
#include <glib.h>

#include <set>

std::vector<std::string>& gtk_complaints()
{
    static std::vector<std::string> complaints;
    return complaints;
}

namespace {

GLogWriterOutput record_complaints(GLogLevelFlags level, const GLogField* fields, gsize n_fields,
                                   gpointer)
{
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        for (gsize i = 0; i < n_fields; ++i)
            if (std::string(fields[i].key) == "MESSAGE")
                gtk_complaints().emplace_back(static_cast<const char*>(fields[i].value));
    }
    return g_log_writer_default(level, fields, n_fields, nullptr);
}

void collect(Gtk::Widget& widget, std::vector<Gtk::Widget*>& out)
{
    out.push_back(&widget);
    if (auto* item = dynamic_cast<Gtk::MenuItem*>(&widget); item && item->get_submenu())
        collect(*item->get_submenu(), out);
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            collect(*child, out);
}

}  // namespace

namespace {

std::set<GtkStyleProvider*>& screen_providers()
{
    static std::set<GtkStyleProvider*> providers;
    return providers;
}

template <class F>
F next_definition(const char* name)
{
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

void pump()
{
    auto context = Glib::MainContext::get_default();
    while (context->pending())
        context->iteration(false);
}

bool pump_until(const std::function<bool()>& condition)
{
    auto context = Glib::MainContext::get_default();
    const gint64 end = g_get_monotonic_time() + G_USEC_PER_SEC;
    while (!condition()) {
        if (g_get_monotonic_time() > end)
            return false;
        context->iteration(false);
        g_usleep(1000);
    }
    return true;
}

std::vector<Gtk::Widget*> descendants(Gtk::Widget& root)
{
    std::vector<Gtk::Widget*> out;
    collect(root, out);
    return out;
}

void press_escape(Gtk::Window& window)
{
    gtk_bindings_activate(G_OBJECT(window.gobj()), GDK_KEY_Escape, GdkModifierType(0));
}

Gtk::Button* button_labelled(Gtk::Widget& root, const std::string& label)
{
    for (auto* button : find_all<Gtk::Button>(root)) {
        std::string text = button->get_label();
        std::erase(text, '_');
        if (text == label)
            return button;
    }
    return nullptr;
}

Gtk::Widget* find_by_name(Gtk::Widget& root, const std::string& name)
{
    for (Gtk::Widget* w : descendants(root))
        if (w->get_name() == name)
            return w;
    return nullptr;
}

std::string menu_item_label(Gtk::MenuItem& item)
{
    if (dynamic_cast<Gtk::SeparatorMenuItem*>(&item))
        return "-";
    return item.get_label();
}

void GuiTest::SetUp() { gtk_complaints().clear(); }

void GuiTest::TearDown()
{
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
    p.random_below = [](unsigned n) { return n - 1; };
    return p;
}

void GuiTest::write_settings(const std::string& text)
{
    ASSERT_TRUE(file_io::make_folders(home.path() + "/.local/varnolo"));
    ASSERT_TRUE(file_io::write_file_atomically(settings_path(), text));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_log_set_writer_func(record_complaints, nullptr, nullptr);
    if (!GTEST_FLAG_GET(list_tests)) {
        if (!gtk_init_check(&argc, &argv)) {
            fprintf(stderr, "no display: run the GUI tests under the test command\n");
            return 1;
        }
        Gtk::Main::init_gtkmm_internals();
    }
    return RUN_ALL_TESTS();
}

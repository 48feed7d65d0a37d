/*
 * Builds real main windows on a temporary home and checks their menus, size, language, theme and
 * what lands in the settings file. Each test first puts the settings file in place, or leaves it
 * out, then makes a ConfigStore on its path and a ListBoxWindow on that store. What start-up did
 * is read from the window, from the default Gtk::Settings and from the file's exact text. Tests
 * that need the window's own main loop go through run_main_then, the others pump.
 */
#include <glib/gstdio.h>

#include "Main/Widget/win_Calculator.h"
#include "Main/Widget/win_Options.h"
#include "gui_support.h"
#include "varnolo.h"

namespace {

using Labels = std::vector<std::string>;

// Takes the direct children only, so items of submenus stay out. Separators come back as "-",
// which lets the expected lists fix the grouping as well as the order.
Labels labels(Gtk::MenuShell& shell)
{
    Labels out;
    for (Gtk::Widget* child : shell.get_children())
        if (auto* item = dynamic_cast<Gtk::MenuItem*>(child))
            out.push_back(menu_item_label(*item));
    return out;
}

// The first match in depth-first order wins. A menu bar item is met before an item of the same
// name in its submenu, so for "Opcje" the search has to start at the submenu.
Gtk::MenuItem* item_labelled(Gtk::Widget& root, const std::string& label)
{
    for (auto* item : find_all<Gtk::MenuItem>(root))
        if (menu_item_label(*item) == label)
            return item;
    return nullptr;
}

// Runs the window's main loop; the action runs once the loop is going.
void run_main_then(ListBoxWindow& window, std::function<void()> action)
{
    // Queued before main() takes over, so it runs in the loop's idle time. The action has to end
    // the loop itself, by closing the window or choosing Quit, for main() to return.
    Glib::signal_idle().connect_once(action);
    window.main();
}

class MainWindow : public GuiTest {};

// The order within the lists matters beyond the comparison: the first entries of tools and options
// are also the labels of the items that the test activates.
struct MenuCase {
    const char* lang;
    Labels bar, file, tools, options, info;
};

TEST_F(MainWindow, MenuBarInTheDisplayLanguage)
{
    const MenuCase cases[] = {
        {"Polish",
         {"Plik", "Narzędzia", "Opcje", "Informacje"},
         {"Nowy Jadłospis", "-", "Otwórz Jadłospis", "Zapisz", "Zapisz Jadłospis ...", "-", "Zamknij"},
         {"Kalkulator Kalorii", "Ustaw Makroskładniki"},
         {"Opcje"},
         {"O programie"}},
        {"English (US)",
         {"File", "Tools", "Options", "Info"},
         {"New Menu", "-", "Open Menu", "Save", "Save Meal Plan ...", "-", "Quit"},
         {"Calculate Calories", "Set macronutrients"},
         {"Options"},
         {"About me"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // All four keys are given, because a file with only lang is reset to the defaults and the
        // English case would then start in Polish.
        write_settings(std::string("[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Light\nlang = ") +
                       c.lang + "\n");
        ConfigStore config(settings_path());
        ListBoxWindow window(config, platform());
        pump();
        EXPECT_EQ(window.get_title(), "varnolo " VARNOLO_VERSION);
        EXPECT_EQ(labels(window.Menubar), c.bar);
        EXPECT_EQ(labels(window.MenuFile), c.file);
        EXPECT_EQ(labels(window.MenuEdit), c.tools);
        EXPECT_EQ(labels(window.MenuOptions), c.options);
        EXPECT_EQ(labels(window.MenuAbout), c.info);
        // The output is not cleared between the cases, so the check looks for the line that names
        // this case's language.
        EXPECT_NE(out.str().find(std::string("Wybrano język: ") + c.lang + "\n"), std::string::npos);
        // The calculator greys the window while it is open.
        bool grey = false;
        // Registered before activate(), since grey is read right after it without a pump: the poll
        // has to find the calculator while activate() is still running. If no calculator appears,
        // grey stays false and the check fails.
        when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
            grey = !window.is_sensitive();
            calc.close();
        });
        item_labelled(window, c.tools[0])->activate();
        EXPECT_TRUE(grey);
        // The Options item (not the menu bar's item of the same name) opens Options around a
        // greyed window; before the work screen exists nothing else changes.
        bool options_grey = false;
        when_shown<Options>([&](Options& options) {
            options_grey = !window.is_sensitive();
            options.close();
        });
        Gtk::MenuItem* options_item = item_labelled(window.MenuOptions, c.options[0]);
        ASSERT_NE(options_item, nullptr);
        options_item->activate();
        EXPECT_TRUE(options_grey);
        EXPECT_TRUE(window.is_sensitive());
        EXPECT_FALSE(window.work_screen_exists());
        EXPECT_NE(window.vbox_name_program->get_parent(), nullptr);
    }
}

TEST_F(MainWindow, FirstStartWritesTheDefaultsAndTheCloseButtonWritesTheSize)
{
    ConfigStore config(settings_path());
    ListBoxWindow window(config, platform());
    // Read before any pump: the defaults are on disk as soon as the window is built.
    EXPECT_EQ(settings_text(),
              "[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Light\nlang = Polish\n\n");
    EXPECT_EQ(window.language, "Polish");
    EXPECT_TRUE(g_file_test((home.path() + "/.local/varnolo/dat").c_str(), G_FILE_TEST_IS_DIR));
    EXPECT_EQ(Glib::path_get_basename(window.tempdir).substr(0, 8), "varnolo-");
    EXPECT_TRUE(g_file_test(window.tempdir.c_str(), G_FILE_TEST_IS_DIR));
    EXPECT_EQ(window.relative_path("Main/x.png"), std::string(VARNOLO_PROGRAM_DIR) + "/Main/x.png");
    EXPECT_EQ(window.relative_path("/abs/x"), "/abs/x");

    run_main_then(window, [&] {
        // Larger than the 1600 x 900 minimum that a start with default settings gives the window;
        // a smaller size could not be reached.
        window.resize(1700, 960);
        // A resize is only a request until the X server answers. Closing before get_size() reports
        // 1700 x 960 could save the old size.
        EXPECT_TRUE(pump_until([&] {
            int w = 0, h = 0;
            window.get_size(w, h);
            return w == 1700 && h == 960;
        }));
        window.close();
    });
    EXPECT_FALSE(window.is_visible());
    EXPECT_EQ(settings_text(),
              "[Settings]\nsize_x = 1700\nsize_y = 960\ntheme = Light\nlang = Polish\n\n");
}

TEST_F(MainWindow, QuitWritesNothing)
{
    write_settings("[Settings]\nsize_x = 1650\nsize_y = 910\ntheme = Dark\nlang = Deutsch\nextra = 1\n");
    ConfigStore config(settings_path());
    ListBoxWindow window(config, platform());
    // Taken after the window is built, because start-up writes this file back: the text gains a
    // blank line at the end, and the unknown key extra is kept.
    const std::string at_start = settings_text();
    EXPECT_EQ(at_start,
              "[Settings]\nsize_x = 1650\nsize_y = 910\ntheme = Dark\nlang = Deutsch\nextra = 1\n\n");
    int width = 0, height = 0;
    window.get_default_size(width, height);
    EXPECT_EQ(width, 1650);
    EXPECT_EQ(height, 910);
    run_main_then(window, [&] {
        // Differs from the stored 1650 x 910, so a size saved on quitting would show in the file.
        window.resize(1800, 1000);
        pump();
        item_labelled(window, "Beenden")->activate();
    });
    // Quit ends the loop but leaves the window shown, whereas the close button hides it.
    EXPECT_TRUE(window.is_visible());
    EXPECT_EQ(settings_text(), at_start);
    EXPECT_TRUE(Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme());
}

struct StartCase {
    const char* name;
    const char* file;
    const char* language;
    bool dark;
    // The first pair is the default size the window opens with, the second its size request, below
    // which it cannot shrink.
    int width, height, min_width, min_height;
    const char* file_after;  // nullptr: as before
};

TEST_F(MainWindow, StartUpMendsWhatTheSettingsFileLacks)
{
    // A usable stored size comes with a minimum of 1600 x 900, even when it is smaller itself, as
    // 1200 x 800 is. An unusable one opens at 1600 x 900 with a minimum of 1200 x 800 and leaves
    // the file alone. Unknown words such as Blue and Klingon act as Light and Polish but stay in
    // the file.
    const StartCase cases[] = {
        {"only lang resets all four", "[Settings]\nlang = Deutsch\n", "Polish", false, 1600, 900,
         1600, 900, "[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Light\nlang = Polish\n\n"},
        {"unknown language and theme", "[Settings]\nsize_x=1600\nsize_y=900\ntheme=Blue\nlang=Klingon\n",
         "Polish", false, 1600, 900, 1600, 900,
         "[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Blue\nlang = Klingon\n\n"},
        {"size with a point takes the fallback", "[Settings]\nsize_x=1700.5\nsize_y=900\ntheme=Dark\nlang=Italiano\n",
         "Italiano", true, 1600, 900, 1200, 800, nullptr},
        {"size out of range takes the fallback", "[Settings]\nsize_x=0\nsize_y=99999\ntheme=Light\nlang=Polish\n",
         "Polish", false, 1600, 900, 1200, 800, nullptr},
        {"small saved size keeps the minimum", "[Settings]\nsize_x=1200\nsize_y=800\ntheme=Light\nlang=Polish\n",
         "Polish", false, 1200, 800, 1600, 900,
         "[Settings]\nsize_x = 1200\nsize_y = 800\ntheme = Light\nlang = Polish\n\n"},
        {"rejected file counts as empty", "size_x = 3\n[Settings]\nlang = Español\n", "Polish",
         false, 1600, 900, 1600, 900,
         "[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Light\nlang = Polish\n\n"},
        {"section line without its bracket is rejected",
         "[Settings\nsize_x = 1700\nsize_y = 950\ntheme = Dark\nlang = Deutsch\n", "Polish", false,
         1600, 900, 1600, 900,
         "[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Light\nlang = Polish\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_settings(c.file);
        ConfigStore config(settings_path());
        ListBoxWindow window(config, platform());
        pump();
        EXPECT_EQ(window.language, c.language);
        // The default Gtk::Settings outlives each window, so a Light case after a Dark one, as
        // "size out of range" is, also shows that start-up switches the dark preference off.
        EXPECT_EQ(bool(Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme()),
                  c.dark);
        int w = 0, h = 0;
        window.get_default_size(w, h);
        EXPECT_EQ(std::pair(w, h), std::pair(c.width, c.height));
        window.get_size_request(w, h);
        EXPECT_EQ(std::pair(w, h), std::pair(c.min_width, c.min_height));
        // A file written by the store ends in a blank line and has spaces around "=". The nullptr
        // cases have neither, so a rewrite with the same values would fail too.
        EXPECT_EQ(settings_text(), c.file_after ? c.file_after : c.file);
        EXPECT_FALSE(window.path_file.empty());
    }
    // Each rejected file is kept beside the one that replaced it.
    EXPECT_EQ(file_io::read_file(settings_path() + ".unreadable"),
              "size_x = 3\n[Settings]\nlang = Español\n");
    // The cases share one home and the first rejected file already holds the plain name, so the
    // second gets "-2". Swapping those two cases in the table swaps the expected contents.
    EXPECT_EQ(file_io::read_file(settings_path() + ".unreadable-2"),
              "[Settings\nsize_x = 1700\nsize_y = 950\ntheme = Dark\nlang = Deutsch\n");
}

TEST_F(MainWindow, ChangeThemeFollowsTheSettingEachTime)
{
    ConfigStore config(settings_path());
    ListBoxWindow window(config, platform());
    Gtk::Box status;
    // Style rules can select a widget by its name, so this bare box takes the status bar's colours
    // without a work screen.
    status.set_name("box_data_status");
    window.grid.attach(status, 0, 1, 4, 1);
    window.show_all();
    pump();
    auto background = [&] {
        GdkRGBA colour;
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_style_context_get_background_color(status.get_style_context()->gobj(),
                                               GTK_STATE_FLAG_NORMAL, &colour);
        G_GNUC_END_IGNORE_DEPRECATIONS
        return Gdk::RGBA(&colour, true).to_string();
    };
    // Dark comes twice: the second time shows that the Light rules no longer win after switching
    // back.
    for (auto [theme, dark, colour] : {std::tuple{"Dark", true, "rgb(74,74,74)"},
                                       std::tuple{"Light", false, "rgb(206,207,206)"},
                                       std::tuple{"Dark", true, "rgb(74,74,74)"}}) {
        // change_theme() takes no argument and goes by the setting, so the store has to be changed
        // first.
        config.set("Settings", "theme", theme);
        window.change_theme();
        pump();  // the theme shows before the next frame
        EXPECT_EQ(bool(Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme()),
                  dark);
        EXPECT_EQ(background(), colour) << theme;
    }
    window.grid.remove(status);
}

}  // namespace

// The menu bar and the launchers behind its items.
#include <iostream>

#include "Main/Files/plan_archive.h"
#include "Main/Widget/secondary_window.h"
#include "Main/Widget/win_About.h"
#include "Main/Widget/win_Calculator.h"
#include "Main/Widget/win_Calendar_open.h"
#include "Main/Widget/win_Calendar_save.h"
#include "Main/Widget/win_MacroComponents.h"
#include "Main/Widget/win_Options.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

using Launcher = bool (ListBoxWindow::*)(Gtk::Widget*);

}  // namespace

bool ListBoxWindow::create_menu()
{
    auto add_menu = [this](Gtk::Menu& submenu, const char* key) {
        auto* item = Gtk::make_managed<Gtk::MenuItem>(menu[key]);
        item->set_submenu(submenu);
        Menubar.append(*item);
    };
    auto add_item = [this](Gtk::Menu& submenu, const char* key, Launcher launcher) {
        auto* item = Gtk::make_managed<Gtk::MenuItem>(menu[key]);
        item->signal_activate().connect(
            sigc::bind(sigc::hide_return(sigc::mem_fun(*this, launcher)), item));
        submenu.append(*item);
    };
    auto add_separator = [](Gtk::Menu& submenu) {
        submenu.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
    };

    add_menu(MenuFile, "Plik");
    auto* item_new = Gtk::make_managed<Gtk::MenuItem>(menu["Nowy Jadłospis"]);
    item_new->signal_activate().connect(
        sigc::bind(sigc::mem_fun(*this, &ListBoxWindow::create_new_dish), item_new));
    MenuFile.append(*item_new);
    add_separator(MenuFile);
    add_item(MenuFile, "Otwórz Jadłospis", &ListBoxWindow::widget_broker_open);
    add_item(MenuFile, "Zapisz", &ListBoxWindow::widget_broker_save);
    add_item(MenuFile, "Zapisz Jadłospis", &ListBoxWindow::widget_broker_save_as);
    add_separator(MenuFile);
    auto* quit = Gtk::make_managed<Gtk::MenuItem>(menu["Zamknij"]);
    quit->signal_activate().connect(sigc::mem_fun(*this, &ListBoxWindow::quit_main_loop));
    MenuFile.append(*quit);

    add_menu(MenuEdit, "Narzędzia");
    add_item(MenuEdit, "Kalkulator Kalorii", &ListBoxWindow::widget_calculator_kcal);
    add_item(MenuEdit, "Ustaw Makroskładniki", &ListBoxWindow::widget_macrocomponents);

    add_menu(MenuOptions, "Opcje");
    add_item(MenuOptions, "Opcje", &ListBoxWindow::widget_options);

    add_menu(MenuAbout, "Informacje");
    add_item(MenuAbout, "O programie", &ListBoxWindow::widget_about);

    box_menu.pack_start(Menubar, Gtk::PACK_EXPAND_WIDGET, 0);
    return true;
}

bool ListBoxWindow::widget_broker_open(Gtk::Widget*)
{
    // From the splash picture Open ends on the work screen, whatever the window does.
    const bool from_splash = !screen;
    if (from_splash)
        create_new_dish(nullptr);
    if (!screen)
        return true;
    Platform with_home = platform;
    with_home.home = home_user;
    std::optional<CalendarDishOpen::ChosenDay> day;
    run_secondary([&] { day = CalendarDishOpen::running(config, with_home, tempdir, client); });
    // Until a day is loaded, the plan and the screen stay as the user left them.
    if (!day)
        return true;
    // The loaded day replaces the plan as a new one would, but only once the whole day has
    // been copied; a plan just built is new already.
    bool replaced = false;
    // New may leave another client current (the clients store unreadable, or this client
    // gone from it); the day goes to that client, whose plan the screen then shows.
    plan_archive::load_day(home_user, day->client, day->date, tempdir, client, std::cerr, [&] {
        replaced = true;
        if (!from_splash)
            create_new_dish(nullptr);
        return client;
    });
    if (replaced && screen)
        on_client_switch();
    return true;
}

bool ListBoxWindow::widget_broker_save(Gtk::Widget*)
{
    // The day saved holds every mass set before the click.
    commit_masses();
    // Without a marker that names a day, the plan needs a day chosen first.
    std::optional<std::string> marker = plan_archive::read_marker(tempdir, client);
    if (!marker)
        return widget_broker_save_as(nullptr);
    if (CalendarDishSave::save_quickly(home_user, tempdir, client, *marker))
        post_status(status_program["Zapisano"]);
    return true;
}

bool ListBoxWindow::widget_broker_save_as(Gtk::Widget*)
{
    Platform with_home = platform;
    with_home.home = home_user;
    run_secondary([&] { CalendarDishSave::running(config, with_home, tempdir, client); });
    return true;
}

void ListBoxWindow::run_secondary(const std::function<void()>& entry)
{
    // A window that shows, saves or replaces the plan finds the masses the user set.
    commit_masses();
    secondary_window::while_insensitive(*this, entry);
}

bool ListBoxWindow::widget_calculator_kcal(Gtk::Widget*)
{
    run_secondary([this] { CalculatorCalories::running(this, config, platform, std::cerr); });
    rebuild_client_selector();
    return true;
}

bool ListBoxWindow::widget_macrocomponents(Gtk::Widget*)
{
    run_secondary([this] { MacroComponents::running(this, config, platform, std::cerr); });
    rebuild_client_selector();
    return true;
}

bool ListBoxWindow::widget_options(Gtk::Widget*)
{
    run_secondary([this] {
        win_Options::running(this, config, platform, [this] { return change_theme(); },
                             std::cerr);
    });
    if (screen) {
        // The selector drops the clients deleted in the window; then the default client.
        rebuild_client_selector();
        client_selector.combo().set_active(0);
    }
    return true;
}

bool ListBoxWindow::widget_about(Gtk::Widget*)
{
    // The box is modal while it runs; the main window stays sensitive.
    win_About::running(this, config, platform);
    return true;
}

/*
 * Lets the user browse the saved days of any client and pick one to load. Choosing a client
 * rebuilds the calendar and clears the day view, and a double-click shows the selected day from
 * that client's archive. Nothing is loaded here: read_dish() records the client and the date in
 * chosen_day, and running() hands them back once the window has closed.
 */
#include "Main/Widget/win_Calendar_open.h"

#include "Main/ExternalFile/file_io.h"
#include "Main/Widget/combo_fit.h"

CalendarDishOpen::CalendarDishOpen(ConfigStore& config_, Platform platform_, std::string dirtemp_,
                                   std::string client_)
    : CalendarDish(config_, std::move(platform_), "Otwórz Jadłospis", "open_menu", "PL ")
{
    dirtemp = std::move(dirtemp_);
    client_from_program = std::move(client_);
    client = std::string(kDefaultClientName);
    // Selecting row 0 in here already runs on_client_combo_changed(), so `client` holds the first
    // row's text by the time create_calendar() is called.
    create_combo_client();
    create_calendar();
    create_entry_email();
    entry_email.set_placeholder_text(open_menu["Wpisz adres e-mail i wyślij jadłospis"]);
    create_button_email();
    create_buttons("Wczytaj Jadłospis", sigc::hide_return(sigc::mem_fun(*this, &CalendarDishOpen::read_dish)));
    set_wallpaper();
    grid.attach(box_combo_client, 0, 0, 1, 1);
    attach_parts(1);
}

std::optional<CalendarDishOpen::ChosenDay> CalendarDishOpen::running(ConfigStore& config,
                                                                    const Platform& platform,
                                                                    const std::string& dirtemp,
                                                                    const std::string& client)
{
    CalendarDishOpen window(config, platform, dirtemp, client);
    run_calendar_window(window);
    // Returned as a copy, since the window and its chosen_day are destroyed when this function
    // ends.
    return window.chosen_day;
}

void CalendarDishOpen::connect_day_signals()
{
    calendar->signal_day_selected_double_click().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalendarDishOpen::on_date_selected)));
}

bool CalendarDishOpen::create_combo_client()
{
    client_combo.signal_changed().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalendarDishOpen::on_client_combo_changed)));
    // The main window is insensitive while this window is open, so the store read here
    // stays the store for the window's whole life.
    data_client = read_clients_store(clients_store_path(home_user));
    set_rows_and_fit(client_combo, selector_names(data_client ? &*data_client : nullptr));
    client_combo.set_active(0);
    box_combo_client.pack_start(client_combo, data_client ? Gtk::PACK_SHRINK : Gtk::PACK_EXPAND_WIDGET, 0);
    return true;
}

bool CalendarDishOpen::on_client_combo_changed()
{
    const int index = client_combo.get_active_row_number();
    // GTK reports -1 when no row is active; the client, the title and the calendar then stay as
    // they were.
    if (index < 0)
        return true;
    const std::string chosen = client_combo.get_active_text();
    if (auto title = day_view::calendar_title(chosen, data_client, open_menu, "15"))
        set_title(*title);
    // Set before the calendar is rebuilt, because the calendar shows the days of `client`. During
    // construction no calendar exists yet, and the handler ends at the test below.
    client = chosen;
    if (!calendar)
        return true;
    // The old box leaves the grid while hbox_cal still refers to it; the new one then takes the
    // same cells.
    grid.remove(*hbox_cal);
    create_calendar();
    grid.attach(*hbox_cal, 0, 1, 1, 8);
    // The dishes on view came from the client chosen before.
    clear_view_grid();
    show_all();
    return true;
}

bool CalendarDishOpen::on_date_selected()
{
    const plan_archive::Date day = selected_date();
    date = day_view::date_text(open_menu, day);
    show_day(plan_archive::day_folder_path(home_user, client, day));
    return true;
}

bool CalendarDishOpen::read_dish()
{
    // A day without a folder loads nothing; the window closes either way, saying nothing.
    const plan_archive::Date day = selected_date();
    auto folder = plan_archive::day_folder_path(home_user, client, day);
    if (folder && file_io::is_folder(*folder))
        chosen_day = ChosenDay{client, day};
    close_dish();
    return true;
}

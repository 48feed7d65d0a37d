#pragma once
// The open window: the calendar of any client's saved days, with a client
// selector; a double-click shows a day, and "Wczytaj Jadłospis" loads the
// selected day into the working folder of the main window's client.

#include "Main/Widget/calendar_dish.h"

class CalendarDishOpen : public CalendarDish {
public:
    CalendarDishOpen(ConfigStore& config, Platform platform, std::string dirtemp,
                     std::string client);

    // Builds the window for loading into <dirtemp>/<client> and runs it until it closes.
    static bool running(ConfigStore& config, const Platform& platform, const std::string& dirtemp,
                        const std::string& client);

    // Shows the selected day of the chosen client.
    bool on_date_selected();
    bool create_combo_client();
    bool on_client_combo_changed();
    bool read_dish();

    dictionary::Section& open_menu = texts;
    // The main window's client, whose working folder a load fills.
    std::string client_from_program;
    Gtk::Box box_combo_client{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::ComboBoxText client_combo;

protected:
    void connect_day_signals() override;
};

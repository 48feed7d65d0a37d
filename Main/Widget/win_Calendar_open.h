#pragma once
// The open window: the calendar of any client's saved days, with a client
// selector; a double-click shows a day, and "Wczytaj Jadłospis" chooses the
// selected day for loading into the working folder of the main window's client.

#include "Main/Widget/calendar_dish.h"

class CalendarDishOpen : public CalendarDish {
public:
    CalendarDishOpen(ConfigStore& config, Platform platform, std::string dirtemp,
                     std::string client);

    // A saved day: whose archive it is in, and its date.
    struct ChosenDay {
        std::string client;
        plan_archive::Date date;
    };

    // Builds the window for loading into <dirtemp>/<client> and runs it until it closes; the
    // day chosen for loading, nothing when the window closed without one. The caller loads
    // it, so the plan being edited stays whole until a day replaces it.
    static std::optional<ChosenDay> running(ConfigStore& config, const Platform& platform,
                                            const std::string& dirtemp, const std::string& client);

    // Shows the selected day of the chosen client.
    bool on_date_selected();
    bool create_combo_client();
    bool on_client_combo_changed();
    bool read_dish();

    dictionary::Section& open_menu = texts;
    // The main window's client, whose working folder a load fills.
    std::string client_from_program;
    // Set by "Wczytaj Jadłospis" when the selected day has a day folder.
    std::optional<ChosenDay> chosen_day;
    Gtk::Box box_combo_client{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::ComboBoxText client_combo;

protected:
    void connect_day_signals() override;
};

#pragma once
// The save window: the calendar of the current client's saved days, where a
// double-click or the save button saves the plan being edited under a day.

#include "Main/Widget/calendar_dish.h"

class CalendarDishSave : public CalendarDish {
public:
    CalendarDishSave(ConfigStore& config, Platform platform, std::string dirtemp,
                     std::string client);

    // Builds the window for the working folder <dirtemp>/<client> and runs it until it
    // closes. `platform.home` is the user's home folder.
    static bool running(ConfigStore& config, const Platform& platform, const std::string& dirtemp,
                        const std::string& client);
    // The quick save into the day the marker text names; false when a copy failed.
    static bool save_quickly(const std::string& home, const std::string& dirtemp,
                             const std::string& client, const std::string& date);

    // The day save of the selected day; false when nothing was saved.
    bool on_date_selected();
    void clicked_button_save();
    // The day view of the working folder.
    bool create_dish();
    bool on_client_data_print();
    void set_comunicat();

    dictionary::Section& save_menu = texts;
    // Set when the working folder could not be listed: the window closes at once.
    bool status = false;

protected:
    void connect_day_signals() override;
    void connect_day_signals_after() override;
    void before_drawing() override;

private:
    void close_now() { close(); }
};

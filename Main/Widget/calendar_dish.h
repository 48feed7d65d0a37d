#pragma once
// What the save window and the open window share: a month calendar marking the
// client's saved days, a picture, the delete button, the e-mail row, the day
// view in its frame and the row of two buttons, run in a nested main loop.

#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Main/ExternalFile/config_store.h"
#include "Main/ExternalFile/platform.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/day_view.h"
#include "Main/Files/dictionary.h"
#include "Main/Files/meal_file.h"
#include "Main/Files/plan_archive.h"
#include "Main/Files/plan_mail.h"

class CalendarDish : public Gtk::Window {
public:
    // The widgets of the day view. They are made when a day first needs them and
    // given new texts and places at later runs, which shows what fresh ones would.
    struct ViewRow {
        ViewRow();
        Gtk::Label product;
        std::array<Gtk::Label, 6> values;
        std::array<Gtk::Separator, 6> vseparators;
        Gtk::Separator hseparator{Gtk::ORIENTATION_HORIZONTAL};
        std::array<std::string, 7> shown;
        int row = -1;
    };

    // The e-mail row: the recipient entry and the send button.
    bool create_entry_email();
    bool create_button_email();
    // Enter in the recipient entry, and the send button.
    void entry_email_get_text();
    void clicked_button_email();

    bool create_calendar();
    void on_month_next_selected();
    void on_month_prev_selected();
    void on_year_next_selected();
    void on_year_prev_selected();
    bool set_wallpaper();
    bool close_dish();
    void delete_dish();
    std::string relative_path(const std::string& path) const;

    // The calendar's selected day, month 1 to 12.
    plan_archive::Date selected_date() const;
    // Marks the client's saved days of the shown month, and only those.
    void mark_saved_days();

    // Runs the day view over the meal files of the folder (nothing: every meal empty).
    void show_day(const std::optional<std::string>& folder);
    // Takes the view off the screen, as an empty content box shows it.
    void empty_view();
    // Hides every row of the view's grid.
    void clear_view_grid();

    ConfigStore& config;
    const Platform platform;
    std::string dirtemp;
    std::string client;
    std::string home_user;
    std::string language;
    std::optional<ClientsStore> data_client;

    Gtk::Grid grid;
    std::unique_ptr<Gtk::Box> hbox_cal;
    std::unique_ptr<Gtk::Calendar> calendar;
    Gtk::Box vbox_wallpaper{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Image wallpaper;
    Gtk::Box hbox_del_dish{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button button_del_dish;
    Gtk::Box box_button{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button button_cancel, button_action;

    Gtk::Box box_entry_email{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box vbox_entry_email{Gtk::ORIENTATION_VERTICAL};
    Gtk::Entry entry_email;
    Gtk::Box box_button_email{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box vbox_button_email{Gtk::ORIENTATION_VERTICAL};
    Gtk::Button button_email;

    // The day view.
    Gtk::Frame frame_dish;
    Gtk::Box hbox_dish{Gtk::ORIENTATION_HORIZONTAL, 2};
    Gtk::ScrolledWindow scrolled;
    Gtk::Grid grid_dish;
    std::array<MealMap, 5> dishes;
    std::array<Gtk::Label, 5> meal_headings;
    Gtk::Label totals_heading;
    std::array<Gtk::Label, 6> totals;
    std::array<Gtk::Separator, 6> totals_separators;
    std::array<std::string, 6> totals_shown;
    std::vector<std::unique_ptr<ViewRow>> view_rows;

    // What the plan e-mail sends, as the last day view gathered it.
    std::array<std::vector<std::string>, 5> dish_email;
    std::vector<std::string> shopping_product;
    std::optional<std::string> date;
    // The address check and the sending; built once the section is taken.
    std::unique_ptr<PlanMail> plan_mail;

protected:
    // `section` names the window's section of the language table; `texts` holds it.
    // `mail_prefix` begins the sending's diagnostic lines.
    CalendarDish(ConfigStore& config, Platform platform, const std::string& window_title,
                 const char* section, std::string mail_prefix);
    // Builds the row of two buttons; the second runs `action`.
    bool create_buttons(const std::string& action_key, const sigc::slot<void()>& action);
    // The grid of the window with its parts attached; the calendar at `calendar_row`.
    void attach_parts(int calendar_row);
    // Runs a notice with the window insensitive.
    void notice(bool (*runing)(Gtk::Window*, ConfigStore&, std::ostream&));
    std::ostream& out() const { return *platform.out; }
    // The window's handlers of a double-click on a day: the first runs before the
    // navigation handlers are connected, the second after them.
    virtual void connect_day_signals() = 0;
    virtual void connect_day_signals_after() {}
    // Runs in the day view once the meal files are read, before anything is drawn.
    virtual void before_drawing() {}
    // The window's section of the language table, looked up by Polish key.
    dictionary::Section texts;

private:
    void on_calendar_moved();
};

// Runs the built window in a nested main loop until it is hidden; a close asked
// for before the loop runs is kept.
void run_calendar_window(CalendarDish& window);

/*
 * Saves the plan in the working folder <dirtemp>/<client> under a day picked in the calendar. Both
 * the double-click and the save button go through on_date_selected(), which updates the date text
 * and the day's mark only after the archive has accepted the save. The button also closes the
 * window, while a double-click leaves it open for another day. If the working folder cannot be
 * listed, the constructor sets `status`, finishes building, and set_comunicat() queues the close.
 */
#include "Main/Widget/win_Calendar_save.h"

#include <ostream>

#include "Main/Widget/Message/win_Message_CalendarSave.h"
#include "Main/Widget/Message/win_Message_SaveDone.h"

CalendarDishSave::CalendarDishSave(ConfigStore& config_, Platform platform_, std::string dirtemp_,
                                   std::string client_)
    : CalendarDish(config_, std::move(platform_), "Zapisz Jadłospis", "save_menu", "PL: ")
{
    dirtemp = std::move(dirtemp_);
    client = std::move(client_);
    Glib::DateTime today = Glib::DateTime::create_now_local();
    // Glib::DateTime counts months from 1, so 5 March 2026 is passed as {2026, 3, 5}.
    date = day_view::date_text(save_menu, {today.get_year(), today.get_month(), today.get_day_of_month()});

    on_client_data_print();

    // Nothing to save without a working folder: say so, then close once running.
    auto folder = working_folder_path(dirtemp, client);
    // Opened only to learn whether the folder can be listed; the handle is closed at once, and a
    // missing path counts as a failure.
    GDir* listing = folder ? g_dir_open(folder->c_str(), 0, nullptr) : nullptr;
    if (listing) {
        g_dir_close(listing);
    } else {
        notice(win_Message_CalendarSave::runing);
        status = true;
    }
    create_calendar();

    create_dish();
    create_entry_email();
    entry_email.set_text(save_menu["Wpisz adres e-mail i wyślij jadłospis"]);
    create_button_email();
    create_buttons("Zapisz Jadłospis", sigc::mem_fun(*this, &CalendarDishSave::clicked_button_save));
    set_wallpaper();
    attach_parts(0);
    set_comunicat();
}

bool CalendarDishSave::running(ConfigStore& config, const Platform& platform,
                               const std::string& dirtemp, const std::string& client)
{
    CalendarDishSave window(config, platform, dirtemp, client);
    run_calendar_window(window);
    return true;
}

bool CalendarDishSave::save_quickly(const std::string& home, const std::string& dirtemp,
                                    const std::string& client, const std::string& date)
{
    return plan_archive::save_quickly(home, dirtemp, client, date);
}

void CalendarDishSave::connect_day_signals()
{
    // hide_return drops the result, so a failed save does not keep create_dish() from running on
    // the same double-click.
    calendar->signal_day_selected_double_click().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalendarDishSave::on_date_selected)));
}

void CalendarDishSave::connect_day_signals_after()
{
    calendar->signal_day_selected_double_click().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalendarDishSave::create_dish)));
}

bool CalendarDishSave::on_date_selected()
{
    const plan_archive::Date day = selected_date();
    // A save that fails leaves the day, the marker, the marks and the date text as they were.
    if (!plan_archive::save_day(home_user, dirtemp, client, day))
        return false;
    date = day_view::date_text(save_menu, day);
    // Takes the day of the month alone, 5 for 5 March.
    calendar->mark_day(day.day);
    notice(win_Message_SaveDone::runing);
    return true;
}

void CalendarDishSave::clicked_button_save()
{
    // After a failed save the window stays open, so another day can be tried.
    if (!on_date_selected())
        return;
    create_dish();
    close_dish();
}

bool CalendarDishSave::create_dish()
{
    show_day(working_folder_path(dirtemp, client));
    return true;
}

// Writes a trace line such as "len 4" when dishes[0] has size 4; `dishes` must have its first
// element by then.
void CalendarDishSave::before_drawing() { out() << "len " << dishes[0].size() << '\n' << std::flush; }

bool CalendarDishSave::on_client_data_print()
{
    data_client = read_clients_store(clients_store_path(home_user));
    if (auto title = day_view::calendar_title(client, data_client, save_menu, "14.99"))
        set_title(*title);
    return true;
}

void CalendarDishSave::set_comunicat()
{
    // Queued: the close takes effect once the window's loop runs.
    if (status)
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &CalendarDishSave::close_now));
}

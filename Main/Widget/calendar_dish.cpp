/*
 * Shows a client's saved day plans beside a calendar, with mailing and deletion of a plan. The
 * constructor loads the texts and prepares the view, the create methods fill the other parts, and
 * attach_parts places them, so create_calendar must come before attach_parts. show_day reads a day
 * into `dishes`, turns it into a plan, draws it and keeps the two mail texts that
 * clicked_button_email passes on. The view's widgets are kept and reused from day to day: they are
 * moved, relabelled or hidden, not rebuilt. run_calendar_window shows the window and blocks until
 * it is hidden.
 */
#include "Main/Widget/calendar_dish.h"

#include <glib.h>

#include <ostream>

#include "Main/ExternalFile/picture.h"
#include "Main/Files/mail_settings.h"
#include "Main/Files/text_format.h"
#include "Main/Widget/Message/win_Message_NoneSmpt.h"
#include "Main/Widget/Message/win_Message_SendOk.h"
#include "Main/Widget/secondary_window.h"

namespace {

// One product column, then a separator and a value column for each of the six values: 1 + 2 * 6 =
// 13.
constexpr int kColumns = 13;
constexpr const char* kValueKeys[6] = {"Gram", "Kcal", "Białko", "Tłuszcz", "Węgl-any", "Błonnik"};
// Indexed by the meal's number. The first two share a key, and show_day tells them apart by adding
// a 2 to the second.
constexpr const char* kMealKeys[5] = {"Śniadanie", "Śniadanie", "Obiad", "Podwieczorek", "Kolacja"};

// Needed wherever a dictionary text or product name enters Pango markup: a raw ampersand or angle
// bracket would make the markup invalid.
std::string escaped(const std::string& text) { return Glib::Markup::escape_text(text); }

std::string value_markup(const std::string& key_text, const std::string& value)
{
    return escaped(key_text) + ": <big><b>" + escaped(value) + "</b></big>";
}

// `shown` remembers the markup last given to the label, so an unchanged text costs no new parse or
// layout. This holds only while the label's text is changed through here; a direct set_markup
// elsewhere would leave the memory stale and a needed update could be skipped.
void set_markup_if_changed(Gtk::Label& label, std::string& shown, const std::string& markup)
{
    if (shown == markup)
        return;
    shown = markup;
    label.set_markup(markup);
}

// Puts an attached child in another row without taking it out of the grid.
void move_to_row(Gtk::Grid& grid, Gtk::Widget& child, int row)
{
    gtk_container_child_set(GTK_CONTAINER(grid.gobj()), child.gobj(), "top-attach", row, nullptr);
}

// The first call attaches the child; later calls change its row and nothing else. Column and width
// therefore count only the first time, and a widget must be given the same ones at each call.
void place_in_row(Gtk::Grid& grid, Gtk::Widget& child, int column, int row, int width)
{
    if (child.get_parent())
        move_to_row(grid, child, row);
    else
        grid.attach(child, column, row, width, 1);
}

// The view's colour rule, installed once for the whole screen.
void install_dish_style()
{
    // The static pointer doubles as the "already installed" flag. The rule matches widgets named
    // "dish", the name the constructor gives to the headings.
    static Glib::RefPtr<Gtk::CssProvider> provider;
    if (provider)
        return;
    provider = Gtk::CssProvider::create();
    provider->load_from_data("#dish { background-color: #2577dc; color: #ffffff; }");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

// Shapes one reusable product line. Its widgets belong to no grid yet; show_day attaches them when
// it first places the row.
CalendarDish::ViewRow::ViewRow()
{
    product.set_xalign(0);
    // An ellipsizing label may shrink to a few characters, so the minimum of 50 holds the column
    // open.
    product.set_width_chars(50);
    product.set_max_width_chars(55);
    product.set_ellipsize(Pango::ELLIPSIZE_END);
    for (auto& label : values) {
        label.set_xalign(0);
        label.set_width_chars(10);
    }
    for (auto& separator : vseparators)
        separator.set_orientation(Gtk::ORIENTATION_VERTICAL);
    // The view shows and hides these itself; showing the window leaves them as they are.
    product.set_no_show_all(true);
    hseparator.set_no_show_all(true);
    for (int v = 0; v < 6; ++v) {
        values[v].set_no_show_all(true);
        vseparators[v].set_no_show_all(true);
    }
}

// home_user is copied from the member `platform`, not from the parameter that was just moved from,
// so `platform` has to be declared before home_user in the class.
CalendarDish::CalendarDish(ConfigStore& config_, Platform platform_,
                           const std::string& window_title, const char* section, std::string mail_prefix)
    : config(config_), platform(std::move(platform_)), home_user(platform.home)
{
    set_title(window_title);
    secondary_window::set_up(*this, 1560, 850, true);

    const auto& display = secondary_window::announce_language(config, out());
    language = std::string(display.name);
    texts = dictionary::take_section(display, section);
    // window_title is also a dictionary key: it serves as the title as it stands until the texts
    // are loaded, then its translation replaces it.
    set_title(texts[window_title]);

    // The settings are read afresh at every sending, with the home and store of this window.
    std::shared_ptr<CredentialStore> credentials =
        platform.credentials ? platform.credentials : unreachable_credential_store();
    // The lambda holds its own copy of the home path and a share of the credential store, so
    // neither depends on this constructor's locals.
    plan_mail = std::make_unique<PlanMail>(
        texts, std::move(mail_prefix), out(),
        [home = home_user, credentials] { return read_mail_settings(home, *credentials); }, platform.mail);

    // The view's frame and its scrolled grid.
    frame_dish.set_border_width(0);
    frame_dish.set_hexpand(false);
    frame_dish.set_vexpand(true);
    frame_dish.add(hbox_dish);
    grid_dish.set_column_spacing(4);
    grid_dish.set_row_spacing(4);
    grid_dish.set_row_homogeneous(false);
    grid_dish.set_column_homogeneous(false);
    scrolled.set_hexpand(false);
    scrolled.set_vexpand(true);
    scrolled.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scrolled.add(grid_dish);
    for (auto& heading : meal_headings) {
        heading.set_xalign(0);
        heading.set_name("dish");
    }
    totals_heading.set_xalign(0);
    totals_heading.set_name("dish");
    for (auto& label : totals) {
        label.set_xalign(0);
        label.set_width_chars(10);
    }
    for (auto& separator : totals_separators)
        separator.set_orientation(Gtk::ORIENTATION_VERTICAL);
    // run_calendar_window calls show_all, which would otherwise reveal headings that show_day has
    // hidden for meals absent from the day.
    for (auto& heading : meal_headings)
        heading.set_no_show_all(true);
    totals_heading.set_no_show_all(true);
    for (int v = 0; v < 6; ++v) {
        totals[v].set_no_show_all(true);
        totals_separators[v].set_no_show_all(true);
    }

    grid.set_row_homogeneous(false);
    grid.set_column_homogeneous(true);
    grid.set_column_spacing(4);
    grid.set_row_spacing(2);
}

std::string CalendarDish::relative_path(const std::string& path) const
{
    return secondary_window::relative_path(platform.program_dir, path);
}

bool CalendarDish::create_entry_email()
{
    vbox_entry_email.set_homogeneous(true);
    vbox_entry_email.pack_start(entry_email, Gtk::PACK_SHRINK, 0);
    box_entry_email.set_homogeneous(true);
    box_entry_email.pack_start(vbox_entry_email, Gtk::PACK_EXPAND_WIDGET, 0);
    // Enter in the field and a click on the button lead to different PlanMail methods.
    entry_email.signal_activate().connect(sigc::mem_fun(*this, &CalendarDish::entry_email_get_text));
    return true;
}

bool CalendarDish::create_button_email()
{
    button_email.set_label(texts["Wyślij Jadłospis"]);
    secondary_window::wrap_label(button_email);
    vbox_button_email.set_homogeneous(true);
    vbox_button_email.pack_start(button_email, Gtk::PACK_SHRINK, 2);
    box_button_email.set_homogeneous(true);
    box_button_email.pack_start(vbox_button_email, Gtk::PACK_EXPAND_WIDGET, 2);
    button_email.signal_clicked().connect(sigc::mem_fun(*this, &CalendarDish::clicked_button_email));
    return true;
}

void CalendarDish::entry_email_get_text() { plan_mail->entry_email_get_text(entry_email.get_text()); }

// Takes the address from the field at the moment of the click, so Enter need not have been pressed
// first. The plan texts are those show_day stored last.
void CalendarDish::clicked_button_email()
{
    // The whole exchange runs here, on the main loop's thread.
    const MailNotice shown = plan_mail->clicked_button_email(entry_email.get_text(), client, date, dish_email,
                                                             shopping_product);
    // Other outcomes open no notice here. The lambda captures nothing, so it converts to the plain
    // function pointer that notice() takes, and it drops the two arguments this message has no use
    // for.
    if (shown == MailNotice::NoMailSettings)
        notice([](Gtk::Window* caller, ConfigStore&, std::ostream&) { return win_Message_NoneSmpt::runing(caller); });
    else if (shown == MailNotice::EmailSent)
        notice(win_Message_SendOk::runing);
}

bool CalendarDish::create_calendar()
{
    hbox_cal = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
    calendar = std::make_unique<Gtk::Calendar>();
    hbox_cal->pack_start(*calendar, Gtk::PACK_EXPAND_WIDGET, 0);
    // Handlers of one signal run in the order they were connected, so this call and
    // connect_day_signals_after must stay on their own sides of the month and year handlers.
    connect_day_signals();
    calendar->signal_next_month().connect(sigc::mem_fun(*this, &CalendarDish::on_month_next_selected));
    calendar->signal_prev_month().connect(sigc::mem_fun(*this, &CalendarDish::on_month_prev_selected));
    calendar->signal_next_year().connect(sigc::mem_fun(*this, &CalendarDish::on_year_next_selected));
    calendar->signal_prev_year().connect(sigc::mem_fun(*this, &CalendarDish::on_year_prev_selected));
    connect_day_signals_after();
    // No move is signalled for the month the calendar opens on, so its marks are set here.
    mark_saved_days();
    return true;
}

void CalendarDish::on_month_next_selected() { on_calendar_moved(); }
void CalendarDish::on_month_prev_selected() { on_calendar_moved(); }
void CalendarDish::on_year_next_selected() { on_calendar_moved(); }
void CalendarDish::on_year_prev_selected() { on_calendar_moved(); }

// The marks belong to the widget, not to a month, so every move recomputes them. The
// calendar stays in its box meanwhile: taking it out would cost its focus and a restyle.
void CalendarDish::on_calendar_moved() { mark_saved_days(); }

// Gtk::Calendar counts months from 0 and plan_archive::Date from 1: March is read as 2 and
// returned as 3. The calendar must exist.
plan_archive::Date CalendarDish::selected_date() const
{
    guint year = 0, month = 0, day = 0;
    calendar->get_date(year, month, day);
    return {static_cast<int>(year), static_cast<int>(month) + 1, static_cast<int>(day)};
}

void CalendarDish::mark_saved_days()
{
    // Before create_calendar there is nothing to mark, so an early call is simply ignored.
    if (!calendar)
        return;
    const plan_archive::Date shown = selected_date();
    // The marks are the shown month's saved days and nothing else: a mark left from
    // another month would name a day that has no plan here.
    calendar->clear_marks();
    for (int day : plan_archive::days_of_month(plan_archive::saved_days(home_user, client),
                                               shown.year, shown.month))
        calendar->mark_day(day);
}

bool CalendarDish::set_wallpaper()
{
    // Without a random source the number is 0, which gives dish_0.png.
    const unsigned n = platform.random_below ? platform.random_below(8) : 0;
    // A picture that cannot be read leaves the place empty; the window opens all the same.
    if (auto picture = load_picture(relative_path("Graphics/girls/dish_" + format_whole(n) + ".png"),
                                    200, 200))
        wallpaper.set(picture);
    vbox_wallpaper.pack_start(wallpaper, Gtk::PACK_EXPAND_WIDGET, 0);
    return true;
}

// The caller supplies the label key and handler of the second button; cancelling and deleting work
// the same for whoever calls this.
bool CalendarDish::create_buttons(const std::string& action_key, const sigc::slot<void()>& action)
{
    box_button.set_homogeneous(true);
    button_cancel.set_label(texts["Anuluj"]);
    secondary_window::wrap_label(button_cancel);
    // A click handler returns nothing while close_dish returns bool, hence hide_return.
    button_cancel.signal_clicked().connect(sigc::hide_return(sigc::mem_fun(*this, &CalendarDish::close_dish)));
    box_button.pack_start(button_cancel, Gtk::PACK_EXPAND_WIDGET, 2);
    button_action.set_label(texts[action_key]);
    secondary_window::wrap_label(button_action);
    button_action.signal_clicked().connect(action);
    box_button.pack_end(button_action, Gtk::PACK_EXPAND_WIDGET, 2);

    button_del_dish.set_label(texts["Usuń Jadłospis"]);
    secondary_window::wrap_label(button_del_dish);
    button_del_dish.signal_clicked().connect(sigc::mem_fun(*this, &CalendarDish::delete_dish));
    hbox_del_dish.pack_start(button_del_dish, Gtk::PACK_EXPAND_WIDGET, 0);
    return true;
}

bool CalendarDish::close_dish()
{
    // close() asks for the window to be closed as the title bar's button does. Once that hides the
    // window, the hide handler in run_calendar_window ends its loop.
    close();
    return true;
}

// Works on the day selected in the calendar. When delete_day returns false, the maps, the view and
// the mark all stay as they were; they are cleared only after it succeeds.
void CalendarDish::delete_dish()
{
    const plan_archive::Date day = selected_date();
    if (!plan_archive::delete_day(home_user, client, day))
        return;
    for (auto& map : dishes)
        map.clear();
    empty_view();
    calendar->unmark_day(day.day);
}

// Row 9 starts the delete and mail controls, so the calendar's eight rows must end above it:
// calendar_row 1 fills rows 1 to 8, and 2 would overlap the delete button. Call it once, after
// create_calendar, since hbox_cal is dereferenced and a widget can have only one parent.
void CalendarDish::attach_parts(int calendar_row)
{
    grid.attach(*hbox_cal, 0, calendar_row, 1, 8);
    grid.attach(vbox_wallpaper, 1, 0, 4, 9);
    grid.attach(hbox_del_dish, 0, 9, 1, 1);
    grid.attach(box_entry_email, 1, 9, 3, 1);
    grid.attach(box_button_email, 4, 9, 1, 1);
    grid.attach(frame_dish, 0, 10, 5, 1);
    grid.attach(box_button, 4, 11, 1, 1);
    add(grid);
}

void CalendarDish::notice(bool (*runing)(Gtk::Window*, ConfigStore&, std::ostream&))
{
    secondary_window::show_notice(*this, config, out(), runing);
}

// Takes the whole scrolled area out of the frame but leaves the widgets in its grid, ready for
// show_day to pack it again. The parent test lets it be called when the view is already empty.
void CalendarDish::empty_view()
{
    if (scrolled.get_parent())
        hbox_dish.remove(scrolled);
}

// Hides the widgets without detaching them, so the row numbers and markup remembered in view_rows
// still match what the grid holds.
void CalendarDish::clear_view_grid()
{
    for (auto& heading : meal_headings)
        heading.hide();
    totals_heading.hide();
    for (auto& label : totals)
        label.hide();
    for (auto& separator : totals_separators)
        separator.hide();
    for (auto& row : view_rows) {
        row->product.hide();
        for (auto& label : row->values)
            label.hide();
        for (auto& separator : row->vseparators)
            separator.hide();
        row->hseparator.hide();
    }
}

// Draws one day in three steps: the meals with their products, the hiding of whatever an earlier
// day left over, and the totals. `folder` goes to read_day as it is, even when it holds nothing.
void CalendarDish::show_day(const std::optional<std::string>& folder)
{
    install_dish_style();
    dishes = day_view::read_day(folder);
    if (!scrolled.get_parent())
        hbox_dish.pack_start(scrolled, Gtk::PACK_EXPAND_WIDGET, 0);
    // A new view starts at its top, as a fresh scrolled window does.
    scrolled.get_vadjustment()->set_value(0);
    scrolled.get_hadjustment()->set_value(0);
    // Runs between reading and planning, so a change it makes to `dishes` reaches the view, the
    // totals and the mail texts alike.
    before_drawing();

    day_view::DayPlan plan = day_view::build_day_plan(dishes);
    // Kept as members because the send button may be clicked long after `plan` is gone.
    dish_email = plan.dish_email;
    shopping_product = plan.shopping_product;

    std::array<bool, 5> heading_used{};
    std::size_t used = 0;
    for (const auto& meal : plan.meals) {
        Gtk::Label& heading = meal_headings[meal.meal];
        // Meals 0 and 1 share a key: if its text is "Śniadanie", the headings read "Śniadanie: "
        // and "Śniadanie 2: ".
        const std::string text = texts[kMealKeys[meal.meal]] + (meal.meal == 1 ? " 2: " : ": ");
        heading.set_markup("<big><b>" + escaped(text) + "</b></big>");
        place_in_row(grid_dish, heading, 0, meal.heading_row, 1);
        heading.show();
        heading_used[meal.meal] = true;
        for (const auto& product : meal.rows) {
            // The pool grows when a day needs more rows than any day before it; show_day never
            // shrinks it.
            if (used == view_rows.size())
                view_rows.push_back(std::make_unique<ViewRow>());
            ViewRow& row = *view_rows[used++];
            // shown[0] remembers the name's markup, and shown[1] to shown[6] those of the six
            // values.
            set_markup_if_changed(row.product, row.shown[0],
                                  "  <big><b>" + escaped(product.name) + "</b></big>");
            for (int v = 0; v < 6; ++v)
                set_markup_if_changed(row.values[v], row.shown[v + 1],
                                      value_markup(texts[kValueKeys[v]], product.values[v]));
            // row.row records where the widgets stand, so a line that keeps its place costs no
            // grid work. A new ViewRow must start with a number no product can have, or its
            // widgets would never be attached.
            if (row.row != product.row) {
                place_in_row(grid_dish, row.product, 0, product.row, 1);
                for (int v = 0; v < 6; ++v) {
                    // Value v uses columns 1 + 2v and 2 + 2v: the first takes 1 and 2, the sixth
                    // 11 and 12, the last of the 13.
                    place_in_row(grid_dish, row.vseparators[v], 1 + 2 * v, product.row, 1);
                    place_in_row(grid_dish, row.values[v], 2 + 2 * v, product.row, 1);
                }
                // The line goes into the grid row below the product, so a product takes up two
                // rows.
                place_in_row(grid_dish, row.hseparator, 0, product.row + 1, kColumns);
                row.row = product.row;
            }
            // Needed even when the row has not moved, since an earlier, shorter day may have
            // hidden it.
            row.product.show();
            for (int v = 0; v < 6; ++v) {
                row.values[v].show();
                row.vseparators[v].show();
            }
            row.hseparator.show();
        }
    }
    // A meal the plan lacks would otherwise keep its heading from the previous day, at its old
    // row.
    for (int m = 0; m < 5; ++m)
        if (!heading_used[m])
            meal_headings[m].hide();
    // After a day with 20 products, one with 12 fills the first 12 rows and hides the other 8
    // here.
    for (std::size_t i = used; i < view_rows.size(); ++i) {
        ViewRow& row = *view_rows[i];
        row.product.hide();
        for (int v = 0; v < 6; ++v) {
            row.values[v].hide();
            row.vseparators[v].hide();
        }
        row.hseparator.hide();
    }

    totals_heading.set_markup("<big><b>" + escaped(texts["Razem"] + ": ") + "</b></big>");
    place_in_row(grid_dish, totals_heading, 0, plan.totals_heading_row, kColumns);
    totals_heading.show();
    // The sums use the same columns as the products' values, so each stands under the figures it
    // belongs to.
    for (int v = 0; v < 6; ++v) {
        place_in_row(grid_dish, totals_separators[v], 1 + 2 * v, plan.totals_row, 1);
        place_in_row(grid_dish, totals[v], 2 + 2 * v, plan.totals_row, 1);
        set_markup_if_changed(totals[v], totals_shown[v],
                              value_markup(texts[kValueKeys[v]], plan.totals[v]));
        totals[v].show();
        totals_separators[v].show();
    }
    // show_all reaches only what is packed when it runs, so a view first packed into an open
    // window has to be shown here.
    hbox_dish.show();
    scrolled.show();
    grid_dish.show();
}

// Shows the window and returns only once it has been hidden, running its own main loop meanwhile.
void run_calendar_window(CalendarDish& window)
{
    auto loop = Glib::MainLoop::create(false);
    bool hidden = false;
    sigc::connection quit = window.signal_hide().connect([&] {
        hidden = true;
        loop->quit();
    });
    window.show_all();
    // A handler may hide the window while show_all is still running. quit() has no lasting effect
    // on a loop that has not started, so without the flag run() would then wait for a hide that
    // has already happened.
    if (!hidden)
        loop->run();
    // The handler refers to `hidden` and `loop`, which end with this call, while the window lives
    // on and may be hidden again.
    quit.disconnect();
}

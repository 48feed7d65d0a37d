/*
 * Drives the two calendar windows, and the menu items and button that open them, over real files
 * in a temporary home. A plan lives as meal files in a temporary folder per client; saving copies
 * them into a dated folder of that client's archive, and loading brings such a day back. The file
 * varnolo-date in the plan's folder names the day that File > Save writes to without asking. Tests
 * register their actions with when_shown before calling a launcher, because the launcher returns
 * only when the window has closed, and then compare the screen and the files.
 */
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "Main/Files/plan_archive.h"
#include "Main/Widget/win_Calendar_open.h"
#include "Main/Widget/win_Calendar_save.h"
#include "work_screen_fixture.h"

namespace {

// Adds archive paths, ready-made plans and watches to the work screen fixture. The watches are
// main loop sources, so they act while a launcher or pump runs the loop, and each is cut off when
// it goes out of scope.
class CalendarTest : public WorkScreenTest {
protected:
    // The day folders lie directly below this one, named like 2025-3-7. The default client has
    // such a folder too, under the name Varnolo.
    std::string archive(const std::string& client = "Varnolo") const
    {
        return home.path() + "/.local/varnolo/" + client;
    }
    // Breakfast: Jabłko and Chleb żytni; lunch: the cheese whose name holds markup characters.
    void make_plan()
    {
        new_plan();
        pick("Jabłko");
        add();
        pick("Chleb żytni");
        add();
        // The meal pages count from 0, so 0 is breakfast, 2 lunch and 4 dinner, the same numbers
        // the meal files carry.
        s().notebook.set_current_page(2);
        pump();
        pick("Ser <twardy> & co");
        add();
    }
    // Takes the month as people count it, 1 to 12, and GTK wants 0 to 11. The month is set first,
    // since the day is a day of the month on show.
    static void select(Gtk::Calendar& calendar, int year, int month, int day)
    {
        calendar.select_month(month - 1, year);
        calendar.select_day(day);
    }
    // Acts on the day selected beforehand. The handlers have run by the time the call returns.
    static void double_click(Gtk::Calendar& calendar)
    {
        g_signal_emit_by_name(calendar.gobj(), "day-selected-double-click");
    }
    // Answers every notice shown while it lives with OK, and counts them.
    struct NoticeWatch {
        // A notice holds its caller in a nested main loop, so OK is pressed from a timeout that
        // this loop serves. Without a watch alive, a test that raises a notice would wait forever.
        NoticeWatch()
        {
            watch = Glib::signal_timeout().connect(
                [this] {
                    for (Gtk::Window* window : Gtk::Window::list_toplevels())
                        if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window);
                            dialog && dialog->get_mapped()) {
                            ++count;
                            // Read before the click that ends the dialog. A heading "A" with a
                            // body "B" is kept as "A|B", so a test can compare both at once.
                            texts.push_back(dialog->property_text().get_value() + "|" +
                                            dialog->property_secondary_text().get_value());
                            button_labelled(*dialog, "OK")->clicked();
                        }
                    return true;
                },
                5);
        }
        // The timeout holds a pointer to this object and would go on firing after it without the
        // disconnect.
        ~NoticeWatch() { watch.disconnect(); }
        int count = 0;
        // Each notice's heading and body, joined by "|".
        std::vector<std::string> texts;
        sigc::connection watch;
    };
    // Once the loop has nothing else to do, closes a save window still on screen and says so:
    // a window that should have closed itself then fails the test instead of hanging it.
    struct LeftOpenWatch {
        LeftOpenWatch()
        {
            // The low priority lets everything else that is ready run first, so a window that is
            // about to close itself gets to do so before this looks at it.
            watch = Glib::signal_idle().connect(
                [this] {
                    for (Gtk::Window* window : Gtk::Window::list_toplevels())
                        if (dynamic_cast<CalendarDishSave*>(window) && window->get_visible()) {
                            left_open = true;
                            window->close();
                        }
                    // The source stays connected and keeps looking as long as the watch lives,
                    // since the window may not be up at the first call.
                    return true;
                },
                Glib::PRIORITY_LOW);
        }
        ~LeftOpenWatch() { watch.disconnect(); }
        bool left_open = false;
        sigc::connection watch;
    };
    // The item of the File menu with that label.
    Gtk::MenuItem* file_item(const std::string& label)
    {
        for (Gtk::Widget* child : w().MenuFile.get_children())
            if (auto* item = dynamic_cast<Gtk::MenuItem*>(child); item && menu_item_label(*item) == label)
                return item;
        // Puts the missing label into the test's report before the null goes back to the caller.
        ADD_FAILURE() << "no File item " << label;
        return nullptr;
    }
    // Anna, Bartek and the default client; Bartek current, with Jabłko for breakfast.
    void start_as_bartek_with_a_breakfast()
    {
        write_clients(R"({"Anna": {"name": "Anna", "kcal": 2000.0}, "Bartek": {"name": "Bartek", "kcal": 2500.0}})");
        start();
        new_plan();
        // The selector lists the default client at 0, Anna at 1 and Bartek at 2.
        w().client_selector.combo().set_active(2);
        pump();
        // Guards the premise of the tests that use this. A failure leaves only this helper, so the
        // calling test still runs on.
        ASSERT_EQ(w().client, "Bartek");
        pick("Jabłko");
        add();
    }
    // Anna's day 2025-3-7: a dinner with its nominal copy, and the day's own marker.
    std::string save_annas_dinner()
    {
        const std::string day = archive("Anna") + "/2025-3-7";
        EXPECT_TRUE(file_io::make_folders(day));
        const MealMap dinner{{"Ryż", "0;Ryż;70;10.0;1.0;0.2;1.0;1.0"}};
        EXPECT_TRUE(write_meal_map(day + "/saved_dictionary_4.pk2", dinner));
        // Both files hold the same map, so the day is complete: .pk2 has the lines as they stand
        // and .pk1 their nominal copy.
        EXPECT_TRUE(write_meal_map(day + "/saved_dictionary_4.pk1", dinner));
        // The marker travels with the day: after loading it, File > Save goes to 2025-3-7 of
        // whichever client is current.
        EXPECT_TRUE(file_io::write_file_atomically(day + "/varnolo-date", "2025-3-7"));
        return day;
    }
    // The work screen's form of "0;Ryż;70;10.0;1.0;0.2;1.0;1.0": after the index and the name come
    // mass, kcal, protein, fat, carbohydrates and fibre.
    static constexpr const char* kRiceLine =
        "Ryż|Gram: 70|Kcal: 10.0|Białko: 1.0|Tłuszcz: 0.2|Węgl-any: 1.0|Błonnik: 1.0";
    // File > Open, Anna's day chosen and loaded; `before_load` runs just before the click.
    // Whether the window showed.
    bool load_annas_day(const std::function<void()>& before_load = {})
    {
        bool shown = false;
        when_shown<CalendarDishOpen>([&](CalendarDishOpen& o) {
            shown = true;
            o.client_combo.set_active(1);
            select(*o.calendar, 2025, 3, 7);
            // An empty std::function tests as false, so callers without a step of their own can
            // leave the argument out.
            if (before_load)
                before_load();
            button_labelled(o, "Wczytaj Jadłospis")->clicked();
        });
        file_item("Otwórz Jadłospis")->activate();
        // Lets the work screen finish its redraw, so callers can compare lines and pages at once.
        pump();
        return shown;
    }
    // Names the calendar window that shows while it lives ("open" or "save") and closes it.
    struct CalendarWatch {
        CalendarWatch()
        {
            watch = Glib::signal_timeout().connect(
                [this] {
                    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
                        // A window that exists but is not on screen does not count as shown.
                        if (!window->get_mapped())
                            continue;
                        if (dynamic_cast<CalendarDishOpen*>(window))
                            shown = "open";
                        else if (dynamic_cast<CalendarDishSave*>(window))
                            shown = "save";
                        else
                            continue;
                        // Closing ends the launcher's wait, so a window that was not expected
                        // shows up as a wrong name and does not hang the test.
                        window->close();
                    }
                    return true;
                },
                5);
        }
        ~CalendarWatch() { watch.disconnect(); }
        // Stays empty when no calendar window came up, which is how the tests tell that a save
        // went through without asking.
        std::string shown;
        sigc::connection watch;
    };
    // The texts of the view's shown labels, row by row: "row:col=text".
    static std::vector<std::string> view_cells(CalendarDish& window)
    {
        // Row and column are kept as numbers until after the sort. As text, row 10 would come
        // before row 4 and the expected lists would not follow the screen.
        std::vector<std::pair<std::pair<int, int>, std::string>> cells;
        // The children's order need not be the layout's, so each label's place is read from the
        // grid itself. Hidden labels are left out.
        for (Gtk::Widget* child : window.grid_dish.get_children())
            if (auto* label = dynamic_cast<Gtk::Label*>(child); label && label->get_visible())
                cells.push_back({{window.grid_dish.child_property_top_attach(*child).get_value(),
                                  window.grid_dish.child_property_left_attach(*child).get_value()},
                                 label->get_text()});
        std::sort(cells.begin(), cells.end());
        std::vector<std::string> out;
        for (auto& [at, text] : cells)
            out.push_back(std::to_string(at.first) + ":" + std::to_string(at.second) + "=" + text);
        return out;
    }
};

TEST_F(CalendarTest, TheSaveWindowShowsThePlanAndSavesItUnderADay)
{
    start();
    make_plan();
    // A day saved before: a meal only it had is gone after the save.
    ASSERT_TRUE(file_io::make_folders(archive() + "/2024-12-31"));
    // Dinner is a meal the new plan does not have, so this file survives if saving only writes
    // over the old day and does not replace it.
    ASSERT_TRUE(file_io::write_file_atomically(archive() + "/2024-12-31/saved_dictionary_4.pk2", "{}"));
    ASSERT_TRUE(file_io::make_folders(home.path() + "/.local/varnolo/dat"));
    // An empty but readable clients store is enough for the title to show the default client's
    // shares. Without a store the title is only the window's name.
    ASSERT_TRUE(file_io::write_file_atomically(clients_store_path(home.path()), "{}"));
    out.str("");
    bool shown = false;
    NoticeWatch notices;
    when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
        shown = true;
        EXPECT_FALSE(w().get_sensitive());
        EXPECT_EQ(window.get_title(),
                  "Varnolo    •   •   Tłuszcz 30 %    •   Białko 14.99 %    •   "
                  "Węglowodany 55 %    •   Błonnik 0.01 % ");
        EXPECT_EQ(window.entry_email.get_text(), "Wpisz adres e-mail i wyślij jadłospis");
        ASSERT_NE(button_labelled(window, "Wyślij Jadłospis"), nullptr);
        // The view of the plan being edited, filled before any day is chosen.
        EXPECT_EQ(view_cells(window),
                  (std::vector<std::string>{
                      "0:0=Śniadanie: ", "1:0=  Jabłko", "1:2=Gram: 100", "1:4=Kcal: 52.0",
                      "1:6=Białko: 0.3", "1:8=Tłuszcz: 0.2", "1:10=Węgl-any: 13.8",
                      "1:12=Błonnik: 2.4", "4:0=  Chleb żytni", "4:2=Gram: 100",
                      "4:4=Kcal: 259.0", "4:6=Białko: 8.5", "4:8=Tłuszcz: 3.3",
                      "4:10=Węgl-any: 48.3", "4:12=Błonnik: 5.8", "6:0=Obiad: ",
                      "7:0=  Ser <twardy> & co", "7:2=Gram: 100", "7:4=Kcal: 356.0",
                      "7:6=Białko: 24.9", "7:8=Tłuszcz: 27.4", "7:10=Węgl-any: 2.2",
                      "7:12=Błonnik: 0.0", "10:0=Razem: ", "11:2=Gram: 300.0",
                      "11:4=Kcal: 667.0", "11:6=Białko: 33.7", "11:8=Tłuszcz: 30.9",
                      "11:10=Węgl-any: 64.3", "11:12=Błonnik: 8.2"}));
        // The list is indexed by meal and alternates name and mass, so a meal with two products
        // gives four entries.
        EXPECT_EQ(window.dish_email[0], (std::vector<std::string>{"Jabłko", "100", "Chleb żytni", "100"}));
        EXPECT_EQ(window.dish_email[2], (std::vector<std::string>{"Ser <twardy> & co", "100"}));
        // The names stand in the order of the plan here; the mailed shopping list is the sorted
        // one.
        EXPECT_EQ(window.shopping_product,
                  (std::vector<std::string>{"Jabłko", "Chleb żytni", "Ser <twardy> & co"}));
        Glib::DateTime today = Glib::DateTime::create_now_local();
        EXPECT_EQ(window.date, "na dzień: " + std::to_string(today.get_year()) + "/" +
                                   std::to_string(today.get_month()) + "/" +
                                   std::to_string(today.get_day_of_month()));

        // A double-click saves to the selected day and leaves the window open, so the same plan
        // can be saved again under another day below.
        select(*window.calendar, 2024, 12, 31);
        double_click(*window.calendar);
        EXPECT_EQ(notices.count, 1);
        EXPECT_TRUE(window.calendar->get_day_is_marked(31));
        EXPECT_EQ(window.date, "na dzień: 2024/12/31");

        // Across the turn of the year, with the save button, which closes the window.
        window.calendar->select_month(0, 2025);
        // Emitting the signal runs the window's handler but does not move the calendar, which
        // select_month has already set to January 2025.
        g_signal_emit_by_name(window.calendar->gobj(), "next-month");
        // The mark belonged to 31 December. January has a day 31 as well, so a mark that was not
        // cleared would show here.
        EXPECT_FALSE(window.calendar->get_day_is_marked(31));
        window.calendar->select_day(1);
        button_labelled(window, "Zapisz Jadłospis")->clicked();
        EXPECT_EQ(notices.count, 2);
    });
    w().widget_broker_save(nullptr);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(w().get_sensitive());
    // rfind with position 0 can match only at the start, so this checks how the output begins and
    // allows more text after it.
    EXPECT_EQ(out.str().rfind("Wybrano język: Polish\nlen 2\n", 0), 0u) << out.str();
    for (const char* day : {"2024-12-31", "2025-1-1"}) {
        SCOPED_TRACE(day);
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(archive() + "/" + day))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        // Breakfast and lunch are there with both of their files, and the old dinner file is gone
        // from 2024-12-31.
        EXPECT_EQ(names, (std::vector<std::string>{"saved_dictionary_0.pk1", "saved_dictionary_0.pk2",
                                                   "saved_dictionary_2.pk1", "saved_dictionary_2.pk2",
                                                   "varnolo-date"}));
        EXPECT_EQ(file_io::read_file(archive() + "/" + day + "/varnolo-date"), day);
    }
    // Two saves were made, and the plan's marker names the later one.
    EXPECT_EQ(file_io::read_file(folder() + "/varnolo-date"), "2025-1-1");

    // From now on File > Save goes to 2025-1-1 without a window.
    s().notebook.set_current_page(4);
    pump();
    pick("Banan");
    add();
    w().widget_broker_save(nullptr);
    pump();
    EXPECT_EQ(s().label_data_status.get_text(), "Zapisano");
    // The quick save reaches the marked day alone: dinner appears in 2025-1-1, and the other saved
    // day stays as it was.
    EXPECT_TRUE(file_io::is_regular_file(archive() + "/2025-1-1/saved_dictionary_4.pk2"));
    EXPECT_FALSE(file_io::is_regular_file(archive() + "/2024-12-31/saved_dictionary_4.pk2"));
}

TEST_F(CalendarTest, AFailedSaveLeavesTheDayAsItWasAndSaysNothing)
{
    start();
    make_plan();
    ASSERT_TRUE(file_io::make_folders(archive() + "/2024-3-7"));
    ASSERT_TRUE(file_io::write_file_atomically(archive() + "/2024-3-7/saved_dictionary_0.pk2", "old"));
    // A link to nothing in place of a meal file cannot be copied, which makes the save fail
    // partway through the plan.
    ASSERT_EQ(symlink("/nonexistent", (folder() + "/saved_dictionary_3.pk2").c_str()), 0);
    NoticeWatch notices;
    when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
        select(*window.calendar, 2024, 3, 7);
        // The day already has a folder and may be marked for that reason. Clearing the mark makes
        // one set by the failed save visible.
        window.calendar->unmark_day(7);
        button_labelled(window, "Zapisz Jadłospis")->clicked();
        pump();
        EXPECT_FALSE(window.calendar->get_day_is_marked(7));
        // The window stays open after a failed save, so the callback has to close it or the
        // launcher would not return.
        EXPECT_TRUE(window.get_visible());
        window.close();
    });
    w().widget_broker_save_as(nullptr);
    EXPECT_EQ(notices.count, 0);
    // Lunch could have been copied before the failure, yet the day still holds its old content:
    // the window's save replaces a day whole or not at all.
    EXPECT_EQ(file_io::read_file(archive() + "/2024-3-7/saved_dictionary_0.pk2"), "old");
    EXPECT_FALSE(file_io::is_regular_file(folder() + "/varnolo-date"));
    EXPECT_TRUE(w().get_sensitive());

    // A quick save whose copy fails does not say "Zapisano".
    ASSERT_TRUE(file_io::write_file_atomically(folder() + "/varnolo-date", "2024-3-7"));
    // Cleared, so an earlier "Zapisano" cannot be taken for the result of this save.
    s().label_data_status.set_text("");
    w().widget_broker_save(nullptr);
    pump();
    EXPECT_EQ(s().label_data_status.get_text(), "");
    // Here lunch did arrive in the day although the save failed. Unlike the window's save, the
    // quick one can leave a day partly written.
    EXPECT_EQ(file_io::read_file(archive() + "/2024-3-7/saved_dictionary_2.pk2"),
              file_io::read_file(folder() + "/saved_dictionary_2.pk2"));
}

TEST_F(CalendarTest, FileSaveWithoutAUsableMarkerOpensTheSaveWindow)
{
    start();
    new_plan();
    // The markers are an empty one, a good date followed by a newline, the wrong separator, a day
    // that February does not have, and a path that climbs out of the archive. Each has to count as
    // no marker.
    for (const char* marker : {"", "2024-3-7\n", "2024/3/7", "2024-2-30", "../../1-1-1"}) {
        SCOPED_TRACE(marker);
        ASSERT_TRUE(file_io::write_file_atomically(folder() + "/varnolo-date", marker));
        bool shown = false;
        when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
            shown = true;
            window.close();
        });
        w().widget_broker_save(nullptr);
        EXPECT_TRUE(shown);
        // Only the text is ruled out, since the label may hold something else from before.
        EXPECT_NE(s().label_data_status.get_text(), "Zapisano");
    }
    EXPECT_FALSE(file_io::is_folder(home.path() + "/1-1-1"));
    // The window was closed without saving each time, so not even the client's archive folder may
    // have been created.
    EXPECT_FALSE(file_io::is_folder(archive()));
}

TEST_F(CalendarTest, TheSaveWindowBeforeAnyPlanSaysThereIsNothingAndCloses)
{
    start();
    NoticeWatch notices;
    {
        // The inner block ends this watch as soon as the launcher returns, before a save window is
        // built further down.
        LeftOpenWatch save_window;
        w().widget_broker_save(nullptr);
        EXPECT_FALSE(save_window.left_open);
    }
    // Comparing the whole list checks the text and also that the notice came only once.
    EXPECT_EQ(notices.texts, std::vector<std::string>{
                                 "- Uwaga do programu -|\nUwaga: Nie istnieje jadłospis który mógłbym zapisać.\n"});
    EXPECT_TRUE(w().get_sensitive());

    // With a plan but without a clients store the title is the window's name.
    new_plan();
    // Built directly and not run, so the constructor has to do its work without waiting for
    // anyone.
    CalendarDishSave window(*config_, platform(), w().tempdir, w().client);
    EXPECT_EQ(window.get_title(), "Zapisz Jadłospis");
    // Still the one notice from before: with a plan in place, building the window raises none.
    EXPECT_EQ(notices.texts.size(), 1u);
}

TEST_F(CalendarTest, BothWindowsFitTheirDefaultWidthInEveryLanguage)
{
    start();
    new_plan();
    // Long button texts (German, Ukrainian) once made the save window wider than the screen.
    for (const dictionary::DisplayLanguage& language : dictionary::display_languages()) {
        // The language is set before the windows are built, so their button texts are made in it.
        config_->set("Settings", "lang", language.name);
        CalendarDishSave save(*config_, platform(), w().tempdir, w().client);
        CalendarDishOpen open(*config_, platform(), w().tempdir, w().client);
        // Both pointers are cast to the common base because the list in braces needs a single
        // element type.
        for (Gtk::Window* window : {static_cast<Gtk::Window*>(&save), static_cast<Gtk::Window*>(&open)}) {
            // GTK gives hidden widgets no size, so the contents have to be shown before the width
            // is asked for.
            window->show_all();
            int minimum = 0, natural = 0;
            window->get_preferred_width(minimum, natural);
            // The minimum is what counts: a window can be made narrower than its natural width but
            // not than its minimum.
            EXPECT_LE(minimum, 1560) << language.name << " " << window->get_title();
        }
    }
}

TEST_F(CalendarTest, TheMarksFollowTheShownMonth)
{
    start();
    new_plan();
    // Day 31 of May is no day of June: moving there must not touch it (GTK would complain).
    for (const char* day : {"2024-5-10", "2024-6-10", "2024-5-3", "2024-05-17", "2024-5-31"})
        ASSERT_TRUE(file_io::make_folders(archive() + "/" + day));
    when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
        // Each case names the month arrived at, the signal that announces it and the days that
        // must then be marked. 2024-05-17 is written with a leading zero and still counts as day
        // 17 of May.
        struct Move {
            int month;
            const char* signal;
            std::vector<int> marked;
        } moves[] = {{6, "next-month", {10}}, {5, "prev-month", {3, 10, 17, 31}},
                     {7, "next-month", {}}, {5, "prev-year", {}}};
        for (const auto& m : moves) {
            SCOPED_TRACE(m.month);
            // The calendar is moved by hand and the signal only tells the window about it. The
            // last case lands in May 2023, where no day is saved, so the marks of May 2024 have to
            // go.
            window.calendar->select_month(m.month - 1, m.month == 5 && std::string(m.signal) == "prev-year" ? 2023 : 2024);
            g_signal_emit_by_name(window.calendar->gobj(), m.signal);
            std::vector<int> marked;
            // All 31 days are asked, whatever the month's length, so a mark left over from a
            // longer month would be found.
            for (int d = 1; d <= 31; ++d)
                if (window.calendar->get_day_is_marked(d))
                    marked.push_back(d);
            EXPECT_EQ(marked, m.marked);
        }
        window.close();
    });
    w().widget_broker_save_as(nullptr);
}

TEST_F(CalendarTest, APlanSurvivesARestartAndOpensBackIntoTheWorkScreen)
{
    start();
    make_plan();
    // Taken as shown before the restart, so the loaded plan is compared with what the user saw and
    // not only with files.
    std::vector<std::string> breakfast = shown_lines(0), lunch = shown_lines(2);
    const std::string day_totals = w().temporary_total_total_print.value_or("");
    NoticeWatch notices;
    when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
        select(*window.calendar, 2025, 3, 7);
        button_labelled(window, "Zapisz Jadłospis")->clicked();
    });
    w().widget_broker_save_as(nullptr);
    ASSERT_EQ(notices.count, 1);
    // Quit, and start again over the same home with a new temporary root.
    window_.reset();
    TempFolder second_root;
    Platform p = platform();
    p.program_dir = program_->path();
    // Only the home is carried over. With a fresh temporary root, the plan can come back from the
    // archive alone.
    p.temp_root = second_root.path();
    config_ = std::make_unique<ConfigStore>(settings_path());
    window_ = std::make_unique<ListBoxWindow>(*config_, p);
    window_->show_all();
    pump();

    bool shown = false;
    when_shown<CalendarDishOpen>([&](CalendarDishOpen& window) {
        shown = true;
        EXPECT_EQ(window.client_combo.get_active_text(), "Varnolo");
        // The open window starts without a view, unlike the save window, which shows the current
        // plan at once.
        EXPECT_TRUE(window.hbox_dish.get_children().empty());
        select(*window.calendar, 2025, 3, 1);
        g_signal_emit_by_name(window.calendar->gobj(), "prev-month");
        EXPECT_TRUE(window.calendar->get_day_is_marked(7));
        window.calendar->select_day(7);
        double_click(*window.calendar);
        EXPECT_EQ(window.date, "na dzień: 2025/3/7");
        auto cells = view_cells(window);
        EXPECT_NE(std::find(cells.begin(), cells.end(), "7:0=  Ser <twardy> & co"), cells.end());
        // The totals of the three products: 52.0 + 259.0 + 356.0 = 667.0 kcal.
        EXPECT_NE(std::find(cells.begin(), cells.end(), "11:4=Kcal: 667.0"), cells.end());
        EXPECT_EQ(window.dish_email[0], (std::vector<std::string>{"Jabłko", "100", "Chleb żytni", "100"}));
        // A day without a plan empties the lists and shows zero totals.
        window.calendar->select_day(8);
        double_click(*window.calendar);
        // With no meals above it, the total moves up to rows 1 and 2 and reads a plain 0, where a
        // day with lines shows decimals.
        EXPECT_EQ(view_cells(window), (std::vector<std::string>{
                                          "1:0=Razem: ", "2:2=Gram: 0", "2:4=Kcal: 0",
                                          "2:6=Białko: 0", "2:8=Tłuszcz: 0", "2:10=Węgl-any: 0",
                                          "2:12=Błonnik: 0"}));
        EXPECT_TRUE(window.shopping_product.empty());
        // Back to the saved day, because the load button takes the selected day and day 8 has no
        // plan.
        window.calendar->select_day(7);
        double_click(*window.calendar);
        button_labelled(window, "Wczytaj Jadłospis")->clicked();
    });
    w().widget_broker_open(nullptr);
    ASSERT_TRUE(shown);
    pump();
    EXPECT_TRUE(w().get_sensitive());
    // The last meal with a line is shown; its lines and the day's totals are as saved.
    EXPECT_EQ(w().page_notebook, 2);
    EXPECT_EQ(shown_lines(2), lunch);
    EXPECT_EQ(w().temporary_total_total_print.value_or(""), day_totals);
    s().notebook.set_current_page(0);
    pump();
    EXPECT_EQ(shown_lines(0), breakfast);
    // The marker came back with the day, so the next File > Save goes to 2025-3-7 again.
    EXPECT_EQ(file_io::read_file(folder() + "/varnolo-date"), "2025-3-7");
}

TEST_F(CalendarTest, TheOpenWindowShowsAnyClientsDaysAndDeletesThem)
{
    ASSERT_TRUE(file_io::make_folders(home.path() + "/.local/varnolo/dat"));
    ASSERT_TRUE(file_io::write_file_atomically(
        clients_store_path(home.path()),
        R"({"Anna": {"name": "Anna", "age": "34", "increase": "168", "mass": "61.5", "sex": "Kobieta",
            "activity": "1.4 - 2 treningi w tygodniu", "target": "Redukcja masy",
            "type_body": "Mezomorfik", "kcal": 2000.0}})"));
    start();
    const std::string day = archive("Anna") + "/2025-3-7";
    ASSERT_TRUE(file_io::make_folders(day));
    ASSERT_TRUE(write_meal_map(day + "/saved_dictionary_4.pk2",
                               {{"Kasza", "0;Kasza;80;b.d;1.0;0.1;1.0;1.0"}, {"Ryż", "2;Ryż;70;10.0;1.0;0.2;1.0;1.0"}}));
    when_shown<CalendarDishOpen>([&](CalendarDishOpen& window) {
        EXPECT_EQ(window.get_title(),
                  "Varnolo    •   •   Tłuszcz 30 %    •   Białko 15 %    •   "
                  "Węglowodany 55 %    •   Błonnik 0.01 % ");
        // Changing the combo runs its handler at once, so the client and the title can be checked
        // on the next lines.
        window.client_combo.set_active(1);
        EXPECT_EQ(window.client, "Anna");
        EXPECT_EQ(window.get_title(),
                  "Anna   •    kobieta   •   34 lat   •   168 cm   •   61.5 kg   •   "
                  "1.4 - 2 treningi w tygodniu   •   redukcja masy   •   2000.0 kcal   •   •   "
                  "Tłuszcz 30 %    •   Białko 14.99 %    •   Węglowodany 55 %    •   Błonnik 0.01 % ");
        select(*window.calendar, 2025, 3, 7);
        double_click(*window.calendar);
        // A "b.d" value adds nothing to the total: kcal is 10.0 from Ryż alone, while the mass is
        // 80 + 70 = 150.0.
        EXPECT_EQ(view_cells(window),
                  (std::vector<std::string>{
                      "0:0=Kolacja: ", "1:0=  Kasza", "1:2=Gram: 80", "1:4=Kcal: b.d",
                      "1:6=Białko: 1.0", "1:8=Tłuszcz: 0.1", "1:10=Węgl-any: 1.0",
                      "1:12=Błonnik: 1.0", "4:0=  Ryż", "4:2=Gram: 70", "4:4=Kcal: 10.0",
                      "4:6=Białko: 1.0", "4:8=Tłuszcz: 0.2", "4:10=Węgl-any: 1.0",
                      "4:12=Błonnik: 1.0", "7:0=Razem: ", "8:2=Gram: 150.0", "8:4=Kcal: 10.0",
                      "8:6=Białko: 2.0", "8:8=Tłuszcz: 0.3", "8:10=Węgl-any: 2.0",
                      "8:12=Błonnik: 2.0"}));
        // Another client empties the view and keeps the lists; the calendar starts anew.
        window.client_combo.set_active(0);
        EXPECT_TRUE(view_cells(window).empty());
        // Only the view is emptied. The lists and the date still describe the day shown before.
        EXPECT_EQ(window.dish_email[4], (std::vector<std::string>{"Kasza", "80", "Ryż", "70"}));
        EXPECT_EQ(window.date, "na dzień: 2025/3/7");
        EXPECT_NE(window.selected_date(), (plan_archive::Date{2025, 3, 7}));
        window.client_combo.set_active(1);
        select(*window.calendar, 2025, 3, 7);
        double_click(*window.calendar);
        // One heading, two lines of seven labels, the total's heading and its six figures: 1 + 14
        // + 1 + 6 = 22.
        EXPECT_EQ(view_cells(window).size(), 22u);
        // Deleting a day that has no folder changes nothing.
        window.calendar->select_day(8);
        button_labelled(window, "Usuń Jadłospis")->clicked();
        // The view still shows day 7, so a delete that finds nothing must not clear it.
        EXPECT_FALSE(window.hbox_dish.get_children().empty());
        window.calendar->select_day(7);
        button_labelled(window, "Usuń Jadłospis")->clicked();
        EXPECT_TRUE(window.hbox_dish.get_children().empty());
        EXPECT_FALSE(window.calendar->get_day_is_marked(7));
        // Deleting empties the view and the mark but leaves the mail's lists, as a change of
        // client does.
        EXPECT_EQ(window.dish_email[4], (std::vector<std::string>{"Kasza", "80", "Ryż", "70"}));
        button_labelled(window, "Anuluj")->clicked();
    });
    w().widget_broker_open(nullptr);
    EXPECT_FALSE(file_io::is_folder(day));
    // Only the day's folder goes; the client's archive stays, even with no day left in it.
    EXPECT_TRUE(file_io::is_folder(archive("Anna")));
    // Opened from the splash picture, Anuluj still ends on the work screen, with an empty plan.
    ASSERT_TRUE(w().work_screen_exists());
    EXPECT_EQ(w().vbox_name_program->get_parent(), nullptr);
    EXPECT_EQ(shown_lines(0), std::vector<std::string>{});
    EXPECT_TRUE(w().get_sensitive());
}

TEST_F(CalendarTest, TheOpenWindowLeavesThePlanAsItWasUntilADayIsLoaded)
{
    start();
    make_plan();
    ASSERT_TRUE(file_io::write_file_atomically(folder() + "/varnolo-date", "2025-3-7"));
    s().sort_buttons[1].set_active(true);
    pump();
    // Picked but not added, so the entry and the preview hold something that a needless redraw
    // would wipe.
    pick("Banan");
    const auto files = folder_files(folder());
    const std::vector<std::string> lunch = shown_lines(2), list = list_names();
    const std::string day_totals = total_row_text(s().grid_tt), title = w().get_title();
    const std::string entry = s().entry.get_text(), preview = s().label_data_component.get_text();
    // An empty preview would make the later comparison pass without proving anything.
    ASSERT_FALSE(preview.empty());
    // A saved day whose dinner is a link to nothing: it cannot be copied whole.
    const std::string broken_day = archive() + "/2025-3-9";
    const MealMap breakfast{{"Masło", "0;Masło;10;71.7;0.1;8.1;0.0;b.d"}};
    ASSERT_TRUE(file_io::make_folders(broken_day));
    // Breakfast can be copied and dinner cannot, so a load that copied file by file would leave
    // Masło in the plan.
    ASSERT_TRUE(write_meal_map(broken_day + "/saved_dictionary_0.pk2", breakfast));
    ASSERT_TRUE(write_meal_map(broken_day + "/saved_dictionary_0.pk1", breakfast));
    ASSERT_TRUE(file_io::write_file_atomically(broken_day + "/varnolo-date", "2025-3-9"));
    ASSERT_EQ(symlink("/nonexistent", (broken_day + "/saved_dictionary_4.pk2").c_str()), 0);
    // Returns the callback instead of acting, with the day copied in, because it runs later, once
    // the window is up.
    auto load = [](int day) {
        return [day](CalendarDishOpen& o) {
            select(*o.calendar, 2025, 3, day);
            button_labelled(o, "Wczytaj Jadłospis")->clicked();
        };
    };
    struct Leave {
        const char* how;
        std::function<void(CalendarDishOpen&)> act;
        std::string said;
    } ways[] = {
        {"Anuluj", [](CalendarDishOpen& o) { button_labelled(o, "Anuluj")->clicked(); }, ""},
        {"the close button", [](CalendarDishOpen& o) { o.close(); }, ""},
        {"loading a day that was never saved", load(8), ""},
        {"loading a day that cannot be copied whole", load(9),
         "varnolo: the file \"" + broken_day + "/saved_dictionary_4.pk2\" could not be loaded into " +
             folder() + "\n"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        bool shown = false;
        when_shown<CalendarDishOpen>([&](CalendarDishOpen& o) {
            shown = true;
            way.act(o);
        });
        // Messages for the terminal are caught in a string. The old buffer is put back before the
        // ASSERT below, which could leave the test while std::cerr still points at a local stream.
        std::ostringstream err;
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        file_item("Otwórz Jadłospis")->activate();
        pump();
        std::cerr.rdbuf(old);
        ASSERT_TRUE(shown);
        EXPECT_EQ(err.str(), way.said);
        EXPECT_TRUE(w().get_sensitive());
        // All files of the plan are compared by name and content, the marker included.
        EXPECT_EQ(folder_files(folder()), files);
        EXPECT_EQ(s().notebook.get_current_page(), 2);
        EXPECT_EQ(shown_lines(2), lunch);
        EXPECT_EQ(total_row_text(s().grid_tt), day_totals);
        EXPECT_EQ(w().get_title(), title);
        EXPECT_TRUE(s().sort_buttons[1].get_active());
        EXPECT_EQ(list_names(), list);
        EXPECT_EQ(s().entry.get_text(), entry);
        EXPECT_EQ(s().label_data_component.get_text(), preview);
    }
    // The kept marker still sends File > Save to its day, without a window.
    CalendarWatch watch;
    file_item("Zapisz")->activate();
    pump();
    EXPECT_EQ(watch.shown, "");
    EXPECT_EQ(s().label_data_status.get_text(), "Zapisano");
    // The quick save copies the plan's folder as it is, so the day ends up equal to it.
    EXPECT_EQ(folder_files(archive() + "/2025-3-7"), files);

    // Whole again, the same day replaces the plan.
    ASSERT_TRUE(g_remove((broken_day + "/saved_dictionary_4.pk2").c_str()) == 0);
    const MealMap dinner{{"Ryż", "0;Ryż;70;10.0;1.0;0.2;1.0;1.0"}};
    ASSERT_TRUE(write_meal_map(broken_day + "/saved_dictionary_4.pk2", dinner));
    ASSERT_TRUE(write_meal_map(broken_day + "/saved_dictionary_4.pk1", dinner));
    when_shown<CalendarDishOpen>(load(9));
    file_item("Otwórz Jadłospis")->activate();
    pump();
    EXPECT_EQ(folder_files(folder()), folder_files(broken_day));
    // Breakfast and dinner both have lines now, and the work screen shows the last meal that has
    // any.
    EXPECT_EQ(s().notebook.get_current_page(), 4);
    EXPECT_EQ(shown_lines(4),
              (std::vector<std::string>{"Ryż|Gram: 70|Kcal: 10.0|Białko: 1.0|Tłuszcz: 0.2|Węgl-any: 1.0|Błonnik: 1.0"}));
    EXPECT_EQ(w().get_title(), title);
}

TEST_F(CalendarTest, AnotherClientsDayLoadedReplacesThePlanAndFileSaveWritesIntoTheCurrentClientsArchive)
{
    start_as_bartek_with_a_breakfast();
    const std::string title = w().get_title();
    const std::string day = save_annas_dinner();
    const auto annas_day = folder_files(day);
    ASSERT_TRUE(load_annas_day());
    // Bartek's plan is Anna's day now, and nothing of his breakfast; the window stays his.
    EXPECT_EQ(folder_files(folder()), annas_day);
    EXPECT_EQ(w().client, "Bartek");
    // The title describes the client and not the plan, so loading Anna's day does not change it.
    EXPECT_EQ(w().get_title(), title);
    EXPECT_EQ(s().notebook.get_current_page(), 4);
    EXPECT_EQ(shown_lines(4), std::vector<std::string>{kRiceLine});
    EXPECT_EQ(shown_lines(0), std::vector<std::string>{});

    pick("Banan");
    add();
    // If File > Save asked for a day, this would name the window and close it.
    CalendarWatch watch;
    file_item("Zapisz")->activate();
    pump();
    EXPECT_EQ(watch.shown, "");
    EXPECT_EQ(s().label_data_status.get_text(), "Zapisano");
    const std::string bartek_day = archive("Bartek") + "/2025-3-7";
    EXPECT_EQ(folder_files(bartek_day), folder_files(folder()));
    // An unreadable file becomes an empty map, so the size check below stops the test before any
    // element is read.
    MealMap saved = read_meal_map(bartek_day + "/saved_dictionary_4.pk2").value_or(MealMap{});
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].first, "Ryż");
    EXPECT_EQ(saved[1].first, "Banan");
    // Saving wrote to Bartek's archive, and the day that was loaded from Anna's is unchanged.
    EXPECT_EQ(folder_files(day), annas_day);
}

TEST_F(CalendarTest, ADayLoadedAfterNewFellBackToTheDefaultClientShowsInTheDefaultClientsPlan)
{
    start_as_bartek_with_a_breakfast();
    // Each client's plan has its own folder below the temporary directory, so the test can see
    // which of the two received the day.
    const std::string bartek = w().tempdir + "/Bartek", fallback = w().tempdir + "/Varnolo";
    const auto annas_day = folder_files(save_annas_dinner());
    // While the window is up the clients store stops being readable, so New, before the
    // day is placed, falls back to the default client.
    std::ostringstream err;
    std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
    const bool shown = load_annas_day([&] {
        // Written once the window is up and the day is chosen, so only the steps after the click
        // on load meet the unreadable store.
        ASSERT_TRUE(file_io::write_file_atomically(clients_store_path(home.path()), "not a store"));
    });
    std::cerr.rdbuf(old);
    ASSERT_TRUE(shown);
    EXPECT_EQ(err.str(), "");
    // The selector has to follow the fallback, or it would name Bartek over a plan that is now the
    // default client's.
    EXPECT_EQ(w().client_selector.combo().get_active_text(), "Varnolo");
    EXPECT_EQ(w().get_title(), "Varnolo    •   •   Tłuszcz 30 %    •   Białko 15 %    •   "
                               "Węglowodany 55 %    •   Błonnik 25 Gram ");
    EXPECT_EQ(s().notebook.get_current_page(), 4);
    EXPECT_EQ(shown_lines(4), std::vector<std::string>{kRiceLine});
    EXPECT_EQ(folder_files(fallback), annas_day);
    // New had emptied Bartek's plan before the fallback, and the loaded day must not land there.
    EXPECT_EQ(folder_files(bartek), (std::map<std::string, std::string>{}));
}

TEST_F(CalendarTest, TheFileMenuAndTheSaveButtonReachTheirLaunchers)
{
    start();
    file_item("Nowy Jadłospis")->activate();
    pump();
    ASSERT_TRUE(w().work_screen_exists());
    pick("Jabłko");
    add();
    const std::string day = archive() + "/2025-3-7";
    struct Case {
        const char* item;  // nullptr: the work screen's Save button
        bool marker;
        const char* shows;  // the window that opens, or the status line's text
    } cases[] = {
        {"Otwórz Jadłospis", true, "open"}, {"Zapisz Jadłospis ...", true, "save"},
        {"Zapisz", false, "save"},          {"Zapisz", true, "Zapisano"},
        {nullptr, false, "save"},           {nullptr, true, "Zapisano"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item ? c.item : "Save button") + (c.marker ? ", marker" : ""));
        // An earlier quick save may have left this day behind. With it gone, the folder exists
        // afterwards only if this case wrote it.
        std::filesystem::remove_all(day);
        if (c.marker)
            ASSERT_TRUE(file_io::write_file_atomically(folder() + "/varnolo-date", "2025-3-7"));
        else
            std::filesystem::remove(folder() + "/varnolo-date");
        // Cleared, so "Zapisano" from the case before is not read as this one's result.
        s().label_data_status.set_text("");
        CalendarWatch watch;
        if (c.item)
            file_item(c.item)->activate();
        else
            s().button_save.clicked();
        pump();
        // A window's name takes precedence and the status text stands in when none opened, so one
        // comparison covers both outcomes. A case where nothing happens gives an empty string and
        // fails.
        EXPECT_EQ(watch.shown.empty() ? std::string(s().label_data_status.get_text()) : watch.shown, c.shows);
        EXPECT_TRUE(w().get_sensitive());
        if (std::string(c.shows) == "Zapisano")
            EXPECT_EQ(folder_files(day), folder_files(folder()));
        else
            EXPECT_FALSE(file_io::is_folder(day));
    }
    // New through its item empties the plan.
    file_item("Nowy Jadłospis")->activate();
    pump();
    // The last case left a marker in the folder. New removes it with the meals, so the empty plan
    // is tied to no day.
    EXPECT_EQ(folder_files(folder()), (std::map<std::string, std::string>{}));
    EXPECT_EQ(shown_lines(0), std::vector<std::string>{});
}

}  // namespace

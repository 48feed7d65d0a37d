#include "Main/Widget/win_Calendar_save.h"
#include "work_screen_fixture.h"

namespace {

class MealEditing : public WorkScreenTest {
protected:
    // Meal 0 of the default client holds Jabłko 150 g, Chleb żytni and Masło.
    void start_with_three_lines()
    {
        start();
        new_plan();
        pick("Jabłko");
        s().spinbutton->set_value(150);
        add();
        pick("Chleb żytni");
        add();
        pick("Masło");
        add();
    }
    Gtk::SpinButton& line_spin(int m, int n)
    {
        return *dynamic_cast<Gtk::SpinButton*>(
            find_by_name(s().grid_dish[m], "spinbutton_" + std::to_string(m) + "_" + std::to_string(n)));
    }
    // Types a mass into a line's spin button, which keeps the focus: the mass is not taken yet.
    Gtk::SpinButton& type_mass(int m, int n, const char* text)
    {
        Gtk::SpinButton& spin = line_spin(m, n);
        spin.grab_focus();
        spin.set_text(text);
        return spin;
    }
    Gtk::Button& trash(int m, int n)
    {
        auto* row = s().grid_dish[m].get_child_at(0, n);
        return *dynamic_cast<Gtk::Button*>(find_by_name(*row, "button_trash_" + std::to_string(n)));
    }
    // Chleb żytni at 50 g: 129.5 kcal; 4.25, a tie, goes to the even 4.2.
    static constexpr const char* kChleb50 = "2;Chleb żytni;50;129.5;4.2;1.6;24.1;2.9";
    std::string client_folder(const std::string& name) { return w().tempdir + "/" + name; }
    MealMap meal_of(const std::string& name, int m)
    {
        return read_meal_map(client_folder(name) + "/saved_dictionary_" + std::to_string(m) + ".pk2")
            .value_or(MealMap{{"<none>", ""}});
    }
    void choose(int index) { w().client_selector.combo().set_active(index); }
    // Varnolo's breakfast as start_with_three_lines leaves it, and Anna's: Banan and Masło.
    void start_with_anna_too()
    {
        write_clients(R"({"Anna": {"name": "Anna", "kcal": 2000.0}})");
        start_with_three_lines();
        choose(1);
        pump();
        pick("Banan");
        add();
        pick("Masło");
        add();
        choose(0);
        pump();
    }
    // The text of a shown line up to its grams.
    std::string line_start(int m, std::size_t i)
    {
        const std::vector<std::string> lines = shown_lines(m);
        if (i >= lines.size())
            return "<none>";
        const std::size_t grams = lines[i].find('|', lines[i].find("Gram: "));
        return lines[i].substr(0, grams);
    }
    // Waits out the 100 ms before a rescaled line is drawn again.
    void wait_for_redraw(const std::function<bool()>& done) { EXPECT_TRUE(pump_until(done)); pump(); }
};

TEST_F(MealEditing, MassChangeRescalesTheLineAndTotalsFromTheNominalCopy)
{
    start_with_three_lines();
    const MealMap nominal = meal(0, "pk1");
    EXPECT_EQ(total_row_text(s().grid_total),
              "Śniadanie|350.0|Kcal :    1054.0 |Białko :    9.8 |Tłuszcz :    84.7 |Węgl-any :    69.1 |"
              "Błonnik :    9.4 ");
    line_spin(0, 2).set_value(50);
    wait_for_redraw([&] { return shown_lines(0)[1].find("Gram: 50|") != std::string::npos; });
    EXPECT_EQ(meal(0)[1].second, "2;Chleb żytni;50;129.5;4.2;1.6;24.1;2.9");
    EXPECT_EQ(meal(0, "pk1"), nominal);
    EXPECT_EQ(shown_lines(0)[1],
              "Chleb żytni|Gram: 50|Kcal: 129.5|Białko: 4.2|Tłuszcz: 1.6|Węgl-any: 24.1|Błonnik: 2.9");
    EXPECT_EQ(total_row_text(s().grid_total),
              "Śniadanie|300.0|Kcal :    924.5 |Białko :    5.5 |Tłuszcz :    83.0 |Węgl-any :    44.9 |"
              "Błonnik :    6.5 ");
    // Back to the nominal mass gives the nominal values again, not rounded twice.
    line_spin(0, 2).set_value(100);
    wait_for_redraw([&] { return meal(0)[1].second == "2;Chleb żytni;100;259.0;8.5;3.3;48.3;5.8"; });
}

TEST_F(MealEditing, ALineAtZeroGramsKeepsItsBaseThroughLaterAdds)
{
    start_with_three_lines();
    line_spin(0, 0).set_value(0);
    wait_for_redraw([&] { return meal(0)[0].second == "0;Jabłko;0;0.0;0.0;0.0;0.0;0.0"; });
    pick("Banan");
    add();  // the nominal copy is based anew on the meal file
    line_spin(0, 0).set_value(100);
    wait_for_redraw([&] { return meal(0)[0].second == "0;Jabłko;100;52.0;0.3;0.2;13.8;2.4"; });
}

TEST_F(MealEditing, DeletingTheMiddleLineRenumbersAndReports)
{
    start_with_three_lines();
    out.str("");
    trash(0, 2).clicked();
    pump();
    EXPECT_EQ(meal(0), (MealMap{{"Jabłko", "0;Jabłko;150;78.0;0.4;0.3;20.7;3.6"},
                                {"Masło", "2;Masło;100;717.0;0.9;81.1;0.1;b.d"}}));
    EXPECT_EQ(meal(0, "pk1"), meal(0));
    EXPECT_EQ(shown_lines(0).size(), 2u);
    EXPECT_EQ(shown_lines(0)[1].substr(0, 7), "Masło|");
    EXPECT_EQ(s().label_data_status.get_text(), "Usunięto: Chleb żytni");
    EXPECT_NE(out.str().find("Delete : Chleb żytni\n"), std::string::npos);
    EXPECT_NE(total_row_text(s().grid_tt), "<hidden>");
}

TEST_F(MealEditing, DeletingTheLastLineOfTheDayHidesTheTotals)
{
    start();
    new_plan();
    pick("Banan");
    add();
    EXPECT_NE(total_row_text(s().grid_tt), "<hidden>");
    trash(0, 0).clicked();
    pump();
    EXPECT_EQ(meal(0), MealMap{});
    EXPECT_TRUE(shown_lines(0).empty());
    EXPECT_EQ(total_row_text(s().grid_total), "<hidden>");
    EXPECT_EQ(total_row_text(s().grid_tt), "<hidden>");
    EXPECT_EQ(w().temporary_total_total_print, "0;0;0;0;0;0");
}

// A mass typed into a line of one meal and a click on another meal's tab
// before the rescale runs: the typed meal gets the mass, the open one stays.
TEST_F(MealEditing, AMassTypedBeforeATabSwitchReachesItsOwnMeal)
{
    start_with_three_lines();
    s().notebook.set_current_page(1);
    pick("Banan");
    add();
    const MealMap open_meal = meal(0), open_nominal = meal(0, "pk1"), nominal = meal(1, "pk1");
    line_spin(1, 0).set_value(300);
    s().notebook.set_current_page(0);
    pump();
    // Banan 89 kcal, 1.1, 0.3, 22.8 and 2.6 g per 100 g, times 3.
    EXPECT_EQ(meal(1), (MealMap{{"Banan", "0;Banan;300;267.0;3.3;0.9;68.4;7.8"}}));
    EXPECT_EQ(meal(1, "pk1"), nominal);
    EXPECT_EQ(meal(0), open_meal);
    EXPECT_EQ(meal(0, "pk1"), open_nominal);
    // The redraw 100 ms later draws the open meal's own line 0.
    bool waited = false;
    Glib::signal_timeout().connect_once([&] { waited = true; }, 150);
    EXPECT_TRUE(pump_until([&] { return waited; }));
    pump();
    EXPECT_EQ(shown_lines(0)[0].rfind("Jabłko|Gram: 150|", 0), 0u);
    EXPECT_EQ(meal(0), open_meal);

    s().notebook.set_current_page(1);
    pump();
    EXPECT_EQ(shown_lines(1), std::vector<std::string>{
        "Banan|Gram: 300|Kcal: 267.0|Białko: 3.3|Tłuszcz: 0.9|Węgl-any: 68.4|Błonnik: 7.8"});
    EXPECT_EQ(line_spin(1, 0).get_value_as_int(), 300);
    EXPECT_EQ(meal(1)[0].second, "0;Banan;300;267.0;3.3;0.9;68.4;7.8");
}

TEST_F(MealEditing, ClientsKeepTheirOwnPlansAndTitles)
{
    write_clients(R"({"Anna": {"name": "Anna", "age": "34", "increase": "168", "mass": "61.5",
        "sex": "Kobieta", "activity": "1.4 - 2 treningi w tygodniu", "target": "Redukcja masy",
        "type_body": "Mezomorfik", "kcal": 2000.0, "tluszcz": "30", "bialko": "20", "wegle": "50",
        "blonnik": "30"},
        "Bez kcal": {"name": "Bez kcal", "age": "50", "increase": "170", "mass": "80",
        "sex": "Mężczyzna", "activity": "1.2 - niska aktywność", "target": "Zachowanie masy",
        "type_body": "Endomorfik"}})");
    start();
    new_plan();
    EXPECT_EQ(w().get_title(), "Varnolo    •   •   Tłuszcz 30 %    •   Białko 15 %    •   "
                               "Węglowodany 55 %    •   Błonnik 25 Gram ");
    pick("Jabłko");
    add();
    EXPECT_EQ(total_row_text(s().grid_exp), "<hidden>");

    w().client_selector.combo().set_active(1);  // Anna
    pump();
    EXPECT_EQ(w().client, "Anna");
    EXPECT_EQ(w().get_title(),
              "Anna   •    kobieta   •   34 lat   •   168 cm   •   61.5 kg   •   1.4 - 2 treningi w "
              "tygodniu   •   redukcja masy   •   2000.0 kcal    •   •   Tłuszcz 30 %    •   "
              "Białko 20 %    •   Węglowodany 50 %    •   Błonnik 30 Gram ");
    EXPECT_TRUE(shown_lines(0).empty());
    EXPECT_EQ(w().page_notebook, 0);
    s().notebook.set_current_page(2);
    pick("Chleb żytni");
    add();
    pick("Masło");
    add();
    // 976 kcal of 2000; 9.4 g of 100 g protein; 84.4 g of 66.7 g fat; 48.4 g of 250 g; 5.8 g of 30 g fibre.
    EXPECT_EQ(total_row_text(s().grid_exp), " Anna ||Kcal :    48.8   %|Białko :    9.4   %|"
                                            "Tłuszcz :    126.6   %|Węgl-any :    19.4   %|"
                                            "Błonnik :    5.8   Gram");
    EXPECT_EQ(s().grid_exp.labels[4].get_name(), "label_false");
    EXPECT_EQ(s().grid_exp.labels[2].get_name(), "");

    w().client_selector.combo().set_active(0);  // back to Varnolo: its plan is in meal 0
    pump();
    EXPECT_EQ(w().page_notebook, 0);
    EXPECT_EQ(shown_lines(0).size(), 1u);
    EXPECT_EQ(total_row_text(s().grid_exp), "<hidden>");

    w().client_selector.combo().set_active(1);  // Anna again: her last meal with lines, Obiad
    pump();
    EXPECT_EQ(w().page_notebook, 2);
    EXPECT_EQ(shown_lines(2).size(), 2u);
    EXPECT_NE(total_row_text(s().grid_tt), "<hidden>");

    // A record without kcal: the switch goes ahead, the title names the client, no target row.
    w().client_selector.combo().set_active(2);
    pump();
    EXPECT_EQ(w().client, "Bez kcal");
    EXPECT_EQ(w().get_title(), "Bez kcal");
    pick("Banan");
    add();
    EXPECT_EQ(total_row_text(s().grid_exp), "<hidden>");
    EXPECT_EQ(shown_lines(0).size(), 1u);
}

// A store from elsewhere with odd records: every client whose record is a map
// is listed, and a number given as text or as number serves the target row.
TEST_F(MealEditing, OddClientRecordsHideNoClient)
{
    write_clients(R"({"Anna": {"name": "Anna", "age": 34, "kcal": "2000", "bialko": 20},
        "Zepsuty": "not a record",
        "Ewa": {"name": "Ewa", "kcal": 1800.0, "tluszcz": null}})");
    start();
    new_plan();
    std::vector<std::string> listed;
    for (int i = 0;; ++i) {
        w().client_selector.combo().set_active(i);
        if (w().client_selector.combo().get_active_row_number() != i)
            break;
        listed.push_back(w().client_selector.combo().get_active_text());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Varnolo", "Anna", "Ewa"}));
    w().client_selector.combo().set_active(1);
    pump();
    EXPECT_EQ(w().client, "Anna");
    pick("Chleb żytni");
    add();
    // 259 kcal of 2000 (12.95 lies just below the half as a double); 8.5 g of
    // the 100 g that 20 % gives.
    EXPECT_EQ(total_row_text(s().grid_exp).rfind(" Anna ||Kcal :    12.9   %|Białko :    8.5   %|", 0), 0u)
        << total_row_text(s().grid_exp);
}

// A record whose field 1 is not a line number is drawn by its position and
// summed like any other.
TEST_F(MealEditing, ARecordWithAnOddLineNumberIsDrawnAndSummed)
{
    start();
    new_plan();
    file_io::write_file_atomically(folder() + "/saved_dictionary_1.pk2",
                                   R"({"Jabłko": "x;Jabłko;100;52.0;0.3;0.2;13.8;2.4",
                                       "Banan": "2.5;Banan;100;89.0;1.1;0.3;22.8;2.6"})");
    s().notebook.set_current_page(1);
    pump();
    auto lines = shown_lines(1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Jabłko|Gram: 100|Kcal: 52.0|Białko: 0.3|Tłuszcz: 0.2|Węgl-any: 13.8|Błonnik: 2.4");
    EXPECT_EQ(lines[1].rfind("Banan|Gram: 100|", 0), 0u);
    EXPECT_EQ(total_row_text(s().grid_total),
              "Śniadanie 2|200.0|Kcal :    141.0 |Białko :    1.4 |Tłuszcz :    0.5 |Węgl-any :    36.6 |"
              "Błonnik :    5.0 ");
}

TEST_F(MealEditing, AClientNameThatCannotBeAFolderNeverBecomesCurrent)
{
    write_clients(R"({"../x": {"name": "../x", "age": "1", "increase": "1", "mass": "1",
        "sex": "Kobieta", "activity": "1.0 - brak aktywności", "target": "Redukcja masy",
        "type_body": "Mezomorfik", "kcal": 1500.0}})");
    start();
    new_plan();
    const std::string title = w().get_title();
    w().client_selector.combo().set_active(1);
    pump();
    EXPECT_EQ(w().client, "Varnolo");
    EXPECT_EQ(w().get_title(), title);
    EXPECT_FALSE(file_io::is_folder(w().tempdir + "/../x"));
}

// A meal file from elsewhere with masses the spin buttons cannot hold: each
// line takes the mass its spin button shows, as a change to it would; a mass
// that shows as 0 is no change from a new spin button's 0.
TEST_F(MealEditing, AStoredMassASpinButtonCannotHoldBecomesTheOneItShows)
{
    start();
    new_plan();
    ASSERT_TRUE(write_meal_map(folder() + "/saved_dictionary_1.pk2",
                               {{"Jabłko", "0;Jabłko;10000;1.0;1.0;1.0;1.0;1.0"},
                                {"Banan", "2;Banan;150.4;1.0;1.0;1.0;1.0;1.0"},
                                {"Masło", "4;Masło;-5;1.0;1.0;1.0;1.0;1.0"}}));
    for (int round = 0; round < 2; ++round) {
        s().notebook.set_current_page(1);
        pump();
        EXPECT_TRUE(pump_until([&] { return meal(1)[1].second.rfind("2;Banan;150;", 0) == 0; }));
        // Without a nominal copy the values cannot be rescaled.
        EXPECT_EQ(meal(1), (MealMap{{"Jabłko", "0;Jabłko;9999;b.d;b.d;b.d;b.d;b.d"},
                                    {"Banan", "2;Banan;150;b.d;b.d;b.d;b.d;b.d"},
                                    {"Masło", "4;Masło;-5;1.0;1.0;1.0;1.0;1.0"}}));
        s().notebook.set_current_page(0);
        pump();
    }
}

// A mass typed and not yet taken (no Enter, the focus still in its spin
// button): a menu or the selector's wheel leaves the focus where it is, and
// what they do takes the mass first.
TEST_F(MealEditing, AMassTypedAndNotYetTakenIsTakenByWhatComesNext)
{
    const std::string day = home.path() + "/.local/varnolo/Varnolo/2025-3-7";
    MealMap viewed;
    struct Case {
        const char* action;
        std::function<void()> act, check;
    } cases[] = {
        {"File > Save",
         [&] {
             ASSERT_TRUE(file_io::write_file_atomically(folder() + "/varnolo-date", "2025-3-7"));
             w().widget_broker_save(nullptr);
         },
         [&] { EXPECT_EQ(read_meal_map(day + "/saved_dictionary_0.pk2").value_or(MealMap(2)).at(1).second, kChleb50); }},
        {"File > Save as",
         [&] {
             when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
                 viewed = window.dishes[0];
                 window.close();
             });
             w().widget_broker_save_as(nullptr);
         },
         [&] { EXPECT_EQ(viewed.size() > 1 ? viewed[1].second : "<none>", kChleb50); }},
        {"another client chosen", [&] { choose(1); },
         [&] { EXPECT_EQ(line_start(0, 1), "Masło|Gram: 100"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        window_.reset();
        start_with_anna_too();
        type_mass(0, 2, "50");
        c.act();
        pump();
        EXPECT_EQ(meal_of("Varnolo", 0).at(1).second, kChleb50);
        c.check();
    }
}

// The window goes, or New replaces the screen, with the spin button that holds the
// focus and a typed mass. The spin button takes the mass as it loses the focus, and
// only a window that has the keyboard tells it so.
TEST_F(MealEditing, TheScreenGoesQuietlyWithAMassStillTyped)
{
    struct Case {
        const char* action;
        std::function<void()> act, check;
    } cases[] = {
        {"the window goes", [&] { window_.reset(); }, [] {}},
        {"New",
         [&] { w().create_new_dish(nullptr); },
         [&] {
             EXPECT_TRUE(shown_lines(0).empty());
             EXPECT_EQ(meal(0).at(0).first, "<none>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        window_.reset();
        start_with_three_lines();
        type_mass(0, 2, "50");
        give_toplevel_focus(w());
        c.act();
        pump();
        c.check();
        EXPECT_TRUE(gtk_complaints().empty());
    }
}

// A mass typed into one line and not yet taken, while another line's change is drawn
// 100 ms later: the redraw leaves the typed text as it is, and leaving the spin button
// takes it. With Enter pressed first the mass was taken before the redraw.
TEST_F(MealEditing, AMassBeingTypedSurvivesTheRedrawOfAnotherLine)
{
    for (bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter pressed first" : "typed, not yet taken");
        window_.reset();
        start_with_three_lines();
        Gtk::SpinButton& chleb = type_mass(0, 2, "35");
        if (enter)
            chleb.activate();
        line_spin(0, 0).set_value(70);
        wait_for_redraw([&] { return line_start(0, 0) == "Jabłko|Gram: 70"; });
        EXPECT_EQ(std::string(chleb.get_text()), "35");
        give_toplevel_focus(w());
        line_spin(0, 4).grab_focus();
        wait_for_redraw([&] { return line_start(0, 1) == "Chleb żytni|Gram: 35"; });
        EXPECT_TRUE(meal(0).at(1).second.starts_with("2;Chleb żytni;35;")) << meal(0).at(1).second;
        EXPECT_TRUE(meal(0).at(0).second.starts_with("0;Jabłko;70;")) << meal(0).at(0).second;
        EXPECT_EQ(std::string(chleb.get_text()), "35");
    }
}

// Two actions in a row, as a user makes them. The second may come before the
// main loop has run what the first one left for it, or after a busy loop has
// let the first one's redraw fall due; the plan ends as when the loop ran
// between them.
enum class Between { LoopRan, Nothing, BusyLoop };

class DeferredWork : public MealEditing, public ::testing::WithParamInterface<Between> {
protected:
    void run(const std::function<void()>& first, const std::function<void()>& second)
    {
        ASSERT_FALSE(HasFatalFailure());
        first();
        if (GetParam() != Between::Nothing)
            pump();
        if (GetParam() == Between::LoopRan)
            pump_for(150);  // the first action's redraw too
        if (GetParam() == Between::BusyLoop)
            g_usleep(150 * 1000);  // its redraw falls due before what the second action queues
        second();
        pump();
        pump_for(250);  // the redraws of both
        pump();
    }

    // Every file of these clients' plans, to be found unchanged.
    void keep(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            kept_[name] = folder_files(client_folder(name));
    }
    void expect_kept()
    {
        for (const auto& [name, files] : kept_)
            EXPECT_EQ(folder_files(client_folder(name)), files) << name << "'s plan";
    }

private:
    std::map<std::string, std::map<std::string, std::string>> kept_;
};

// Scrolling the wheel over the selector: every notch is a client switch. Bea's
// day came without nominal copies, so any rescale of it would leave "b.d".
TEST_P(DeferredWork, ABurstOfClientSwitchesChangesNoPlan)
{
    write_clients(R"({"Anna": {"name": "Anna", "kcal": 2000.0}, "Bartek": {"name": "Bartek", "kcal": 2500.0},
                      "Bea": {"name": "Bea", "kcal": 1800.0}})");
    start();
    new_plan();
    choose(1);
    pump();
    pick("Banan");
    add();
    choose(3);
    pump();
    ASSERT_TRUE(write_meal_map(client_folder("Bea") + "/saved_dictionary_0.pk2",
                               {{"Jabłko", "0;Jabłko;250;130.0;0.8;0.5;34.5;6.0"}}));
    for (int client : {2, 3, 2}) {
        choose(client);
        pump();
    }
    keep({"Anna", "Bartek", "Bea"});
    run([&] { choose(1); }, [&] { choose(3); });
    expect_kept();
    EXPECT_EQ(w().client, "Bea");
    EXPECT_EQ(line_start(0, 0), "Jabłko|Gram: 250");
    EXPECT_EQ(line_spin(0, 0).get_value_as_int(), 250);
}

// A tap on a touchpad sends the press and the release at once.
TEST_P(DeferredWork, TheSaveButtonSavesAMassSetJustBefore)
{
    start_with_three_lines();
    ASSERT_TRUE(file_io::write_file_atomically(folder() + "/varnolo-date", "2025-3-7"));
    run([&] { line_spin(0, 2).set_value(50); }, [&] { s().button_save.clicked(); });
    const std::string day = home.path() + "/.local/varnolo/Varnolo/2025-3-7";
    EXPECT_EQ(s().label_data_status.get_text(), "Zapisano");
    EXPECT_EQ(read_meal_map(day + "/saved_dictionary_0.pk2").value_or(MealMap(2)).at(1).second, kChleb50);
    EXPECT_EQ(folder_files(day), folder_files(folder()));
}

TEST_P(DeferredWork, TheSaveWindowShowsAndMailsAMassSetJustBefore)
{
    start_with_three_lines();
    MealMap viewed;
    std::vector<std::string> mailed;
    run([&] { line_spin(0, 2).set_value(50); },
        [&] {
            when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
                viewed = window.dishes[0];
                mailed = window.dish_email[0];
                window.close();
            });
            s().button_save.clicked();
        });
    ASSERT_EQ(viewed.size(), 3u);
    EXPECT_EQ(viewed[1].second, kChleb50);
    EXPECT_EQ(mailed, (std::vector<std::string>{"Jabłko", "150", "Chleb żytni", "50", "Masło", "100"}));
}

TEST_P(DeferredWork, AMassSetBeforeAnotherClientIsChosenStaysWithItsClient)
{
    start_with_anna_too();
    keep({"Anna"});
    run([&] { line_spin(0, 2).set_value(50); }, [&] { choose(1); });
    EXPECT_EQ(meal_of("Varnolo", 0).at(1).second, kChleb50);
    expect_kept();
    EXPECT_EQ(line_start(0, 1), "Masło|Gram: 100");
}

TEST_P(DeferredWork, AMassSetJustAfterAClientSwitchStays)
{
    start_with_anna_too();
    keep({"Varnolo"});
    run([&] { choose(1); }, [&] { line_spin(0, 0).set_value(300); });
    // Banan 89 kcal, 1.1, 0.3, 22.8 and 2.6 g per 100 g, times 3.
    EXPECT_EQ(meal_of("Anna", 0).at(0).second, "0;Banan;300;267.0;3.3;0.9;68.4;7.8");
    expect_kept();
    EXPECT_EQ(line_start(0, 0), "Banan|Gram: 300");
}

// The delete renumbers the lines below it.
TEST_P(DeferredWork, AMassSetBeforeADeleteStaysWithItsLine)
{
    start_with_three_lines();
    run([&] { line_spin(0, 2).set_value(50); }, [&] { trash(0, 0).clicked(); });
    const MealMap left{{"Chleb żytni", "0;Chleb żytni;50;129.5;4.2;1.6;24.1;2.9"},
                       {"Masło", "2;Masło;100;717.0;0.9;81.1;0.1;b.d"}};
    EXPECT_EQ(meal(0), left);
    EXPECT_EQ(meal(0, "pk1"), left);
    EXPECT_EQ(line_start(0, 0), "Chleb żytni|Gram: 50");
}

TEST_P(DeferredWork, TheLastMassOfALineIsTheOneKept)
{
    start_with_three_lines();
    run([&] { line_spin(0, 2).set_value(50); }, [&] { line_spin(0, 2).set_value(60); });
    // Chleb żytni 259 kcal, 8.5, 3.3, 48.3 and 5.8 g per 100 g, times 0.6.
    EXPECT_EQ(meal(0).at(1).second, "2;Chleb żytni;60;155.4;5.1;2.0;29.0;3.5");
    EXPECT_EQ(line_start(0, 1), "Chleb żytni|Gram: 60");
    EXPECT_EQ(line_spin(0, 2).get_value_as_int(), 60);
}

std::string between_name(const ::testing::TestParamInfo<Between>& info)
{
    switch (info.param) {
    case Between::LoopRan: return "LoopRanBetween";
    case Between::Nothing: return "NothingBetween";
    case Between::BusyLoop: return "BusyLoopBetween";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(TwoActions, DeferredWork,
                         ::testing::Values(Between::LoopRan, Between::Nothing, Between::BusyLoop),
                         between_name);

}  // namespace

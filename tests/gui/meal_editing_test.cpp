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
    Gtk::Button& trash(int m, int n)
    {
        auto* row = s().grid_dish[m].get_child_at(0, n);
        return *dynamic_cast<Gtk::Button*>(find_by_name(*row, "button_trash_" + std::to_string(n)));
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

}  // namespace

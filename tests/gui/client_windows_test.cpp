// The calorie calculator and the macronutrient window, opened from the menu as a user
// opens them, and what the work screen shows of their clients afterwards.
#include <iostream>

#include "Main/Widget/win_Calculator.h"
#include "Main/Widget/win_Calendar_open.h"
#include "Main/Widget/win_MacroComponents.h"
#include "work_screen_fixture.h"

namespace {

// Both windows share this heading and the body below: the calculator shows them for a refused name
// or an empty age, the macronutrient window for an empty text in the stored record.
constexpr const char* kNoticeHeading = "- Uwaga do programu -";
constexpr const char* kCompleteTheData =
    "\nUwaga: Uzupełnij dane.\n\n Nie wszystkie dane zostały wprowadzone przez użytkownika.\n";

// A typical test puts a store file in place or leaves it out, opens a window, drives it from a
// callback and then reads the file back from disk. The callback has to be registered with
// when_shown before the call that opens the window, because that call comes back only once the
// window has closed.
class ClientWindows : public WorkScreenTest {
protected:
    std::string data_folder() const { return home.path() + "/.local/varnolo/dat"; }
    std::string store_path() const { return data_folder() + "/saved_dictionary_clients.pk0"; }
    std::string store_text() const { return file_io::read_file(store_path()).value_or("<none>"); }
    nlohmann::ordered_json store() const
    {
        // Exceptions are off, so a store that does not parse gives a discarded value instead of
        // throwing. The ordered type keeps the clients in file order, which expect_store compares.
        return nlohmann::ordered_json::parse(store_text(), nullptr, false);
    }
    // The store holds these clients in this order, each record with these keys and values
    // (the order of keys inside a record carries no meaning).
    void expect_store(const std::string& expected)
    {
        const auto actual = store();
        // Parsed with exceptions on, unlike the store itself, so a slip in a test's own JSON
        // throws instead of passing as an odd value.
        const auto wanted = nlohmann::ordered_json::parse(expected);
        std::vector<std::string> actual_names, wanted_names;
        for (const auto& [name, record] : actual.items())
            actual_names.push_back(name);
        for (const auto& [name, record] : wanted.items())
            wanted_names.push_back(name);
        EXPECT_EQ(actual_names, wanted_names) << store_text();
        // Converting both sides to plain json sorts the keys inside a record, so only keys, values
        // and types count: 29 and "29" differ, while another key order passes. A client missing
        // from the store gives null and fails here.
        for (const auto& [name, record] : wanted.items())
            EXPECT_EQ(nlohmann::json(actual.value(name, nlohmann::ordered_json())), nlohmann::json(record))
                << name << " in " << store_text();
    }
    // Finds the item by its exact label and activates the first match. The handler runs the client
    // window to its end, so callers may check the results and the main window's sensitivity on the
    // next line.
    void open_menu_item(const std::string& label)
    {
        for (auto* item : find_all<Gtk::MenuItem>(w()))
            if (item->get_label() == label) {
                item->activate();
                return;
            }
        ADD_FAILURE() << "no menu item " << label;
    }
    std::vector<std::string> selector_names()
    {
        std::vector<std::string> names;
        auto model = w().client_selector.combo().get_model();
        for (const auto& row : model->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            names.push_back(text);
        }
        return names;
    }
    // Answers the next notice, after checking its texts.
    void expect_notice(const std::string& heading, const std::string& body, bool& seen)
    {
        // The texts are captured by value because the callback outlives this call, but seen is
        // captured by reference and must still exist when the notice appears. The response at the
        // end dismisses the notice, so the click that raised it can go on.
        when_shown<Gtk::MessageDialog>([heading, body, &seen](Gtk::MessageDialog& dialog) {
            seen = true;
            EXPECT_EQ(dialog.property_text().get_value(), heading);
            EXPECT_EQ(dialog.property_secondary_text().get_value(), body);
            dialog.response(Gtk::RESPONSE_OK);
        });
    }
    // Setting the text alone does not make the calculator take a value. It takes the name when
    // that entry is activated, and the entries when a calculation is asked for, so a save straight
    // after typing finds no new name.
    static void type(Gtk::Entry& entry, const std::string& text) { entry.set_text(text); }
    // Fat, protein, carbohydrates and fibre, typed into their entries.
    static void type_shares(MacroComponents& macro, const char* fat, const char* protein, const char* carbohydrates,
                            const char* fibre)
    {
        type(macro.entry_tluszcz, fat);
        type(macro.entry_bialko, protein);
        type(macro.entry_wegle, carbohydrates);
        type(macro.entry_blonnik, fibre);
    }
};

// ---------------------------------------------------------------------------------------------
// The calorie calculator

TEST_F(ClientWindows, ACalculatedClientIsStoredListedAndTargeted)
{
    start();
    new_plan();
    bool opened = false;
    // The callback captures the test's locals by reference, which holds because open_menu_item
    // returns only after the window has closed. Setting opened shows that the callback ran at all;
    // without it the checks inside could be skipped unnoticed.
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        opened = true;
        EXPECT_FALSE(w().is_sensitive());
        EXPECT_EQ(calc.get_title(), "Kalkulator Kalorii");
        EXPECT_EQ(calc.label_summary->get_text(), "Należy spożyć");
        type(calc.entry_name, "Jan");
        type(calc.entry_age, "30");
        type(calc.entry_increase, "180");
        type(calc.entry_mass, "80");
        calc.combo_sex.set_active(1);       // Mężczyzna
        calc.combo_activity.set_active(1);  // 1.2
        calc.combo_target.set_active(1);    // Zachowanie masy
        calc.button_calculate.clicked();
        ASSERT_NE(calc.label_summary, nullptr);
        // For a man the sum is 66.5 + 13.7 × 80 + 5 × 180 − 6.8 × 30 = 1858.5. Times 1.2 for the
        // activity it is 2230.2, and keeping the mass leaves the last figure equal to the second.
        EXPECT_EQ(calc.label_summary->get_label(),
                  "Twoje BMR wynosi: <big><b>1858.5</b></big> kcal\n"
                  "Rzeczywiste zapotrzebowanie: <big><b>2230.2</b></big> kcal\n"
                  "Uwzględniając swój cel musisz spożyć: <big><b>2230.2</b></big> kcal");
        calc.button_save.clicked();
    });
    open_menu_item("Kalkulator Kalorii");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w().is_sensitive());

    // The entries are stored as text and only kcal as a number. The body type was never touched in
    // the window, so the stored one is its initial choice.
    expect_store(R"({"Jan":{"name":"Jan","age":"30","increase":"180","mass":"80","sex":"Mężczyzna",)"
                          R"("activity":"1.2 - niska aktywność","target":"Zachowanie masy",)"
                          R"("type_body":"Ektomorfik","kcal":2230.2}})");
    // Checks the raw text too, since expect_store parses the file first and would accept the same
    // number written another way, such as 2.2302e3.
    EXPECT_NE(store_text().find("\"kcal\":2230.2"), std::string::npos) << store_text();

    // The selector lists the new client and keeps the default one chosen.
    EXPECT_EQ(selector_names(), (std::vector<std::string>{"Varnolo", "Jan"}));
    EXPECT_EQ(w().client_selector.combo().get_active_row_number(), 0);
    w().client_selector.combo().set_active(1);
    pump();
    // Jan's record holds no shares, so the title falls back on 30, 15 and 55 percent and 25 grams.
    EXPECT_EQ(w().get_title(),
              "Jan   •    mężczyzna   •   30 lat   •   180 cm   •   80 kg   •   1.2 - niska aktywność   •   "
              "zachowanie masy   •   2230.2 kcal    •   •   Tłuszcz 30 %    •   Białko 15 %    •   "
              "Węglowodany 55 %    •   Błonnik 25 Gram ");
    pick("Jabłko");
    add();
    // 52 kcal of 2230.2; 0.3 g of 83.6 g protein; 0.2 g of 74.3 g fat; 13.8 g of 306.7 g.
    EXPECT_EQ(total_row_text(s().grid_exp), " Jan ||Kcal :    2.3   %|Białko :    0.4   %|"
                                            "Tłuszcz :    0.3   %|Węgl-any :    4.5   %|"
                                            "Błonnik :    2.4   Gram");
}

TEST_F(ClientWindows, SavingAStoredClientKeepsItsSharesAndItsPlace)
{
    // Anna's old age, height, mass, body type and kcal all differ from what is saved below, so
    // each has to be replaced, while her four shares, which the test never enters, have to
    // survive. Bob stands after her to show whether saving moves her to the end.
    write_clients(R"({"Anna": {"name": "Anna", "age": "30", "increase": "160", "mass": "70",
        "sex": "Kobieta", "activity": "1.0 - brak aktywności", "target": "Zachowanie masy",
        "type_body": "Mezomorfik", "kcal": 1800.0, "tluszcz": "20", "bialko": "25", "wegle": "55",
        "blonnik": "30"}, "Bob": {"name": "Bob"}})");
    start();
    new_plan();
    w().client_selector.combo().set_active(1);  // Anna
    pump();
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        type(calc.entry_name, "Anna");
        type(calc.entry_age, "34");
        type(calc.entry_increase, "168");
        // A decimal comma is accepted and stored as a point: 61,5 comes back as "61.5". Sex and
        // activity are left alone, so their first choices, Kobieta and 1.0, go into the
        // calculation.
        type(calc.entry_mass, "61,5");
        calc.combo_target.set_active(1);  // Zachowanie masy
        calc.button_calculate.clicked();
        calc.button_save.clicked();
    });
    w().widget_calculator_kcal(nullptr);
    EXPECT_TRUE(w().is_sensitive());
    // 655.1 + 9.6 × 61.5 + 1.85 × 168 − 4.7 × 34 = 1396.5, times 1.0.
    expect_store(
              R"({"Anna":{"name":"Anna","age":"34","increase":"168","mass":"61.5","sex":"Kobieta",)"
              R"("activity":"1.0 - brak aktywności","target":"Zachowanie masy","type_body":"Ektomorfik",)"
              R"("kcal":1396.5,"tluszcz":"20","bialko":"25","wegle":"55","blonnik":"30"},)"
              R"("Bob":{"name":"Bob"}})");
    // The selector chose Anna again, and the title shows her as now stored.
    EXPECT_EQ(w().client_selector.combo().get_active_row_number(), 1);
    EXPECT_EQ(w().get_title(),
              "Anna   •    kobieta   •   34 lat   •   168 cm   •   61.5 kg   •   1.0 - brak aktywności   •   "
              "zachowanie masy   •   1396.5 kcal    •   •   Tłuszcz 20 %    •   Białko 25 %    •   "
              "Węglowodany 55 %    •   Błonnik 30 Gram ");
}

TEST_F(ClientWindows, AStoreThatDoesNotParseIsKeptAsideWhenAClientIsSaved)
{
    write_clients("{\"Anna\": {\"name\": ");
    start();
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        type(calc.entry_name, "Jan");
        // Activating the entry takes the name without a calculation, so the saved record holds
        // nothing but the name.
        calc.entry_name.activate();
        calc.button_save.clicked();
    });
    w().widget_calculator_kcal(nullptr);
    EXPECT_TRUE(w().is_sensitive());
    // No earlier client can be carried over from a store that does not parse, so the new file
    // starts with Jan alone, and the old bytes have to survive unchanged under the .unreadable
    // name.
    EXPECT_EQ(store_text(), R"({"Jan":{"name":"Jan"}})");
    EXPECT_EQ(file_io::read_file(store_path() + ".unreadable").value_or("<none>"),
              "{\"Anna\": {\"name\": ");
}

TEST_F(ClientWindows, CalculatorRefusalsWriteNothing)
{
    start();
    new_plan();
    // A name that could not be a folder, or the default client's: the notice, nothing written,
    // the window closes.
    for (const char* name : {"../x", "a/b", "..", "a\\b", "Varnolo"}) {
        bool notice = false;
        when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
            type(calc.entry_name, name);
            type(calc.entry_age, "30");
            type(calc.entry_increase, "180");
            type(calc.entry_mass, "80");
            calc.button_calculate.clicked();
            // The calculation works whatever the name is. The name is checked only on saving,
            // which is why the notice is prepared between the two clicks.
            EXPECT_TRUE(calc.label_summary);
            expect_notice(kNoticeHeading, kCompleteTheData, notice);
            calc.button_save.clicked();
        });
        w().widget_calculator_kcal(nullptr);
        EXPECT_TRUE(notice) << name;
        EXPECT_TRUE(w().is_sensitive());
        EXPECT_EQ(store_text(), "<none>") << name;
    }

    // An empty age: the notice, and the last result stays; letters: no result and no notice.
    bool empty_notice = false;
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        type(calc.entry_name, "Ola");
        type(calc.entry_age, "30");
        type(calc.entry_increase, "165");
        type(calc.entry_mass, "60");
        calc.combo_activity.set_active(2);  // 1.4
        calc.button_calculate.clicked();
        // Kept as a copy, because the label itself goes away once a calculation is refused further
        // down.
        const std::string result = calc.label_summary->get_label();
        // The sum for a woman is 655.1 + 9.6 × 60 + 1.85 × 165 − 4.7 × 30 = 1395.35, shown as
        // 1395.3. Times 1.4 it is 1953.49, and the first target, left chosen here, takes a tenth
        // off: 1758.14, shown as 1758.1.
        EXPECT_NE(result.find("<b>1395.3</b>"), std::string::npos) << result;
        EXPECT_NE(result.find("<b>1758.1</b>"), std::string::npos) << result;

        type(calc.entry_age, "");
        expect_notice(kNoticeHeading, kCompleteTheData, empty_notice);
        calc.button_calculate.clicked();
        EXPECT_TRUE(empty_notice);
        EXPECT_TRUE(calc.is_sensitive());
        ASSERT_TRUE(calc.label_summary);
        EXPECT_EQ(calc.label_summary->get_label(), result);

        // Age 500 gives a need below zero, which is no result either.
        for (const char* age : {"trzydzieści", "nan", "inf", "-30", "500", "1e999"}) {
            // With age 500 the sum is 655.1 + 576 + 305.25 − 2350 = −813.65. The text 1e999 is
            // beyond the range of a double, while nan and inf are words that the standard number
            // parsers accept, so they need a check of their own.
            type(calc.entry_age, age);
            calc.button_calculate.clicked();
            // A refused value removes the label instead of blanking it, so label_summary has to be
            // tested for null before it is used.
            EXPECT_EQ(calc.label_summary, nullptr) << age;
        }
        // Zapisz stores what was last taken, the letters too, with the kcal of the last result.
        calc.button_save.clicked();
        EXPECT_FALSE(calc.get_visible());
    });
    w().widget_calculator_kcal(nullptr);
    EXPECT_EQ(store()["Ola"]["age"], "1e999");
    EXPECT_EQ(store()["Ola"]["kcal"], 1758.1);
    EXPECT_TRUE(w().is_sensitive());

    // Zapisz before any name was taken, and the close button: nothing is written.
    write_clients("{}");
    // This first window only types the name, so no name has been taken when the save is clicked.
    // The second one does take the name, but closes without saving.
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        type(calc.entry_name, "Nowy");
        calc.button_save.clicked();
    });
    w().widget_calculator_kcal(nullptr);
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        type(calc.entry_name, "Nowy");
        calc.entry_name.activate();
        calc.close();
    });
    w().widget_calculator_kcal(nullptr);
    EXPECT_EQ(store_text(), "{}");
    // Ola was in the store until the test replaced it with "{}", so this also shows that the
    // selector was filled again from the file and not from what it listed before.
    EXPECT_EQ(selector_names(), (std::vector<std::string>{"Varnolo"}));
    EXPECT_TRUE(w().is_sensitive());
}

TEST_F(ClientWindows, AFailedWriteKeepsTheWindowOpenAndSaysSo)
{
    // The data folder cannot be made: a file stands in its place.
    file_io::make_folders(home.path() + "/.local/varnolo");
    // The parent folder has to exist first, since this puts a plain file at the very path where
    // the data folder would go. With a file there the folder cannot be made, and a write below it
    // fails.
    file_io::write_file_atomically(data_folder(), "not a folder");
    start();
    std::ostringstream err;
    // The stream is swapped after start(), so only messages from here on are captured and can be
    // compared as a whole. It has to be put back before err is destroyed, or std::cerr would go on
    // writing through a buffer that no longer exists.
    std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
    bool stayed = false;
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        type(calc.entry_name, "Jan");
        calc.entry_name.activate();
        calc.button_save.clicked();
        // Visibility is read after the save and before close(), the only moment that tells a
        // window kept open from one that the save has closed.
        stayed = calc.get_visible();
        calc.close();
    });
    w().widget_calculator_kcal(nullptr);
    std::cerr.rdbuf(old);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(err.str(), "varnolo: the client \"Jan\" could not be saved to " + store_path() + "\n");
    EXPECT_TRUE(w().is_sensitive());
    // A failed save must not replace or empty the file that stood in its way.
    EXPECT_EQ(file_io::read_file(data_folder()).value_or(""), "not a folder");

    // Without a readable store the macronutrient window lists nobody and writes nothing.
    when_shown<MacroComponents>([&](MacroComponents& macro) {
        // The box is empty altogether: it holds no combo at all, rather than one with just the
        // prompt row.
        EXPECT_TRUE(macro.box_combo_client.get_children().empty());
        macro.button_ok.clicked();
    });
    open_menu_item("Ustaw Makroskładniki");
    EXPECT_TRUE(w().is_sensitive());
}

// ---------------------------------------------------------------------------------------------
// The macronutrient window

TEST_F(ClientWindows, SharesSetForAClientShowInTheTitleAndTheTargetRow)
{
    write_clients(R"({"Anna": {"name": "Anna", "age": "34", "increase": "168", "mass": "61.5",
        "sex": "Kobieta", "activity": "1.4 - 2 treningi w tygodniu", "target": "Redukcja masy",
        "type_body": "Mezomorfik", "kcal": 2000.0}, "Bob": {"name": "Bob"}})");
    start();
    new_plan();
    w().client_selector.combo().set_active(1);  // Anna
    pump();
    // The dish is added before the shares change, so its percentages are first worked out against
    // other targets. Closing the window has to work them out again for the row checked at the end.
    pick("Jabłko");
    add();
    bool opened = false;
    when_shown<MacroComponents>([&](MacroComponents& macro) {
        opened = true;
        EXPECT_FALSE(w().is_sensitive());
        EXPECT_EQ(macro.get_title(), "Ustaw Makroskładniki");
        // Row 0 is the prompt, so Anna, the first client in the store, is row 1. Her record has no
        // shares yet, and the placeholders checked next are the defaults.
        macro.client_combo.set_active(1);
        EXPECT_EQ(macro.entry_tluszcz.get_placeholder_text(), "15");
        EXPECT_EQ(macro.entry_bialko.get_placeholder_text(), "30");
        EXPECT_EQ(macro.entry_wegle.get_placeholder_text(), "55");
        EXPECT_EQ(macro.entry_blonnik.get_placeholder_text(), "25");
        // The first three add up to 25 + 20 + 55 = 100 and are accepted. The comma in 30,5 is
        // stored as a point, as the expected record shows.
        type_shares(macro, "25", "20", "55", "30,5");
        macro.button_ok.clicked();
    });
    open_menu_item("Ustaw Makroskładniki");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w().is_sensitive());
    expect_store(
              R"({"Anna":{"name":"Anna","age":"34","increase":"168","mass":"61.5","sex":"Kobieta",)"
              R"("activity":"1.4 - 2 treningi w tygodniu","target":"Redukcja masy","type_body":"Mezomorfik",)"
              R"("kcal":2000.0,"bialko":"20","tluszcz":"25","wegle":"55","blonnik":"30.5"},)"
              R"("Bob":{"name":"Bob"}})");
    EXPECT_EQ(w().client, "Anna");
    EXPECT_EQ(w().get_title(),
              "Anna   •    kobieta   •   34 lat   •   168 cm   •   61.5 kg   •   1.4 - 2 treningi w "
              "tygodniu   •   redukcja masy   •   2000.0 kcal    •   •   Tłuszcz 25 %    •   "
              "Białko 20 %    •   Węglowodany 55 %    •   Błonnik 30.5 Gram ");
    // 52 kcal of 2000; 0.3 g of 100 g protein; 0.2 g of 55.6 g fat; 13.8 g of 275 g.
    EXPECT_EQ(total_row_text(s().grid_exp), " Anna ||Kcal :    2.6   %|Białko :    0.3   %|"
                                            "Tłuszcz :    0.4   %|Węgl-any :    5.0   %|"
                                            "Błonnik :    2.4   Gram");
}

TEST_F(ClientWindows, SharesAreSavedForARecordWrittenElsewhereWithOddTypes)
{
    // A numeric age and a textual kcal, as another program might store them.
    write_clients(R"({"Ola": {"name": "Ola", "age": 29, "kcal": "1900"}})");
    start();
    new_plan();
    bool opened = false;
    when_shown<MacroComponents>([&](MacroComponents& macro) {
        opened = true;
        macro.client_combo.set_active(1);
        type_shares(macro, "30", "20", "50", "28");
        macro.button_ok.clicked();
    });
    open_menu_item("Ustaw Makroskładniki");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w().is_sensitive());
    // The shares are added to the record as it stands: 29 has to stay a number and "1900" a text,
    // and expect_store tells the two apart.
    expect_store(R"({"Ola":{"name":"Ola","age":29,"kcal":"1900","bialko":"20","tluszcz":"30",)"
                 R"("wegle":"50","blonnik":"28"}})");
}

TEST_F(ClientWindows, SharesThatDoNotAddUpAreRefusedAndEmptyEntriesGiveTheDefaults)
{
    write_clients(R"({"Bob": {"name": "Bob"}, "Anna": {"name": "Anna", "kcal": 1800.0,
        "tluszcz": "20", "bialko": "25", "wegle": "55", "blonnik": "30"}})");
    start();
    new_plan();
    // The raw text is kept, not the parsed store, so a later match means that the file was not
    // rewritten. The program's own output has no spaces after the colons, and even a save of the
    // same values would differ.
    const std::string before = store_text();
    bool refused = false;
    when_shown<MacroComponents>([&](MacroComponents& macro) {
        macro.client_combo.set_active(2);  // Anna: her shares as placeholders
        EXPECT_EQ(macro.entry_tluszcz.get_placeholder_text(), "20");
        EXPECT_EQ(macro.entry_bialko.get_placeholder_text(), "25");
        EXPECT_EQ(macro.entry_blonnik.get_placeholder_text(), "30");

        type(macro.entry_bialko, "33.4");
        type(macro.entry_tluszcz, "33,3");
        type(macro.entry_wegle, "33.3");
        expect_notice("- Uwaga do progamu -",
                      "\nUwaga: Skoryguj dane.\n\nSuma tłuszczy, białka i węglowodanów nie może "
                      "przekraczać 100%.\n",
                      refused);
        // The notice is answered inside this click, so refused can be checked on the next line.
        // The window then has to be open and usable again, so that the user can correct the
        // entries.
        macro.button_ok.clicked();
        EXPECT_TRUE(refused);
        EXPECT_TRUE(macro.get_visible());
        EXPECT_TRUE(macro.is_sensitive());
        // After a stop the empty entries show the defaults.
        EXPECT_EQ(macro.entry_blonnik.get_placeholder_text(), "25");

        // Not a number, or negative: OK does nothing, without a notice.
        for (const char* fat : {"1,5,0", "nan", "-10"}) {
            // With -10 the sum is 55 − 10 + 55 = 100, so a look at the sum alone would let it
            // through; a negative share has to be refused for itself.
            type(macro.entry_bialko, "55");
            type(macro.entry_tluszcz, fat);
            type(macro.entry_wegle, "55");
            macro.button_ok.clicked();
            EXPECT_TRUE(macro.get_visible()) << fat;
        }
        EXPECT_EQ(store_text(), before);

        // Choosing the prompt item keeps Anna chosen; all entries empty write the defaults.
        macro.client_combo.set_active(0);
        for (Gtk::Entry* entry : {&macro.entry_tluszcz, &macro.entry_bialko, &macro.entry_wegle,
                                  &macro.entry_blonnik})
            type(*entry, "");
        // Anna's stored shares are 20, 25, 55 and 30, in the order of the entries above. Empty
        // entries replace them with 15, 30, 55 and 25 instead of leaving them alone.
        macro.button_ok.clicked();
        EXPECT_FALSE(macro.get_visible());
    });
    w().widget_macrocomponents(nullptr);
    EXPECT_TRUE(w().is_sensitive());
    expect_store(R"({"Bob":{"name":"Bob"},"Anna":{"name":"Anna","kcal":1800.0,)"
                              R"("tluszcz":"15","bialko":"30","wegle":"55","blonnik":"25"}})");

    // An empty text in the stored record: its notice, and nothing written.
    write_clients(R"({"Bob": {"name": "Bob", "age": ""}})");
    bool empty_notice = false;
    when_shown<MacroComponents>([&](MacroComponents& macro) {
        macro.client_combo.set_active(1);
        expect_notice(kNoticeHeading, kCompleteTheData, empty_notice);
        // Nothing has been typed in this window, and empty entries alone do not stop OK, so what
        // stops it is the stored record with its empty age.
        macro.button_ok.clicked();
        EXPECT_TRUE(macro.get_visible());
        // Anuluj writes nothing.
        type(macro.entry_bialko, "45");
        type(macro.entry_tluszcz, "0");
        // The two values typed before this give the cancel button something to throw away.
        macro.button_cancel.clicked();
    });
    w().widget_macrocomponents(nullptr);
    EXPECT_TRUE(empty_notice);
    EXPECT_EQ(store_text(), R"({"Bob": {"name": "Bob", "age": ""}})");
    EXPECT_TRUE(w().is_sensitive());

    // Without a chosen client OK checks the entries and closes, writing nothing.
    when_shown<MacroComponents>([&](MacroComponents& macro) { macro.button_ok.clicked(); });
    w().widget_macrocomponents(nullptr);
    EXPECT_EQ(store_text(), R"({"Bob": {"name": "Bob", "age": ""}})");
    EXPECT_TRUE(w().is_sensitive());
}

TEST_F(ClientWindows, EachChosenClientStartsFromItsOwnStoredRecord)
{
    // The same text serves as input and as expectation, so Anna's record must come back unchanged
    // although she was chosen for a while.
    const char* anna = R"({"name": "Anna", "age": "34", "increase": "168", "mass": "61.5",
        "sex": "Kobieta", "activity": "1.4 - 2 treningi w tygodniu", "target": "Redukcja masy",
        "type_body": "Mezomorfik", "kcal": 2000.0, "tluszcz": "20", "bialko": "25", "wegle": "55",
        "blonnik": "30"})";
    write_clients(std::string(R"({"Anna": )") + anna + R"(, "Bob": {"name": "Bob"}})");
    start();
    new_plan();
    when_shown<MacroComponents>([&](MacroComponents& macro) {
        // Passing through Anna fills the window from her record before Bob is picked. Bob has only
        // a name, so anything of hers that stayed behind would turn up in his saved record.
        macro.client_combo.set_active(1);  // Anna
        macro.client_combo.set_active(2);  // Bob
        macro.client_combo.set_active(0);  // the prompt item keeps Bob
        type_shares(macro, "30", "20", "50", "28");
        macro.button_ok.clicked();
    });
    w().widget_macrocomponents(nullptr);
    expect_store(std::string(R"({"Anna": )") + anna +
                 R"(, "Bob": {"name": "Bob", "tluszcz": "30", "bialko": "20", "wegle": "50",)"
                 R"( "blonnik": "28"}})");
    // Bob has no data of his own, so his title carries none of Anna's.
    w().client_selector.combo().set_active(2);
    pump();
    EXPECT_EQ(w().client, "Bob");
    // These are the pieces as the title would write them, with the sex in lower case and the units
    // added, not as they stand in Anna's record.
    for (const char* annas : {"kobieta", "34 lat", "168 cm", "61.5 kg", "2000.0 kcal"})
        EXPECT_EQ(w().get_title().find(annas), std::string::npos) << w().get_title();
}

TEST_F(ClientWindows, BeforeTheWorkScreenTheWindowsOnlyGreyTheMainWindow)
{
    start();
    for (const char* item : {"Kalkulator Kalorii", "Ustaw Makroskładniki"}) {
        bool grey = false;
        // The timer fires while the opened window is running, and it is also what closes that
        // window. So open_menu_item cannot return before grey has been set, and capturing the
        // local by reference holds.
        Glib::signal_timeout().connect_once(
            [&] {
                grey = !w().is_sensitive();
                // The client window is picked out by its type, so that the main window and other
                // top-level windows are left open.
                for (Gtk::Window* window : Gtk::Window::list_toplevels())
                    if (window != &w() && window->get_mapped() &&
                        (dynamic_cast<CalculatorCalories*>(window) || dynamic_cast<MacroComponents*>(window)))
                        window->close();
            },
            50);
        open_menu_item(item);
        EXPECT_TRUE(grey) << item;
        EXPECT_TRUE(w().is_sensitive()) << item;
        // Opening a client window must not build the work screen as a side effect.
        EXPECT_FALSE(w().work_screen_exists());
    }
}

}  // namespace

namespace {

TEST_F(ClientWindows, EveryClientListShowsItsRowsAsAPlainComboWould)
{
    // The widest name stands in the middle; "<b>" is part of a name, not markup.
    write_clients(R"({"Ola": {"name": "Ola"}, "Bardzo długie imię klientki Żaneta-Łucja": {"name": "x"},
                     "<b>Iwo</b>": {"name": "Iwo"}, "Zoë": {"name": "Zoë"}})");
    start();
    new_plan();
    std::ostringstream errors;
    const Platform p = platform();  // the window keeps a reference to it
    MacroComponents macro(*config_, p, errors);
    pump();
    CalendarDishOpen open(*config_, platform(), w().tempdir, w().client);
    open.show_all();
    pump();
    // The rows are the keys of the store, not the "name" fields, which differ for two of these
    // clients: "x" and "Iwo".
    const std::vector<std::string> names{"Ola", "Bardzo długie imię klientki Żaneta-Łucja", "<b>Iwo</b>", "Zoë"};
    // Puts a window's own first row before the shared names; the macronutrient window starts with
    // a prompt where the other two have the default client.
    auto after = [&](const std::string& first) {
        std::vector<std::string> rows{first};
        rows.insert(rows.end(), names.begin(), names.end());
        return rows;
    };
    struct Case {
        const char* window;
        Gtk::ComboBoxText& combo;
        std::vector<std::string> rows;
    } cases[] = {
        {"work screen", w().client_selector.combo(), after("Varnolo")},
        {"macronutrient window", macro.client_combo, after("Wybierz imię")},
        {"open window", open.client_combo, after("Varnolo")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(seen_in(c.combo), seen_in_plain_combo(c.rows, 0));
    }
    open.hide();
    macro.hide();
    pump();
}

TEST_F(ClientWindows, TheRebuiltSelectorListsTheStoreAsOneBuiltAnew)
{
    // After a client window the selector is built again, and so it is by File > New.
    const struct {
        const char* way;
        // A plain function pointer is enough because the lambdas capture nothing, and it lets the
        // test tell the two ways apart by comparing pointers.
        void (*rebuild)(ListBoxWindow&);
    } ways[] = {
        {"after a client window", [](ListBoxWindow& w) { w.rebuild_client_selector(); }},
        {"File > New", [](ListBoxWindow& w) { w.create_new_dish(nullptr); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        write_clients(R"({"Anna": {"name": "Anna"}, "Bob": {"name": "Bob"}, "Cyryl": {"name": "Cyryl"}})");
        start();
        new_plan();
        w().client_selector.combo().set_active(3);  // Cyryl
        w().client_selector.combo().grab_focus();
        pump();
        EXPECT_EQ(w().client, "Cyryl");
        // The focus may sit on a part inside the combo rather than on the combo itself, so its
        // descendants count too.
        auto focus_in_selector = [&] {
            const Gtk::Widget* focus = w().get_focus();
            Gtk::ComboBoxText& selector = w().client_selector.combo();
            return focus && (focus == &selector || focus->is_ancestor(selector));
        };
        EXPECT_TRUE(focus_in_selector());
        // Bob goes, a long name comes in the middle, Anna goes to the end.
        write_clients(R"({"Krzysztof Bartłomiej Wielkopolski-Nowak": {"name": "x"}, "Cyryl": {"name": "Cyryl"},
                         "Anna": {"name": "Anna"}})");
        // Cyryl, who was chosen in row 3, now stands in row 2, and Anna has taken row 3. The
        // rebuild goes by position and not by name, so Anna becomes the client.
        way.rebuild(w());
        pump();
        const std::vector<std::string> rows{"Varnolo", "Krzysztof Bartłomiej Wielkopolski-Nowak", "Cyryl",
                                            "Anna"};
        EXPECT_EQ(selector_names(), rows);
        // The same position is chosen again, and the switch runs for the client now there.
        EXPECT_EQ(w().client_selector.combo().get_active_row_number(), 3);
        EXPECT_EQ(w().client, "Anna");
        // Only File > New is held to losing the focus; for the other way the test makes no claim.
        if (way.rebuild != ways[0].rebuild)
            EXPECT_FALSE(focus_in_selector());  // as a selector built anew
        EXPECT_EQ(seen_in(w().client_selector.combo()), seen_in_plain_combo(rows, 3));

        // An unreadable store lists the default client alone, and chooses it.
        write_clients("[");
        way.rebuild(w());
        pump();
        // Row 3 no longer exists, so the choice cannot be kept by position and falls back to row
        // 0.
        EXPECT_EQ(selector_names(), (std::vector<std::string>{"Varnolo"}));
        EXPECT_EQ(w().client, "Varnolo");
        EXPECT_EQ(seen_in(w().client_selector.combo()), seen_in_plain_combo({"Varnolo"}, 0));
        // And a readable one again lists it whole.
        write_clients(R"({"Anna": {"name": "Anna"}, "Zoë": {"name": "Zoë"}})");
        way.rebuild(w());
        pump();
        // Row 0 is still the choice from the step before. Anna, who was the client earlier, is
        // listed again but not looked for.
        EXPECT_EQ(seen_in(w().client_selector.combo()), seen_in_plain_combo({"Varnolo", "Anna", "Zoë"}, 0));
    }
}

}  // namespace

namespace {

TEST_F(ClientWindows, ClosingTheMainWindowClosesTheOpenClientWindow)
{
    start();
    new_plan();
    bool calculator_hidden = false, macro_hidden = false;
    when_shown<CalculatorCalories>([&](CalculatorCalories& calc) {
        calc.signal_hide().connect([&] { calculator_hidden = true; });
        // The main window is closed while the client window is still running. If that one stayed
        // open, the call below would not return and the test would hang instead of failing.
        w().close();
    });
    w().widget_calculator_kcal(nullptr);
    EXPECT_TRUE(calculator_hidden);
    EXPECT_TRUE(w().is_sensitive());

    // Closing has taken the main window off the screen, so it is shown again before the second
    // client window is opened from it.
    w().show();
    pump();
    when_shown<MacroComponents>([&](MacroComponents& macro) {
        macro.signal_hide().connect([&] { macro_hidden = true; });
        w().close();
    });
    w().widget_macrocomponents(nullptr);
    EXPECT_TRUE(macro_hidden);
    EXPECT_TRUE(w().is_sensitive());
}

}  // namespace

namespace {

// The window is the given size and asks for no more, and every label, entry, choice and
// button lies whole inside it with at least the room that it asks for.
void expect_fits(Gtk::Window& window, int width, int height, const std::string& what)
{
    SCOPED_TRACE(what);
    // Sizes and positions mean something only after the layout has come to rest. The assertion
    // leaves just this function, so the caller carries on with its next window.
    ASSERT_TRUE(settle(window));
    EXPECT_EQ(window.get_allocated_width(), width);
    EXPECT_EQ(window.get_allocated_height(), height);
    // A window that cannot be resized takes the size its content asks for when that is larger.
    int minimum = 0, natural = 0;
    window.get_preferred_width(minimum, natural);
    EXPECT_LE(natural, width);
    window.get_preferred_height_for_width(width, minimum, natural);
    EXPECT_LE(natural, height);
    for (Gtk::Widget* widget : descendants(window)) {
        // Containers are passed over, since only widgets that carry text or take input are
        // measured. Unmapped ones have no place on the screen to check.
        if (!widget->get_mapped() || !(dynamic_cast<Gtk::Label*>(widget) || dynamic_cast<Gtk::Entry*>(widget) ||
                                       dynamic_cast<Gtk::ComboBox*>(widget) || dynamic_cast<Gtk::Button*>(widget)))
            continue;
        const auto* label = dynamic_cast<Gtk::Label*>(widget);
        const std::string name = label ? "label \"" + label->get_text() + "\"" : widget->get_name();
        // The start below zero matters when the coordinates cannot be translated and nothing is
        // stored: the check then fails instead of passing at 0,0.
        int x = -1, y = -1;
        widget->translate_coordinates(window, 0, 0, x, y);
        const int w = widget->get_allocated_width(), h = widget->get_allocated_height();
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= width && y + h <= height)
            << name << " at " << x << "," << y << " size " << w << "×" << h;
        // A label's least width is its longest word (its whole text when it does not wrap), and
        // its least height at its width holds every line it breaks into. (A button's allocation
        // leaves out its border, so its label stands for it here.)
        if (dynamic_cast<Gtk::Button*>(widget))
            continue;
        int least_width = 0, least_height = 0, unused = 0;
        widget->get_preferred_width(least_width, unused);
        widget->get_preferred_height_for_width(w, least_height, unused);
        EXPECT_GE(w, least_width) << name;
        EXPECT_GE(h, least_height) << name;
    }
}

TEST_F(ClientWindows, BothWindowsKeepTheirSizeWithEverythingShownInEveryLanguage)
{
    write_clients(R"({"Katarzyna Wiśniewska-Zielińska": {"name": "Katarzyna Wiśniewska-Zielińska"}})");
    start();
    std::ostringstream err;
    for (const dictionary::DisplayLanguage& language : dictionary::display_languages()) {
        // The language is set before either window is built, and both are built anew in each
        // round, so no text from the round before can remain.
        config_->set("Settings", "lang", language.name);
        {
            // The inner block destroys this window before the calculator is made, so the two are
            // never on the screen together.
            MacroComponents macro(*config_, platform(), err);
            macro.client_combo.set_active(1);
            type_shares(macro, "33.3", "33.3", "33.4", "30.5");
            expect_fits(macro, 550, 350, std::string(language.name) + ", macronutrients");
        }
        CalculatorCalories calc(*config_, platform(), err);
        type(calc.entry_name, "Katarzyna Wiśniewska-Zielińska");
        type(calc.entry_age, "30");
        type(calc.entry_increase, "210");
        type(calc.entry_mass, "150,5");
        calc.combo_sex.set_active(1);
        calc.combo_activity.set_active(6);  // 2.2
        calc.combo_target.set_active(2);    // a gain
        expect_fits(calc, 550, 450, std::string(language.name) + ", calculator");
        int x = 0, y = 0;
        // Taken once the window has settled, so that a move caused by the calculation can be told
        // from the first placement.
        calc.get_position(x, y);
        calc.button_calculate.clicked();
        // 66.5 + 13.7 × 150.5 + 5 × 210 − 6.8 × 30 = 2974.35, times 2.2, plus a fifth.
        ASSERT_TRUE(calc.label_summary);
        // The whole chain is 2974.35 × 2.2 = 6543.57 and 6543.57 × 1.2 = 7852.284, shown as
        // 7852.3. Only the number with its markup is searched for, because the words around it
        // change with the language.
        EXPECT_NE(calc.label_summary->get_label().find("<b>7852.3</b>"), std::string::npos)
            << calc.label_summary->get_label();
        // The result brings longer text into the window, which has to find room for it without
        // growing.
        expect_fits(calc, 550, 450, std::string(language.name) + ", calculator after the calculation");
        int after_x = 0, after_y = 0;
        calc.get_position(after_x, after_y);
        EXPECT_EQ(std::make_pair(after_x, after_y), std::make_pair(x, y)) << language.name;
    }
}

}  // namespace

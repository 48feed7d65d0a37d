/*
 * Drives the work screen as a user does and compares what the widgets show with the meal files in
 * the client's folder. A test opens the window with start() or start_in(), then calls new_plan(),
 * because s() dereferences a screen that exists only after New. From there pick() makes a product
 * pending and add() writes it to the open meal's file and draws its line. Other tests write a meal
 * file themselves and turn to its page, so that the screen draws from the file. Width checks call
 * settle() first, since allocated widths mean nothing before layout is done.
 */
#include <atk/atk.h>

#include "work_screen_fixture.h"

namespace {

TEST_F(WorkScreenTest, NewLaysOutTheScreenAndCreatesTheWorkingFolder)
{
    start();
    // Nothing before new_plan() may call s(): it dereferences window_->screen, and the screen is
    // not there yet.
    ASSERT_FALSE(w().work_screen_exists());
    new_plan();
    ASSERT_TRUE(w().work_screen_exists());
    EXPECT_EQ(w().vbox_name_program->get_parent(), nullptr);
    // The list keeps the order of kTable, and a name with markup characters comes through
    // unchanged.
    EXPECT_EQ(list_names(), (std::vector<std::string>{"Jabłko", "Chleb żytni", "Masło",
                                                      "Ser <twardy> & co", "Banan"}));
    EXPECT_TRUE(file_io::is_folder(folder()));
    EXPECT_EQ(w().page_notebook, 0);
    EXPECT_EQ(s().entry.get_placeholder_text(), w().program["search data"]);
    // Left, top, width and height in the outer grid. The two tall cells must end on the same row:
    // the frame covers rows 3 to 38 (3 + 36 - 1) and the notebook box rows 4 to 38 (4 + 35 - 1).
    struct Cell {
        Gtk::Widget* widget;
        int left, top, width, height;
    } cells[] = {
        {&s().box_button_sorted1, 0, 1, 1, 1}, {&s().box_button_sorted2, 0, 2, 1, 1},
        {&s().frame, 0, 3, 1, 36},             {&s().box_entry, 1, 1, 3, 1},
        {&s().v_box_button, 1, 3, 3, 1},       {&s().box_notebook, 1, 4, 3, 35},
        {&s().box_combo_client, 0, 42, 1, 1},  {&s().box_separator, 0, 43, 4, 1},
        {&s().box_button_save, 3, 44, 1, 1},   {&s().box_data_status, 0, 45, 4, 2},
        {&s().box_separator2, 0, 47, 4, 2},
    };
    for (const auto& c : cells) {
        // Stops the test here if a widget is elsewhere, because the child properties read below
        // exist only for children of this grid.
        ASSERT_EQ(c.widget->get_parent(), &w().grid);
        EXPECT_EQ(w().grid.child_property_left_attach(*c.widget).get_value(), c.left);
        EXPECT_EQ(w().grid.child_property_top_attach(*c.widget).get_value(), c.top);
        EXPECT_EQ(w().grid.child_property_width(*c.widget).get_value(), c.width);
        EXPECT_EQ(w().grid.child_property_height(*c.widget).get_value(), c.height);
    }
}

// Follows products from the pending state into both meal files and onto the page, then takes the
// last one back with Undo.
TEST_F(WorkScreenTest, PickPreviewAddAndUndo)
{
    start();
    new_plan();
    // By click on its row.
    s().rows[0]->activate();
    pump();
    EXPECT_EQ(w().temporary_produkt_name, "Jabłko");
    // The mass comes first, then the table's values for 100 g, with decimal commas turned into
    // points and one decimal place: 52 becomes 52.0 and 0,3 becomes 0.3.
    EXPECT_EQ(w().temporary_compontent, "100;52.0;0.3;0.2;13.8;2.4");
    EXPECT_EQ(s().label_data_component.get_text(),
              "Jabłko   Gram: 100   Kcal: 52.0   Białko: 0.3   Tłuszcz: 0.2   Węgl-any: 13.8   "
              "Błonnik: 2.4");
    s().spinbutton->set_value(150);
    pump();
    // Values scale by 150 / 100: 52.0 gives 78.0 and 13.8 gives 20.7. Protein is 0.3 × 1.5 = 0.45
    // and is expected as 0.4, so a change in the arithmetic or the rounding shows up here.
    EXPECT_EQ(w().temporary_compontent, "150;78.0;0.4;0.3;20.7;3.6");
    add();
    EXPECT_EQ(s().entry.get_text(), "");
    // A record is the line number, the name and then the pending text as it stood. The line number
    // is the grid row, twice the position in the meal, so the first product has 0.
    EXPECT_EQ(meal(0), (MealMap{{"Jabłko", "0;Jabłko;150;78.0;0.4;0.3;20.7;3.6"}}));
    // Adding must leave the pk1 file with the same records as pk2.
    EXPECT_EQ(meal(0, "pk1"), meal(0));
    // By typing; markup characters stay literal.
    pick("Ser <twardy> & co");
    add();
    pick("Masło");
    add();
    // The second and third products are at 100 g, so the 150 set for the first one does not carry
    // over. A value of 0 is shown as 0.0, while the table's "b.d" is no number and passes through
    // as text.
    EXPECT_EQ(shown_lines(0),
              (std::vector<std::string>{
                  "Jabłko|Gram: 150|Kcal: 78.0|Białko: 0.4|Tłuszcz: 0.3|Węgl-any: 20.7|Błonnik: 3.6",
                  "Ser <twardy> & co|Gram: 100|Kcal: 356.0|Białko: 24.9|Tłuszcz: 27.4|Węgl-any: 2.2|Błonnik: 0.0",
                  "Masło|Gram: 100|Kcal: 717.0|Białko: 0.9|Tłuszcz: 81.1|Węgl-any: 0.1|Błonnik: b.d"}));
    // The line's fourteen children, in order.
    auto* row = static_cast<Gtk::Box*>(s().grid_dish[0].get_child_at(0, 2));
    ASSERT_NE(row, nullptr);
    // A widget that was never given a name reports its type name, which starts with "gtkmm" for
    // gtkmm's own classes; these count as plain boxes. Named widgets are listed by name, so the
    // check also fixes the names that carry the meal and the row.
    std::vector<std::string> kinds;
    for (Gtk::Widget* child : row->get_children())
        kinds.push_back(dynamic_cast<Gtk::Label*>(child)             ? "label"
                        : child->get_name().find("gtkmm") == 0 ? "box"
                                                                : child->get_name());
    EXPECT_EQ(kinds, (std::vector<std::string>{"label", "mass_box_0_2", "label", "box", "label",
                                               "box", "label", "box", "label", "box",
                                               "label", "box", "label", "box_button_trash_2"}));
    // The name holds the meal and the grid row: meal 0, row 2, which is the second product.
    auto* spin = dynamic_cast<Gtk::SpinButton*>(find_by_name(*row, "spinbutton_0_2"));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->get_value_as_int(), 100);
    EXPECT_NE(s().grid_dish[0].get_child_at(0, 3), nullptr);  // its separator

    // The same product twice in one meal is refused.
    pick("Masło");
    add();
    EXPECT_EQ(meal(0).size(), 3u);

    // Empties the captured output, so that the search below finds only what Undo prints.
    out.str("");
    s().button1.clicked();
    pump();
    // Undo removes the product added last, Masło, from both files and from the page.
    EXPECT_EQ(meal(0).size(), 2u);
    EXPECT_EQ(meal(0, "pk1"), meal(0));
    EXPECT_EQ(s().label_data_status.get_text(), "Usunięto: Masło");
    EXPECT_NE(out.str().find("Delete : Masło\n"), std::string::npos);
    EXPECT_EQ(shown_lines(0).size(), 2u);
}

TEST_F(WorkScreenTest, PageSwitchAndBackRedrawsEachMealFromItsFile)
{
    start();
    new_plan();
    pick("Banan");
    add();
    s().notebook.set_current_page(2);
    pump();
    EXPECT_EQ(w().page_notebook, 2);
    pick("Chleb żytni");
    add();
    pick("Jabłko");
    add();
    // Both products went to meal 2, the page open when they were added; Banan stays in meal 0.
    EXPECT_EQ(shown_lines(2).size(), 2u);
    s().notebook.set_current_page(0);
    pump();
    EXPECT_EQ(shown_lines(0),
              (std::vector<std::string>{
                  "Banan|Gram: 100|Kcal: 89.0|Białko: 1.1|Tłuszcz: 0.3|Węgl-any: 22.8|Błonnik: 2.6"}));
    // Undo acts on the open meal only.
    s().button1.clicked();
    pump();
    EXPECT_EQ(meal(0), MealMap{});
    EXPECT_EQ(meal(2).size(), 2u);
    EXPECT_TRUE(shown_lines(0).empty());
}

TEST_F(WorkScreenTest, TheFortySixthProductIsRefused)
{
    std::string table;
    // One product more than a meal takes. The names differ, so none is refused as a duplicate.
    for (int i = 0; i < 46; ++i)
        table += "P" + std::to_string(i) + ";100;1;1;1;1\n";
    start(table);
    new_plan();
    for (int i = 0; i < 46; ++i) {
        pick("P" + std::to_string(i));
        add();
    }
    MealMap map = meal(0);
    ASSERT_EQ(map.size(), 45u);
    // The 45th product has position 44 and therefore line number 2 × 44 = 88. P45 must have left
    // no trace in the file.
    EXPECT_EQ(map.back().second, "88;P44;100;100.0;1.0;1.0;1.0;1.0");
    EXPECT_EQ(shown_lines(0).size(), 45u);
    // Taking P44 out leaves 44 products, which makes room for one more.
    s().button1.clicked();
    pump();
    add();  // P45 is still pending
    EXPECT_EQ(meal(0).back().first, "P45");
}

TEST_F(WorkScreenTest, NewClearsOnlyTheCurrentClientsPlan)
{
    start();
    new_plan();
    pick("Jabłko");
    add();
    // A second client's folder beside the current one, under the same tempdir. Only the existence
    // of its file matters, not the content.
    const std::string other = w().tempdir + "/Inny";
    file_io::make_folders(other);
    file_io::write_file_atomically(other + "/saved_dictionary_0.pk2", "{}");
    new_plan();
    // The folder has to exist again after New, since later adds write into it, but without the old
    // meal file.
    EXPECT_TRUE(file_io::is_folder(folder()));
    EXPECT_FALSE(file_io::is_regular_file(folder() + "/saved_dictionary_0.pk2"));
    EXPECT_TRUE(file_io::is_regular_file(other + "/saved_dictionary_0.pk2"));
    EXPECT_TRUE(shown_lines(0).empty());
    // Still five rows: a second New must not append the products to those already listed.
    EXPECT_EQ(list_names().size(), 5u);
}

// What an assistive technology reads of the meal tabs: each tab's name.
std::vector<std::string> tab_names(Gtk::Notebook& notebook)
{
    std::vector<std::string> names;
    // This object belongs to the widget and is not released here, unlike the children below, which
    // are returned with a reference of their own.
    AtkObject* tabs = gtk_widget_get_accessible(GTK_WIDGET(notebook.gobj()));
    for (int i = 0; i < atk_object_get_n_accessible_children(tabs); ++i) {
        AtkObject* tab = atk_object_ref_accessible_child(tabs, i);
        const char* name = atk_object_get_name(tab);
        // An unnamed tab gives a null pointer, which must not reach the string constructor.
        names.emplace_back(name ? name : "<none>");
        g_object_unref(tab);
    }
    return names;
}

// As the accessibility bridge does, reads a tab that reports a change, or that a change
// names: its name and its states.
gboolean read_changed_tab(GSignalInvocationHint* hint, guint n_values, const GValue* values, gpointer)
{
    // The first value is the object that emitted the signal. "children-changed" then carries an
    // index and the child, so the child is values[2], and the count is checked before it is read.
    std::vector<gpointer> named{g_value_get_object(&values[0])};
    if (std::string(g_signal_name(hint->signal_id)) == "children-changed" && n_values > 2)
        named.push_back(g_value_get_pointer(&values[2]));
    for (gpointer object : named) {
        // The type check comes first because it also turns away null, which the role query must
        // not get.
        if (!ATK_IS_OBJECT(object) || atk_object_get_role(ATK_OBJECT(object)) != ATK_ROLE_PAGE_TAB)
            continue;
        // The name is dropped on purpose: asking for it is the point, since it makes the tab look
        // up its label, possibly while the page is being taken down.
        atk_object_get_name(ATK_OBJECT(object));
        g_object_unref(atk_object_ref_state_set(ATK_OBJECT(object)));
    }
    // An emission hook stays installed only while it returns TRUE; with FALSE it would see one
    // event and no more.
    return TRUE;
}

TEST_F(WorkScreenTest, TabsReadByAssistiveTechnologyLeaveQuietlyOnNewAndAtTheEnd)
{
    start();
    new_plan();
    const std::vector<std::string> meals{"Śniadanie", "Śniadanie 2", "Obiad", "Podwieczorek",
                                         "Kolacja"};
    // Accessible objects are created on demand, so this first reading also makes sure the tabs
    // have them before the listeners are added.
    EXPECT_EQ(tab_names(s().notebook), meals);
    std::vector<guint> listeners;
    for (const char* event : {"Atk:AtkObject:property-change", "Atk:AtkObject:state-change",
                              "Atk:AtkObject:children-changed"})
        listeners.push_back(atk_add_global_event_listener(read_changed_tab, event));
    // An id of 0 means the listener was not installed, and the test would then pass without
    // reading anything.
    ASSERT_NE(listeners.front(), 0u);

    new_plan();
    EXPECT_EQ(tab_names(s().notebook), meals);
    // Closes the window here rather than in TearDown(), so that its end happens with the listeners
    // still attached.
    window_.reset();
    pump();
    // The listeners are global to the process and would otherwise go on running in later tests.
    for (guint id : listeners)
        atk_remove_global_event_listener(id);
    // The streamed part is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(gtk_complaints().empty()) << gtk_complaints().size() << " times: " << gtk_complaints().front();
}

// Every New with a stored client draws the target row again; its colours stay
// one provider on the screen, and its cells are still coloured by them.
TEST_F(WorkScreenTest, RepeatedNewKeepsOneProviderForTheTargetColours)
{
    write_clients(R"({"Anna": {"name": "Anna", "kcal": 2000.0}})");
    start();
    new_plan();
    w().client_selector.combo().set_active(1);
    std::size_t providers = 0;
    // The first round uses the plan already open and takes the provider count once the target row
    // is drawn; the four rounds after it start with New. The client is chosen only once, so a
    // visible target row in each round also shows that the choice survives New.
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            new_plan();
        pick("Jabłko");
        add();
        ASSERT_TRUE(s().grid_exp.grid.get_visible());
        if (i == 0)
            providers = screen_provider_count();
    }
    EXPECT_EQ(screen_provider_count(), providers);

    // Meal 0 holds 100 g of Jabłko with 52 kcal. With 1848 kcal in meal 1 the day comes to 1900,
    // which is 95.0 % of the client's 2000, so the percentage has to cover the whole day and not
    // just the open meal.
    file_io::write_file_atomically(folder() + "/saved_dictionary_1.pk2",
                                   R"({"Jabłko": "0;Jabłko;100;1848.0;0.3;0.2;13.8;2.4"})");
    s().notebook.set_current_page(1);
    pump();
    Gtk::Label& energy = s().grid_exp.labels[2];
    EXPECT_EQ(energy.get_text(), "Kcal :    95.0   %");
    GdkRGBA* colour = nullptr;
    // Returns a newly allocated colour that is freed below; the closing nullptr ends the property
    // list.
    gtk_style_context_get(energy.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                          "background-color", &colour, nullptr);
    ASSERT_NE(colour, nullptr);
    gchar* shown = gdk_rgba_to_string(colour);
    EXPECT_EQ(std::string(shown), "rgb(0,255,4)");
    g_free(shown);
    gdk_rgba_free(colour);
}

TEST_F(WorkScreenTest, SortTogglesPrintTheirChangesAndKeepOneOn)
{
    start();
    new_plan();
    out.str("");
    // Values sort from high to low: 717, 356, 259, 89, 52.
    s().sort_buttons[1].set_active(true);  // Kcal
    EXPECT_EQ(list_names(), (std::vector<std::string>{"Masło", "Ser <twardy> & co", "Chleb żytni",
                                                      "Banan", "Jabłko"}));
    s().sort_buttons[2].set_active(true);  // Białko
    EXPECT_FALSE(s().sort_buttons[1].get_active());
    EXPECT_EQ(list_names().front(), "Ser <twardy> & co");
    // With this toggle off the list returns to table order, where Jabłko is first.
    s().sort_buttons[2].set_active(false);
    EXPECT_EQ(list_names().front(), "Jabłko");
    // The printed number is the index plus one. When one toggle replaces another, the old one must
    // report off before the new one reports on.
    EXPECT_EQ(out.str(), "Button 2 was turned on\nButton 2 was turned off\nButton 3 was turned on\n"
                         "Button 3 was turned off\n");
    s().sort_buttons[0].set_active(true);  // A-Z, by code point
    EXPECT_EQ(list_names(), (std::vector<std::string>{"Banan", "Chleb żytni", "Jabłko", "Masło",
                                                      "Ser <twardy> & co"}));
}

// A clicked row stays selected until the list is filled again; then no row
// is, whichever order comes, and the pending product stays.
TEST_F(WorkScreenTest, ARefillOfTheListLeavesNoRowSelected)
{
    start();
    new_plan();
    // Each round ends in table order, so that row 1 is Chleb żytni again when the next one begins.
    for (int toggle : {1, 0}) {
        SCOPED_TRACE(toggle);
        Gtk::ListBoxRow* row = s().listbox.get_row_at_index(1);  // Chleb żytni in table order
        ASSERT_NE(row, nullptr);
        s().listbox.select_row(*row);
        // select_row() selects without activating, so the signal that a click would bring is sent
        // separately. It is what makes the product pending.
        g_signal_emit_by_name(s().listbox.gobj(), "row-activated", row->gobj());
        pump();
        ASSERT_EQ(s().listbox.get_selected_row(), row);
        // Checked first, because the next line dereferences it.
        ASSERT_TRUE(w().temporary_produkt_name);
        EXPECT_EQ(*w().temporary_produkt_name, "Chleb żytni");

        s().sort_buttons[toggle].set_active(true);
        pump();
        EXPECT_EQ(s().listbox.get_selected_row(), nullptr);
        s().sort_buttons[toggle].set_active(false);  // back to table order
        pump();
        EXPECT_EQ(s().listbox.get_selected_row(), nullptr);
        EXPECT_EQ(*w().temporary_produkt_name, "Chleb żytni");
    }
}

TEST_F(WorkScreenTest, AForeignMealFileIsDrawnByPositionAsFarAsTheGridGoes)
{
    start();
    new_plan();
    // Line numbers that are not 2 × position, and more records than the grid has rows for.
    std::string json = "{";
    // 53 records, P0 to P52, numbered from 200 to 304. If the stored numbers were used as grid
    // rows, no line would be where shown_lines() looks.
    for (int i = 0; i < 53; ++i)
        json += (i ? "," : "") + std::string("\"P") + std::to_string(i) + "\": \"" +
                std::to_string(2 * i + 200) + ";P" + std::to_string(i) + ";10;1.0;1.0;1.0;1.0;1.0\"";
    json += "}";
    file_io::write_file_atomically(folder() + "/saved_dictionary_1.pk2", json);
    s().notebook.set_current_page(1);
    pump();
    auto lines = shown_lines(1);
    // shown_lines() reads the even rows 0 to 100, which are 51 places, so P50 in row 100 is the
    // last line.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.front().substr(0, 3), "P0|");
    EXPECT_EQ(lines.back().substr(0, 4), "P50|");
    // The last line still has its separator below it, in row 101.
    EXPECT_NE(s().grid_dish[1].get_child_at(0, 101), nullptr);
}

// At the widest values a line can hold, every value label is wider than its
// text, so a gap stays before the next cell, in a short and a long language.
TEST_F(WorkScreenTest, WideValuesKeepAGapAfterEveryCell)
{
    for (const char* lang : {"Polish", "Deutsch"}) {
        SCOPED_TRACE(lang);
        // start_in() closes the previous window before start() replaces the ConfigStore that
        // window was built on.
        start_in(lang);
        new_plan();
        file_io::write_file_atomically(
            folder() + "/saved_dictionary_1.pk2",
            R"({"Szeroki": "0;Szeroki;9999;9999.9;100.0;100.0;100.0;100.0"})");
        s().notebook.set_current_page(1);
        pump();
        auto* row = static_cast<Gtk::Box*>(s().grid_dish[1].get_child_at(0, 0));
        ASSERT_NE(row, nullptr);
        std::vector<Gtk::Label*> labels;
        for (Gtk::Widget* child : row->get_children())
            if (auto* label = dynamic_cast<Gtk::Label*>(child))
                labels.push_back(label);
        ASSERT_EQ(labels.size(), 7u);
        ASSERT_TRUE(settle(w()));
        // Starts after the name, which may be cut short; only the six value labels must keep at
        // least 6 pixels beyond their text.
        for (std::size_t i = 1; i < labels.size(); ++i) {
            int text_width = 0, text_height = 0;
            labels[i]->get_layout()->get_pixel_size(text_width, text_height);
            EXPECT_GE(labels[i]->get_allocated_width() - text_width, 6) << labels[i]->get_text();
        }
        window_.reset();
    }
}

// Whether every label of the row shows its whole text.
bool row_shows_whole_texts(TotalRow& row)
{
    // Both conditions are needed. A shortened layout measures its shortened text, so the width
    // comparison alone would accept a label that ends in an ellipsis.
    for (Gtk::Label& label : row.labels) {
        int text_width = 0, text_height = 0;
        label.get_layout()->get_pixel_size(text_width, text_height);
        if (label.get_allocated_width() < text_width || label.get_layout()->is_ellipsized())
            return false;
    }
    return true;
}

// With a stored client and wide values in every cell, the work screen needs no
// more than the window's width in any language, and the three rows of sums
// show every text whole, each column at one width in all three.
TEST_F(WorkScreenTest, AStoredClientsFullDayFitsTheWindowInEveryLanguage)
{
    write_clients(R"({"Anna Kowalska": {"name": "Anna Kowalska", "kcal": 9000.0}})");
    for (const dictionary::DisplayLanguage& language : dictionary::display_languages()) {
        SCOPED_TRACE(std::string(language.name));
        start_in(std::string(language.name));
        new_plan();
        w().client_selector.combo().set_active(1);
        pump();
        show_meal(1, {{"Szeroki", "0;Szeroki;9999;9999.9;999.9;999.9;999.9;999.9"}});
        // 999.9 g of fibre against 25 g; 999.9 g of protein against 9000 kcal × 15 % / 4 = 337.5 g.
        ASSERT_EQ(total_row_text(s().grid_exp).substr(0, 16), " Anna Kowalska |");
        // Percentages stop at 999.9: 999.9 / 25 is 3999.6 % and is expected as 999.9, while
        // protein at 999.9 / 337.5 is 296.3 % and is shown as it is.
        EXPECT_NE(s().grid_exp.labels[6].get_text().raw().find(" 999.9 "), std::string::npos);
        EXPECT_NE(s().grid_exp.labels[3].get_text().raw().find(" 296.3 "), std::string::npos);

        ASSERT_TRUE(settle(w()));
        // A window that had grown with its content would make the width check below meaningless.
        EXPECT_EQ(w().get_width(), 1600);
        int minimum = 0, natural = 0;
        w().grid.get_preferred_width(minimum, natural);
        // The minimum is what the grid cannot go below; anything over the allocated width would
        // have to be scrolled sideways.
        EXPECT_LE(minimum, w().scrolledwindow_outer.get_allocated_width());
        for (TotalRow* row : {&s().grid_total, &s().grid_tt, &s().grid_exp})
            EXPECT_TRUE(row_shows_whole_texts(*row)) << total_row_text(*row);
        // Equal widths column by column keep the figures of the three separate grids under one
        // another.
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_TRUE(s().grid_total.labels[i].get_allocated_width() ==
                            s().grid_tt.labels[i].get_allocated_width() &&
                        s().grid_tt.labels[i].get_allocated_width() ==
                            s().grid_exp.labels[i].get_allocated_width())
                << "column " << i;
    }
}

// A client's name longer than its cell ends in an ellipsis instead of widening the screen.
TEST_F(WorkScreenTest, ALongClientNameDoesNotWidenTheScreen)
{
    const std::string name = "Anna Maria Kowalska-Wiśniewska z Poznania";
    write_clients(R"({")" + name + R"(": {"name": ")" + name + R"(", "kcal": 2000.0}})");
    start_in("Polish");
    new_plan();
    w().client_selector.combo().set_active(1);
    pump();
    show_meal(1, {{"Jabłko", "0;Jabłko;100;52.0;0.3;0.2;13.8;2.4"}});
    // The label still holds the full name; only its drawing is cut. Both size() and substr() count
    // bytes here, so the two-byte ś does no harm, and the 2 stands for the spaces around the name.
    ASSERT_EQ(total_row_text(s().grid_exp).substr(0, name.size() + 2), " " + name + " ");
    ASSERT_TRUE(settle(w()));
    int minimum = 0, natural = 0;
    w().grid.get_preferred_width(minimum, natural);
    EXPECT_LE(minimum, w().scrolledwindow_outer.get_allocated_width());
    EXPECT_TRUE(s().grid_exp.labels[0].get_layout()->is_ellipsized());
}

// The widest names of up to 34 characters in the nine product tables, each
// in its own language; whether the line leaves it room at the default width.
struct LongName {
    const char* language;
    const char* name;
    // False only means that nothing is asserted about the name at 1600; at 1920 it must be whole
    // in every language.
    bool whole_at_1600;
} kLongNames[] = {
    {"Polish", "Makaron pełnoziarnisty gotowany", true},
    {"English (US)", "Unsweetened shredded coconut", true},
    {"English (UK)", "Chocolate hazelnut spread", true},
    {"Deutsch", "Cookies mit Schokostückchen", true},
    {"Italiano", "Sovracoscia di pollo senza pelle", true},
    {"Español", "Galletas con pepitas de chocolate", true},
    // These languages' value cells leave less room than their widest names need.
    {"Français", "Haut de cuisse de poulet sans peau", false},
    {"Português (Brasil)", "Cookies com gotas de chocolate", false},
    {"Українська", "Сир кисломолочний напівжирний", false},
};

// A long name shows whole once its line has room for it, beside the value
// cells with their gaps; every line's name takes the same width, and no line
// is wider than its page.
TEST_F(WorkScreenTest, LongProductNamesShowWholeWhereTheLineHasRoom)
{
    for (const LongName& entry : kLongNames)
        for (int width : {1600, 1920}) {
            SCOPED_TRACE(std::string(entry.language) + " " + std::to_string(width));
            start_in(entry.language, kTable, width);
            new_plan();
            const std::string wide = std::string("0;") + entry.name + ";9999;9999.9;100.0;100.0;100.0;100.0";
            // The short second line is there for comparison: its name cell must be as wide as that
            // of the long name.
            show_meal(1, {{entry.name, wide}, {"Jabłko", "2;Jabłko;100;52.0;0.3;0.2;13.8;2.4"}});
            std::vector<std::vector<Gtk::Label*>> lines;
            // Lines are in the even rows, with separators between them.
            for (int n : {0, 2}) {
                auto* row = static_cast<Gtk::Box*>(s().grid_dish[1].get_child_at(0, n));
                ASSERT_NE(row, nullptr);
                lines.push_back(find_all<Gtk::Label>(*row));
                ASSERT_EQ(lines.back().size(), 7u);
            }
            Gtk::Label& name = *lines[0][0];
            ASSERT_TRUE(settle(w()));
            if (width == 1920 || entry.whole_at_1600)
                EXPECT_FALSE(name.get_layout()->is_ellipsized());
            EXPECT_EQ(lines[1][0]->get_allocated_width(), name.get_allocated_width());
            // The lines' grid may not be wider than the scrolled area that holds it, or the page
            // would need sideways scrolling.
            EXPECT_LE(s().grid_dish[1].get_allocated_width(),
                      s().scrolled_dish[1].get_allocated_width());
            for (std::size_t i = 1; i < 7; ++i) {
                int text_width = 0, text_height = 0;
                lines[0][i]->get_layout()->get_pixel_size(text_width, text_height);
                EXPECT_GE(lines[0][i]->get_allocated_width() - text_width, 6) << lines[0][i]->get_text();
            }
        }
}

TEST_F(WorkScreenTest, AStoredMassTheSpinButtonCannotHoldIsRescaledToWhatItShows)
{
    start();
    new_plan();
    // The stored mass is 33.3, but the line's spin button shows whole grams. The pk1 file written
    // next has the same product at 100 g.
    file_io::write_file_atomically(folder() + "/saved_dictionary_3.pk2",
                                   R"({"Jabłko": "0;Jabłko;33.3;17.3;0.1;0.1;4.6;0.8"})");
    file_io::write_file_atomically(folder() + "/saved_dictionary_3.pk1",
                                   R"({"Jabłko": "0;Jabłko;100;52.0;0.3;0.2;13.8;2.4"})");
    s().notebook.set_current_page(3);
    // The new values come from those for 100 g: 52.0 × 0.33 = 17.16, so 17.2. Rescaling the stored
    // 17.3 by 33 / 33.3 would give 17.1. The file may be rewritten some time after the page
    // switch, so the test waits for it instead of reading once.
    EXPECT_TRUE(pump_until([&] { return meal(3)[0].second == "0;Jabłko;33;17.2;0.1;0.1;4.6;0.8"; }));
    EXPECT_TRUE(pump_until([&] { return shown_lines(3)[0].find("Gram: 33|") != std::string::npos; }));
}

}  // namespace

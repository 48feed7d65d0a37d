// The meal notebook, Add and Undo, and the redraws of a meal page.
#include <ostream>

#include "Main/Files/text_format.h"

#include "varnolo.h"
#include "varnolo_screen.h"

// Builds the meal notebook with its Add and Undo buttons and keeps the open page in step with the
// meal's file. Page switches, adds and undos first commit pending masses, then reach the files
// through open_meal_paths, which gives nothing until a page switch has set page_notebook. Redraws
// read the meal file into dishes2, draw from it, set the spin buttons and end in refresh_totals:
// prepare_entry does the whole page, prepare_entry2 a single line.
std::optional<MealPaths> ListBoxWindow::open_meal_paths() const
{
    if (!page_notebook)
        return std::nullopt;
    return meal_paths(tempdir, client, *page_notebook);
}

bool ListBoxWindow::load_dict_dishes2()
{
    // A redraw shows no mass older than one the user has set.
    apply_mass_changes();
    auto paths = open_meal_paths();
    if (!paths)
        return false;
    auto map = read_meal_map(paths->meal_file);
    if (!map)
        return false;
    // Replaced only after a successful read: on false, dishes2 still holds what it held before. A
    // true result also means that page_notebook is set, which the redraws rely on when they
    // dereference it unchecked.
    dishes2 = std::move(*map);
    return true;
}

void ListBoxWindow::refresh_totals()
{
    total_print();
    total_total_print();
    create_total_print_label();
    create_total_total_print_label();
    create_expectancy_print_label();
}

bool ListBoxWindow::create_buttons()
{
    WorkScreen& s = *screen;
    auto setup = [this](Gtk::Button& button, Gtk::Image& image, const char* key, const char* icon) {
        button.set_label(program[key]);
        image.set(relative_path(icon));
        button.set_image(image);
        button.set_always_show_image(true);
        button.set_size_request(80, -1);
        button.set_border_width(2);
    };
    setup(s.button1, s.undo_image, "Cofnij Produkt", "Main/Widget/Icons/undo.png");
    setup(s.button3, s.add_image, "Dodaj Produkt", "Main/Widget/Icons/accept.png");
    s.button1.signal_clicked().connect(sigc::mem_fun(*this, &ListBoxWindow::clicked_button_undo));
    s.button3.signal_clicked().connect(sigc::mem_fun(*this, &ListBoxWindow::clicked_button_add));
    s.h_box_button.set_homogeneous(true);
    s.h_box_button.pack_start(s.button1, Gtk::PACK_SHRINK, 2);
    s.h_box_button.pack_end(s.button3, Gtk::PACK_SHRINK, 0);
    s.v_box_button.set_homogeneous(true);
    s.v_box_button.pack_start(s.h_box_button, Gtk::PACK_SHRINK, 2);
    grid.attach(s.v_box_button, 1, 3, 3, 1);
    s.v_box_button.show_all();
    return true;
}

bool ListBoxWindow::create_notebook()
{
    WorkScreen& s = *screen;
    // Connected before any page exists, because GTK selects the first page as it is appended: that
    // switch runs on_page_switch and sets page_notebook to 0. The connection is kept so that the
    // screen's destructor can cut it.
    s.page_switch =
        s.notebook.signal_switch_page().connect(sigc::mem_fun(*this, &ListBoxWindow::on_page_switch));
    for (int m = 0; m < kMeals; ++m) {
        s.scrolled_dish[m].set_hexpand(true);
        s.scrolled_dish[m].set_vexpand(true);
        s.scrolled_dish[m].set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
        s.tab_labels[m].set_text(program[kMealKeys[m]]);
        s.tab_labels[m].set_width_chars(12);
        s.notebook.append_page(s.scrolled_dish[m], s.tab_labels[m]);
        s.grid_dish[m].set_name("grid_dish" + format_whole(m));
        s.grid_dish[m].set_border_width(8);
        s.scrolled_dish[m].add(s.grid_dish[m]);
    }
    s.box_notebook.set_homogeneous(true);
    s.box_notebook.pack_start(s.notebook, Gtk::PACK_EXPAND_WIDGET, 0);
    // The button row takes grid row 3 and the notebook rows 4 to 38, so together they are as tall
    // as the product list's frame, which spans 36 rows from row 3. Change one height and the other
    // must follow.
    grid.attach(s.box_notebook, 1, 4, 3, 35);
    return true;
}

void ListBoxWindow::on_page_switch(Gtk::Widget*, guint page_num)
{
    // Masses set on the page being left are committed while page_notebook still names that page.
    commit_masses();
    page_notebook = static_cast<int>(page_num);
    dishes.clear();
    dishes2.clear();
    remove_total_rows();
    prepare_entry();
    // Must follow prepare_entry, which clears the page's stale mark only when the meal file could
    // be read. A mark still set here means the page was not redrawn.
    flush_stale_page();
    if (auto paths = open_meal_paths()) {
        // A meal without a readable file gets no rows of sums from prepare_entry. If the nominal
        // copy has entries, these two rows are built all the same.
        auto nominal = read_meal_map(paths->nominal_copy);
        if (nominal && !nominal->empty()) {
            create_total_total_print_label();
            create_expectancy_print_label();
        }
    }
    counter = 1;
}

void ListBoxWindow::clicked_button_add()
{
    commit_masses();
    screen->entry.set_text("");
    screen->entry.set_placeholder_text(program["search data"]);
    auto paths = open_meal_paths();
    if (!paths)
        return;
    AddResult result =
        add_to_meal(*paths, dishes, temporary_produkt_name, temporary_compontent, total_button);
    // Without a line number, prepare_entry2 draws the last record of the file, which is where the
    // new product is expected. On any other outcome the page stays as it is.
    if (result.outcome == AddOutcome::Added)
        prepare_entry2(std::nullopt);
}

void ListBoxWindow::clicked_button_undo()
{
    // Committed before the removal, so that no pending mass is left to be written for a line that
    // Undo has just taken away.
    commit_masses();
    remove_total_rows();
    auto paths = open_meal_paths();
    if (!paths)
        return;
    UndoResult result = undo_last(*paths);
    switch (result.outcome) {
    case UndoOutcome::NoMealFile:
        return;
    case UndoOutcome::WriteFailed:
        // The screen shows what is on disk.
        if (result.meal_file_written)
            prepare_entry();
        return;
    case UndoOutcome::Removed:
        // A Removed result must carry removed_name, which is read here without a test. Emptied
        // posts no message and goes straight to the redraw.
        post_status(status_program["Usunięto"] + ": " + *result.removed_name);
        out() << "Delete : " << *result.removed_name << '\n' << std::flush;
        break;
    case UndoOutcome::Emptied:
        break;
    }
    prepare_entry();
}

void ListBoxWindow::prepare_entry()
{
    if (!load_dict_dishes2())
        return;
    start_timer();
    screen->stale[*page_notebook] = false;
    const int meal = *page_notebook;
    const std::size_t drawn = drawable_count(dishes2);
    for (std::size_t i = 0; i < drawn; ++i) {
        if (auto record = parse_meal_record(dishes2[i].second))
            touch_entry_element(line_number_of(i), *record);
        else
            detach_line(meal, line_number_of(i));
    }
    // Lines the meal no longer has leave the page.
    for (std::size_t i = drawn; i < kDrawableLines; ++i)
        detach_line(meal, line_number_of(i));
    // Needs the lines drawn first, since it skips a record that has no MealLine yet.
    set_value_to_spinbutton2();
    refresh_totals();
}

void ListBoxWindow::prepare_entry2(std::optional<int> line_source)
{
    if (!load_dict_dishes2())
        return;
    std::size_t position = 0;
    if (line_source) {
        // Line numbers are even, two per record: 4 means position 2, while 5 is refused. With only
        // two records, 4 is refused as well, by the size test below.
        if (*line_source < 0 || *line_source % 2 != 0)
            return;
        position = static_cast<std::size_t>(*line_source / 2);
        if (position >= dishes2.size())
            return;
    } else {
        if (dishes2.empty())
            return;
        position = dishes2.size() - 1;
    }
    // A record beyond the drawable lines gets no widgets, yet the sums below are still refreshed.
    if (position < kDrawableLines) {
        if (auto record = parse_meal_record(dishes2[position].second))
            touch_entry_element(line_number_of(position), *record);
    }
    set_value_to_spinbutton2();
    refresh_totals();
}

void ListBoxWindow::set_value_to_spinbutton2()
{
    if (!load_dict_dishes2())
        return;
    const int meal = *page_notebook;
    for (std::size_t i = 0; i < drawable_count(dishes2); ++i) {
        MealLine* line = screen->lines[meal][i].get();
        auto record = parse_meal_record(dishes2[i].second);
        if (!line || !record)
            continue;
        std::optional<double> mass = parse_decimal(record->mass);
        if (!mass)
            continue;
        // A spin button that holds its line's mass is left as it is: setting it again
        // rewrites its text, and with it a mass being typed there and not yet taken.
        if (line->spinbutton.get_value() != *mass) {
            // Showing the file's own mass changes nothing.
            showing_masses_ = true;
            // The spin button signals its change before set_value returns, so the flag has to be
            // up only around this call.
            line->spinbutton.set_value(*mass);
            showing_masses_ = false;
        }
        // A stored mass that the spin button cannot hold becomes the mass it
        // holds, as the change of a fresh spin button, set from 0, would make it.
        const int whole = line->spinbutton.get_value_as_int();
        // Within the button's range, a stored 12.6 reads as 13 and 13 is queued, while a stored 12
        // queues nothing. The file is not written here, and a button standing at 0 never queues a
        // change.
        if (line->spinbutton.get_value() != 0 && whole != *mass)
            queue_mass_change(meal, line_number_of(i), whole);
    }
}

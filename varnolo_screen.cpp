// The work screen: its layout, New, and the status line.
#include "varnolo_screen.h"

#include <ostream>

#include "Main/ExternalFile/file_io.h"
#include "varnolo.h"

// Builds and tears down the work screen, the set of widgets that New replaces as a whole.
// create_new_dish removes the client's working folder, drops the old screen and has
// create_new_screen build the next one from the product table. Window members tied to the old
// screen, label_data_status and page_notebook, are cleared along the way. Without a readable table
// there is no screen, so code that may run then tests the pointer first. Status messages go to the
// current screen's label and are dropped when there is none.
ListBoxRowWithData::ListBoxRowWithData(const std::string& name) : data_(name), label_(name)
{
    label_.set_xalign(0);
    add(label_);
}

void ListBoxRowWithData::set_data(const std::string& name)
{
    // An unchanged name leaves the label alone, which spares GTK a new layout of the row.
    if (name == data_)
        return;
    data_ = name;
    label_.set_text(name);
}

WorkScreen::~WorkScreen()
{
    // The pages and their tab labels leave the notebook before either is
    // destroyed, and no page switch runs on a screen that is going away.
    page_switch.disconnect();
    rows_sync.disconnect();
    // A page's accessible learns of its removal only once the page has left the notebook,
    // and tells the accessibility bridge while it still asks the notebook for its tab label,
    // which GTK then refuses loudly. With the tabs hidden it asks for no label.
    notebook.set_show_tabs(false);
    // Page -1 is the last one, so the count falls with each pass until the notebook is empty.
    while (notebook.get_n_pages() > 0)
        notebook.remove_page(-1);
}

// Rules added here are never taken off again, and the set of installed ones belongs to the window,
// not to a screen. A rule that has to change later, such as the status strip's colour, goes
// through set_status_colour instead.
void ListBoxWindow::add_style(const std::string& css)
{
    // Every New builds the screen again; a rule installed twice only slows each restyle.
    if (!installed_styles_.insert(css).second)
        return;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void ListBoxWindow::create_new_dish(Gtk::Widget*)
{
    // Pending masses are settled before the folder goes, so none is left over to be written into
    // the new plan.
    commit_masses();
    if (auto folder = working_folder_path(tempdir, client))
        file_io::remove_tree(*folder);
    dishes.clear();
    dishes2.clear();
    if (vbox_name_program && vbox_name_program->get_parent())
        grid.remove(*vbox_name_program);
    // The old screen's widgets leave the grid as they are destroyed.
    label_data_status = nullptr;
    // label_data_status pointed into this screen, so it had to be null before this line;
    // post_status tests it before use.
    screen.reset();
    // Until the new notebook selects its first page, open_meal_paths finds no meal and redraws do
    // nothing.
    page_notebook.reset();
    create_new_screen();
}

bool ListBoxWindow::create_new_screen()
{
    // An unreadable table leaves screen null and still returns true, so the result says nothing
    // about success. Callers look at screen itself, as widget_broker_open does.
    std::optional<std::string> table = read_product_table(path_to_product);
    if (!table)
        return true;
    screen = std::make_unique<WorkScreen>();
    WorkScreen& s = *screen;

    // Product list in table order.
    s.box_outer.set_homogeneous(true);
    fill_list(table_order_names(*table));
    s.listbox.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        if (auto* product = dynamic_cast<ListBoxRowWithData*>(row)) {
            // The name goes into the search entry first, so a click on a row and Enter in the
            // entry continue through the same entry_get_text.
            screen->entry.set_text(product->data());
            entry_get_text();
        }
    });
    s.box_outer.pack_start(s.listbox, Gtk::PACK_EXPAND_WIDGET, 0);

    // Search entry with completion over the product names.
    s.box_entry.set_homogeneous(true);
    Gtk::TreeModelColumnRecord columns;
    Gtk::TreeModelColumn<Glib::ustring> name_column;
    columns.add(name_column);
    s.completion_names = Gtk::ListStore::create(columns);
    for (const std::string& name : completion_entries(*table))
        (*s.completion_names->append())[name_column] = name;
    s.entrycompletion = Gtk::EntryCompletion::create();
    s.entrycompletion->set_model(s.completion_names);
    s.entrycompletion->set_text_column(name_column);
    s.entry.set_completion(s.entrycompletion);
    s.entry.set_hexpand(true);
    s.entry.set_vexpand(false);
    s.entry.set_placeholder_text(program["search data"]);
    s.entry.signal_activate().connect([this] { entry_get_text(); });
    s.entry.set_icon_from_icon_name("system-search-symbolic");
    s.box_entry.pack_start(s.entry, Gtk::PACK_EXPAND_WIDGET, 0);

    // Save.
    s.box_button_save.set_homogeneous(true);
    s.button_save.set_label(program["Zapisz"]);
    s.button_save.signal_clicked().connect([this] { widget_broker_save(&screen->button_save); });
    s.box_button_save.pack_start(s.box_fill, Gtk::PACK_EXPAND_WIDGET, 1);
    s.box_button_save.pack_start(s.button_save, Gtk::PACK_EXPAND_WIDGET, 1);

    // Sort toggles.
    static constexpr struct {
        const char* key;  // nullptr: "A-Z" in every language
        int width;
        const char* icon;
    } kToggles[] = {
        {nullptr, 13, "Main/Widget/Icons/Arrow.png"},    {"Kcal", 15, "Main/Widget/Icons/ArrowUp.png"},
        {"Białko", 10, "Main/Widget/Icons/ArrowUp.png"}, {"Tłuszcz", 10, "Main/Widget/Icons/ArrowUp.png"},
        {"Węgl-any", 10, "Main/Widget/Icons/ArrowUp.png"}, {"Błonnik", 10, "Main/Widget/Icons/ArrowUp.png"},
    };
    // kToggles, kSortKeys and the button arrays run in parallel: a new sort key needs its entry at
    // the same index in each. The first three toggles go to the upper box, the rest to the lower.
    for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
        Glib::ustring label = kToggles[i].key ? program[kToggles[i].key] : "A-Z";
        // Pads short labels with spaces, counted in characters and not bytes: "A-Z" gets 10 to
        // reach 13. The test also guards the unsigned subtraction, which would wrap to a huge
        // count for a label longer than its width.
        if (static_cast<int>(label.size()) < kToggles[i].width)
            label.append(kToggles[i].width - label.size(), ' ');
        Gtk::ToggleButton& toggle = s.sort_buttons[i];
        toggle.set_label(label);
        s.sort_images[i].set(relative_path(kToggles[i].icon));
        toggle.set_image(s.sort_images[i]);
        toggle.set_always_show_image(true);
        toggle.signal_toggled().connect(
            sigc::bind(sigc::mem_fun(*this, &ListBoxWindow::on_button_toggled_sorted), kSortKeys[i]));
        (i < 3 ? s.box_button_sorted1 : s.box_button_sorted2)
            .pack_start(toggle, Gtk::PACK_EXPAND_WIDGET, 2);
    }
    s.box_button_sorted1.set_homogeneous(true);
    s.box_button_sorted2.set_homogeneous(true);

    s.scrolled.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    s.scrolled.add(s.box_outer);
    s.frame.set_border_width(0);
    s.frame.set_vexpand(true);
    s.frame.set_hexpand(false);
    s.frame.add(s.scrolled);

    s.box_separator.pack_start(s.separator_line, Gtk::PACK_EXPAND_WIDGET, 0);

    add_style("#box_separator2 { background-color: #0088e5; }");
    s.box_separator2.set_name("box_separator2");
    s.box_separator2.pack_start(s.blue_bar, Gtk::PACK_EXPAND_WIDGET, 0);

    const std::string theme = config.get("Settings", "theme").value_or("");
    // With any other stored value, or none, the strip keeps the colour it has.
    if (theme == "Light" || theme == "Dark")
        set_status_colour(theme);
    s.box_data_status.set_name("box_data_status");
    s.box_data_status.pack_start(s.label_data_status, Gtk::PACK_SHRINK, 0);
    // Points into the screen just made; create_new_dish clears it before that screen is destroyed.
    label_data_status = &s.label_data_status;

    grid.attach(s.box_button_sorted1, 0, 1, 1, 1);
    grid.attach(s.box_button_sorted2, 0, 2, 1, 1);
    grid.attach(s.frame, 0, 3, 1, 36);
    grid.attach(s.box_entry, 1, 1, 3, 1);
    grid.attach(s.box_separator, 0, 43, 4, 1);
    grid.attach(s.box_button_save, 3, 44, 1, 1);
    grid.attach(s.box_data_status, 0, 45, 4, 2);
    grid.attach(s.box_separator2, 0, 47, 4, 2);
    start_status_print();

    reload_new_screen();
    create_buttons();
    create_combo_client();
    // Appending the first page already runs on_page_switch and with it a redraw, so the status
    // label, the buttons and the client selector exist by then.
    create_notebook();
    show_all();
    return true;
}

void ListBoxWindow::reload_new_screen()
{
    if (!screen)
        return;
    if (screen->box_data_component && screen->box_data_component->get_parent())
        grid.remove(*screen->box_data_component);
    // The label belongs to the screen and outlives the box that holds it, so it is taken out
    // before that box is replaced. On a new screen there is neither a box nor a parent, and both
    // steps are skipped.
    if (auto* parent = screen->label_data_component.get_parent())
        static_cast<Gtk::Container*>(parent)->remove(screen->label_data_component);
    screen->box_data_component = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    screen->box_data_component->set_homogeneous(true);
    grid.attach(*screen->box_data_component, 1, 2, 1, 1);
    // Shown here because a box made after the screen's show_all would otherwise stay hidden.
    screen->box_data_component->show();
}

void ListBoxWindow::post_status(const std::string& message)
{
    if (!label_data_status)
        return;
    label_data_status->set_text(message);
    start_status_print();
}

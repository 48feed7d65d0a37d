// The client selector and the client switch.
#include "Main/ExternalFile/file_io.h"
#include "Main/Widget/combo_fit.h"
#include "varnolo.h"
#include "varnolo_screen.h"

bool ListBoxWindow::create_combo_client()
{
    WorkScreen& s = *screen;
    s.box_combo_client.set_spacing(6);
    s.client_changed = s.client_combo.signal_changed().connect(
        sigc::mem_fun(*this, &ListBoxWindow::on_client_combo_changed));
    fill_client_selector();
    s.box_combo_client.pack_start(s.client_combo, Gtk::PACK_EXPAND_WIDGET, 0);
    grid.attach(s.box_combo_client, 0, 42, 1, 1);
    s.box_combo_client.show_all();
    return true;
}

void ListBoxWindow::rebuild_client_selector()
{
    if (screen)
        fill_client_selector();
}

void ListBoxWindow::fill_client_selector()
{
    WorkScreen& s = *screen;
    // An unreadable store lists the default client alone; the copy read before stays.
    std::optional<ClientsStore> store = read_clients_store(clients_store_path(home_user));
    const bool readable = store.has_value();
    if (store)
        data_client = std::move(store);
    const std::vector<std::string> wanted = selector_names(readable ? &*data_client : nullptr);

    // A combo box keeps a popup item for each row, so only the rows that differ are changed.
    std::vector<std::string> shown;
    for (const auto& row : s.client_combo.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        shown.push_back(text);
    }
    std::size_t head = 0;
    while (head < shown.size() && head < wanted.size() && shown[head] == wanted[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shown.size() - head && tail < wanted.size() - head &&
           shown[shown.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
        ++tail;
    s.client_changed.block();
    if (head == 0 && tail == 0) {
        set_rows_and_fit(s.client_combo, wanted);
    } else {
        for (std::size_t i = shown.size() - tail; i > head; --i)
            s.client_combo.remove_text(static_cast<int>(i - 1));
        for (std::size_t i = head; i < wanted.size() - tail; ++i)
            insert_row(s.client_combo, static_cast<int>(i), wanted[i]);
        if (shown != wanted)
            fit_to_widest_row(s.client_combo);
    }
    s.client_combo.set_active(readable ? client_id.value_or(0) : 0);
    s.client_changed.unblock();
    // As when the selector is built anew, the entry it selects runs the client switch.
    if (s.client_combo.get_active_row_number() >= 0)
        on_client_combo_changed();
}

void ListBoxWindow::on_client_combo_changed()
{
    WorkScreen& s = *screen;
    const int index = s.client_combo.get_active_row_number();
    dishes.clear();
    dishes2.clear();
    const std::string name = index < 0 ? "" : std::string(s.client_combo.get_active_text());
    hide_total_row(s.grid_exp);
    client_id = index;

    // A client without a working folder of its own does not become current,
    // nor does the title speak of it.
    auto folder = working_folder_path(tempdir, name);
    if (index < 0 || !folder)
        return;
    const bool fresh = !file_io::is_folder(*folder);
    if (fresh && !file_io::make_folders(*folder))
        return;
    if (name == kDefaultClientName)
        set_title(default_client_title(program));
    else if (data_client)
        set_title(client_title(name, *data_client, program).value_or(name));
    clear_dish();
    client = name;
    on_client_switch();
    if (fresh)
        s.notebook.set_current_page(0);
    flush_stale_page();
}

bool ListBoxWindow::clear_dish()
{
    remove_total_rows();
    // The pages are cleared lazily: each page's next redraw replaces its lines.
    screen->stale.fill(true);
    return true;
}

void ListBoxWindow::flush_stale_page()
{
    if (!screen || !page_notebook || !screen->stale[*page_notebook])
        return;
    for (int n = 0; n < kLinesPerMeal; ++n)
        detach_line(*page_notebook, 2 * n);
    screen->stale[*page_notebook] = false;
}

bool ListBoxWindow::on_client_switch()
{
    remove_total_rows();
    for (int m = kMeals - 1; m >= 0; --m) {
        auto paths = meal_paths(tempdir, client, m);
        if (!paths || !file_io::is_regular_file(paths->meal_file))
            continue;
        auto map = read_meal_map(paths->meal_file);
        if (!map)
            return true;
        if (!map->empty()) {
            if (page_notebook == m)
                prepare_entry();
            else
                screen->notebook.set_current_page(m);
        }
        break;
    }
    Glib::signal_idle().connect_once(
        sigc::mem_fun(*this, &ListBoxWindow::set_value_to_spinbutton2));
    return true;
}

// The client selector and the client switch.
#include "Main/ExternalFile/file_io.h"
#include "varnolo.h"
#include "varnolo_screen.h"

bool ListBoxWindow::create_combo_client()
{
    WorkScreen& s = *screen;
    s.box_combo_client.set_spacing(6);
    client_selector.pack_into(s.box_combo_client,
                              sigc::mem_fun(*this, &ListBoxWindow::on_client_combo_changed));
    rebuild_client_selector();
    grid.attach(s.box_combo_client, 0, 42, 1, 1);
    s.box_combo_client.show_all();
    return true;
}

void ListBoxWindow::rebuild_client_selector()
{
    if (!screen)
        return;
    // An unreadable store lists the default client alone; the copy read before stays.
    std::optional<ClientsStore> store = read_clients_store(clients_store_path(home_user));
    const bool readable = store.has_value();
    if (store)
        data_client = std::move(store);
    // As when the selector is built anew, the entry it chooses runs the client switch.
    const ClientsStore* listed = readable ? &*data_client : nullptr;
    if (client_selector.fill(listed, readable ? client_id.value_or(0) : 0))
        on_client_combo_changed();
}

void ListBoxWindow::on_client_combo_changed()
{
    // A mass set for the client shown so far is written to that client's plan.
    commit_masses();
    WorkScreen& s = *screen;
    Gtk::ComboBoxText& combo = client_selector.combo();
    const int index = combo.get_active_row_number();
    dishes.clear();
    dishes2.clear();
    const std::string name = index < 0 ? "" : std::string(combo.get_active_text());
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
    apply_mass_changes();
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

// The client selector and the client switch.
#include "Main/ExternalFile/file_io.h"
#include "varnolo.h"
#include "varnolo_screen.h"

bool ListBoxWindow::create_combo_client()
{
    WorkScreen& s = *screen;
    s.box_combo_client.set_spacing(6);
    s.client_combo.signal_changed().connect(
        sigc::mem_fun(*this, &ListBoxWindow::on_client_combo_changed));
    s.client_combo.append("Varnolo");
    s.client_combo.set_active(client_id.value_or(0));
    s.box_combo_client.pack_start(s.client_combo, Gtk::PACK_EXPAND_WIDGET, 0);
    grid.attach(s.box_combo_client, 0, 42, 1, 1);
    s.box_combo_client.show_all();
    return true;
}

void ListBoxWindow::on_client_combo_changed()
{
    WorkScreen& s = *screen;
    const int index = s.client_combo.get_active_row_number();
    const std::string name = s.client_combo.get_active_text();
    dishes.clear();
    dishes2.clear();
    client_id = index;
    auto folder = working_folder_path(tempdir, name);
    if (index < 0 || !folder)
        return;
    clear_dish();
    client = name;
    on_client_switch();
    if (!file_io::is_folder(*folder)) {
        file_io::make_folders(*folder);
        s.notebook.set_current_page(0);
    }
}

bool ListBoxWindow::clear_dish()
{
    remove_total_rows();
    for (int m = 0; m < kMeals; ++m)
        for (int n = 0; n < kLinesPerMeal; ++n)
            detach_line(m, 2 * n);
    return true;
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

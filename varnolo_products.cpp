// The product list with its sort orders, the search and the pending product.
#include <ostream>

#include "Main/Files/text_format.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

// Turns the key's number, counted from 1, into an array index. It must agree with the order of
// kSortKeys, because create_new_screen binds sort_buttons[i] to kSortKeys[i].
std::size_t index_of(SortKey key) { return static_cast<std::size_t>(toggle_user_data(key) - 1); }

}  // namespace

// Rows are reused: a refill relabels the rows it keeps, so only the rows
// that come or go cost widget work. A refill shows fresh rows, so no row
// stays selected: a kept selection would mark another product.
void ListBoxWindow::fill_list(const std::vector<std::string>& names)
{
    WorkScreen& s = *screen;
    // Surplus rows go from the end, each leaving the list box before its owner destroys it. With
    // 10 rows and 7 names, rows 9, 8 and 7 go and rows 0 to 6 are relabelled.
    while (s.rows.size() > names.size()) {
        s.listbox.remove(*s.rows.back());
        s.rows.pop_back();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i < s.rows.size()) {
            s.rows[i]->set_data(names[i]);
            continue;
        }
        s.rows.push_back(std::make_unique<ListBoxRowWithData>(names[i]));
        s.listbox.append(*s.rows.back());
        s.rows.back()->show_all();
    }
    if (s.listbox.get_selected_row())
        s.listbox.unselect_all();
}

// No sort key means table order. If the table cannot be read, the list keeps its present rows.
bool ListBoxWindow::selected_sorted(std::optional<SortKey> kind)
{
    std::optional<std::string> table = read_product_table(path_to_product);
    if (!table)
        return false;
    fill_list(kind ? sorted_names(*table, *kind) : table_order_names(*table));
    return true;
}

void ListBoxWindow::on_button_toggled_sorted(SortKey key)
{
    WorkScreen& s = *screen;
    if (!s.sort_buttons[index_of(key)].get_active()) {
        // Table order returns when no nutrient toggle is left on. A-Z is not counted, so this
        // branch also refills the list when A-Z is pressed while Kcal is on and Kcal gets
        // released.
        bool nutrient_on = false;
        for (SortKey other : kSortKeys)
            nutrient_on |= other != SortKey::AZ && s.sort_buttons[index_of(other)].get_active();
        if (!nutrient_on)
            selected_sorted(std::nullopt);
        out() << toggle_change_line(key, false) << '\n' << std::flush;
        return;
    }
    start_timer();
    // Each set_active(false) runs this handler again for the released toggle, and that nested call
    // may refill the list in table order. The sorted fill must therefore come after this loop.
    for (SortKey other : kSortKeys)
        if (other != key && s.sort_buttons[index_of(other)].get_active())
            s.sort_buttons[index_of(other)].set_active(false);
    std::optional<std::string> table = read_product_table(path_to_product);
    if (!table)
        return;
    std::vector<std::string> names = sorted_names(*table, key);
    counter = 4;
    fill_list(names);
    out() << toggle_change_line(key, true) << '\n' << std::flush;
}

bool ListBoxWindow::entry_get_text()
{
    const std::string search =
        search_text_from_entry(screen->entry.get_text(), program["search data"]);
    std::optional<std::string> table = read_product_table(path_to_product);
    if (!table)
        return true;
    // When nothing matches, the earlier pending product stays, and create_product builds its mass
    // box and preview again.
    if (auto row = find_product_row(*table, search))
        temporary_product = *row;
    create_product();
    return true;
}

bool ListBoxWindow::create_product()
{
    WorkScreen& s = *screen;
    if (s.box_data_component && s.box_data_component->get_parent())
        grid.remove(*s.box_data_component);
    if (s.mass_box)
        s.h_box_button.remove(*s.mass_box);
    if (!temporary_product)
        return true;
    temporary_produkt_name = split_pending_product(*temporary_product).name;

    if (s.mass_box && s.spinbutton)
        s.mass_box->remove(*s.spinbutton);
    // The spin button has been taken out of its box above, so it is destroyed before the box that
    // held it is replaced.
    s.spinbutton.reset();
    s.mass_box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    s.mass_box->set_homogeneous(true);
    // Starts at 0, runs to 9999 in steps of 15 and pages of 20, with no decimals.
    s.spinbutton = std::make_unique<Gtk::SpinButton>(
        Gtk::Adjustment::create(0, 0, 9999, 15, 20, 0), 0, 0);
    s.spinbutton->set_name("spinbutton");
    s.spinbutton->signal_value_changed().connect(
        sigc::mem_fun(*this, &ListBoxWindow::on_value_changed));
    // Must follow the connect: the change from 0 to 100 fires on_value_changed, which fills
    // temporary_compontent for Add and draws the preview. Starting the adjustment at 100 would
    // emit nothing here.
    s.spinbutton->set_value(100);
    s.mass_box->pack_start(*s.spinbutton, Gtk::PACK_SHRINK, 0);
    s.h_box_button.pack_start(*s.mass_box, Gtk::PACK_SHRINK, 0);
    s.h_box_button.reorder_child(*s.mass_box, 1);
    s.mass_box->show_all();
    return true;
}

void ListBoxWindow::on_value_changed()
{
    const int mass = screen->spinbutton->get_value_as_int();
    out() << format_whole(mass) << '\n' << std::flush;
    if (!temporary_product)
        return;
    PendingProduct product = split_pending_product(*temporary_product);
    // Kept for clicked_button_add, which passes it on with temporary_produkt_name, so it has to
    // follow every change of mass.
    temporary_compontent = component_text(mass, product.values);
    print_mod_components(product.name, mass, scaled_values(mass, product.values));
}

bool ListBoxWindow::print_mod_components(const std::string& name, int mass,
                                         const std::array<std::string, 5>& values)
{
    // The name is escaped because a character such as & or < would otherwise break the Pango
    // markup.
    std::string markup = "<big><b>" + Glib::Markup::escape_text(name) + "</b></big>   ";
    markup += program["Gram"] + ": <big><b>" + format_whole(mass) + "</b></big>";
    for (std::size_t i = 0; i < values.size(); ++i)
        markup += "   " + program[kNutrientKeys[i]] + ": <big><b>" + values[i] + "</b></big>";

    WorkScreen& s = *screen;
    // Frees the grid cell, held either by the last preview or by the empty box from
    // reload_new_screen.
    if (s.box_data_component && s.box_data_component->get_parent())
        grid.remove(*s.box_data_component);
    // The label outlives the box that held it.
    if (auto* parent = s.label_data_component.get_parent())
        static_cast<Gtk::Container*>(parent)->remove(s.label_data_component);
    s.box_data_component = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    s.label_data_component.set_markup(markup);
    s.label_data_component.set_halign(Gtk::ALIGN_CENTER);
    s.box_data_component->pack_start(s.label_data_component, Gtk::PACK_EXPAND_WIDGET, 0);
    grid.attach(*s.box_data_component, 1, 2, 3, 1);
    s.box_data_component->show_all();
    return true;
}

/*
 * Sizes a text combo box by laying out the text of its rows once and asking for the widest.
 * Replacing the whole list ends with this measuring, while inserting a single row does not, so a
 * longer text added that way leaves the asked width as it was.
 */
#include "Main/Widget/combo_fit.h"

#include <gtk/gtk.h>

#include <algorithm>

void fit_to_widest_row(Gtk::ComboBoxText& combo)
{
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(combo.gobj()));
    // A combo with an entry has no cell view as its child and keeps its own sizing.
    if (!view || !GTK_IS_CELL_VIEW(view))
        return;
    gtk_cell_view_set_fit_model(GTK_CELL_VIEW(view), FALSE);
    Gtk::Widget* cell_view = Glib::wrap(view);
    auto layout = cell_view->create_pango_layout("");
    int widest = 0;
    for (const auto& row : combo.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        layout->set_text(text);
        int width = 0, height = 0;
        layout->get_pixel_size(width, height);
        widest = std::max(widest, width);
    }
    // The text renderer pads its text by 2 pixels on each side.
    int xpad = 2;
    if (GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo.gobj()))) {
        gtk_cell_renderer_get_padding(GTK_CELL_RENDERER(cells->data), &xpad, nullptr);
        g_list_free(cells);
    }
    // A widest text of 100 pixels with a padding of 2 asks for 104; the height stays natural.
    cell_view->set_size_request(widest + 2 * xpad, -1);
}

void set_rows_and_fit(Gtk::ComboBoxText& combo, const std::vector<std::string>& rows)
{
    // The text and id columns of a text combo's own list.
    GtkListStore* list = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    for (const std::string& row : rows)
        gtk_list_store_insert_with_values(list, nullptr, -1, 0, row.c_str(), -1);
    gtk_combo_box_set_model(GTK_COMBO_BOX(combo.gobj()), GTK_TREE_MODEL(list));
    // The combo holds its own reference by now, so only the creating one is dropped.
    g_object_unref(list);
    fit_to_widest_row(combo);
}

void insert_row(Gtk::ComboBoxText& combo, int position, const std::string& text)
{
    GtkTreeModel* list = gtk_combo_box_get_model(GTK_COMBO_BOX(combo.gobj()));
    if (GTK_IS_LIST_STORE(list))
        gtk_list_store_insert_with_values(GTK_LIST_STORE(list), nullptr, position, 0, text.c_str(), -1);
}

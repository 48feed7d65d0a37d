#pragma once
// A text combo box as wide as its widest row, measured once per change of its rows.

#include <gtkmm/comboboxtext.h>

#include <string>
#include <vector>

// GTK's own fitting measures every row again at each change of the active row, which costs
// about 0.2 ms a row; this measures the texts once and asks for the same width.
void fit_to_widest_row(Gtk::ComboBoxText& combo);

// Gives the combo a new list of these rows, in this order, fitted to the widest. The popup
// keeps one item a row; each row comes in with its text, so the popup never looks a row up
// to change it, which with hundreds of rows costs more than a frame.
void set_rows_and_fit(Gtk::ComboBoxText& combo, const std::vector<std::string>& rows);

// Inserts one row at `position` of the combo's list, its text set in the same step.
void insert_row(Gtk::ComboBoxText& combo, int position, const std::string& text);

#pragma once
// A text combo box as wide as its widest row, measured once per change of its rows.

#include <gtkmm/comboboxtext.h>

// GTK's own fitting measures every row again at each change of the active row, which costs
// about 0.2 ms a row; this measures the texts once and asks for the same width.
void fit_to_widest_row(Gtk::ComboBoxText& combo);

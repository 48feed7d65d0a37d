// The meal and day total rows and the target row.
#include "varnolo.h"
#include "varnolo_screen.h"

void ListBoxWindow::total_print() {}
void ListBoxWindow::total_total_print() {}
void ListBoxWindow::create_total_print_label() {}
void ListBoxWindow::create_total_total_print_label() {}
void ListBoxWindow::create_expectancy_print_label() {}
void ListBoxWindow::remove_total_rows() {}
bool ListBoxWindow::after_trash() { return true; }

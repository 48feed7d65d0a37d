#pragma once
// The main window as the benchmarks start from it: shown, its frames watched,
// its work screen built as File > New builds it.
#include <string>
#include <vector>

#include "Main/Files/product_table.h"
#include "bench_support.h"
#include "varnolo.h"
#include "varnolo_screen.h"

inline WorkScreen& open_work_screen(ListBoxWindow& window)
{
    window.show_all();
    watch_frames(window);
    measure([] {});
    window.create_new_dish(nullptr);
    measure([] {});
    return *window.screen;
}

// The shipped product names in table order.
inline std::vector<std::string> product_names(const ListBoxWindow& window)
{
    return table_order_names(read_product_table(window.path_to_product).value_or(""));
}

// Adds `count` products, from position `from` of the names on, to the open meal.
inline void add_products(WorkScreen& s, const std::vector<std::string>& names, int from, int count)
{
    for (int i = 0; i < count; ++i) {
        s.entry.set_text(names[from + i]);
        s.entry.activate();
        s.button3.clicked();
    }
    measure([] {});
}

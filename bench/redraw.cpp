// The work screen's redraws, in-process under X: a page switch (the full
// redraw) with 8 and with 45 lines, Add (the one-line redraw), Undo and a sort
// toggle over the shipped product table. Each figure is the main thread's CPU
// time from the action until the next painted frame, with every idle
// callback the action queued done; beside it the wall time to that frame and
// the same work with every line widget built whole for all five meals, as a
// redraw that remakes its widgets would do it.
#include <gtkmm.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "Main/ExternalFile/file_io.h"
#include "varnolo.h"
#include "varnolo_screen.h"
#include "bench_work_screen.h"

namespace {

// What a redraw that builds its pools whole makes for all five meals: 51
// trash buttons with their pictures, and for every meal and line a spin
// button with its adjustment, a mass box, a row box and a separator in its box.
void build_pools_whole(ListBoxWindow& window)
{
    std::vector<std::unique_ptr<Gtk::Widget>> made;
    for (int n = 0; n < kLinesPerMeal; ++n) {
        auto button = std::make_unique<Gtk::Button>();
        auto image = Gtk::make_managed<Gtk::Image>(window.relative_path("Main/Widget/Icons/trash.png"));
        button->set_image(*image);
        auto box = std::make_unique<Gtk::Box>();
        box->pack_start(*button, Gtk::PACK_SHRINK);
        made.push_back(std::move(button));
        made.push_back(std::move(box));
    }
    for (int m = 0; m < kMeals; ++m)
        for (int n = 0; n < kLinesPerMeal; ++n) {
            auto spin = std::make_unique<Gtk::SpinButton>(Gtk::Adjustment::create(0, 0, 9999, 5, 20, 0));
            auto mass = std::make_unique<Gtk::Box>();
            mass->pack_start(*spin, Gtk::PACK_SHRINK, 5);
            auto separator_box = std::make_unique<Gtk::Box>();
            separator_box->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_EXPAND_WIDGET);
            made.push_back(std::move(spin));
            made.push_back(std::move(mass));
            made.push_back(std::make_unique<Gtk::Box>());
            made.push_back(std::move(separator_box));
        }
    // The old pools go when the new ones replace them.
}

// Drops every line widget of the five meals, so the next draw makes them anew.
void drop_line_widgets(ListBoxWindow& window)
{
    window.clear_dish();
    for (auto& meal : window.screen->lines)
        for (auto& line : meal)
            line.reset();
}

long resident_kb()
{
    auto statm = file_io::read_file("/proc/self/statm").value_or("0 0");
    long pages = 0;
    std::sscanf(statm.c_str(), "%*ld %ld", &pages);
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}


}  // namespace

int main(int argc, char** argv)
{
    const int runs = start_toolkit(argc, argv);
    std::ostringstream diagnostics;
    Platform platform = bench_platform(diagnostics);
    // A stored client, for the client switch.
    file_io::make_folders(platform.home + "/.local/varnolo/dat");
    file_io::write_file_atomically(
        platform.home + "/.local/varnolo/dat/saved_dictionary_clients.pk0",
        R"({"Anna": {"name": "Anna", "age": "34", "increase": "168", "mass": "61.5", "sex": "Kobieta",
            "activity": "1.4 - 2 treningi w tygodniu", "target": "Redukcja masy",
            "type_body": "Mezomorfik", "kcal": 2000.0}})");
    ConfigStore config(ConfigStore::settings_path(platform));
    ListBoxWindow window(config, platform);
    WorkScreen& s = open_work_screen(window);
    auto names = product_names(window);
    auto add_to_meal = [&](int meal, int count, int from) {
        s.notebook.set_current_page(meal);
        add_products(s, names, from, count);
    };
    add_to_meal(1, 45, 100);
    add_to_meal(0, 8, 0);

    std::vector<Sample> to8, to45, to8_whole, to45_whole;
    for (int i = 0; i < runs; ++i) {
        to45.push_back(measure([&] { s.notebook.set_current_page(1); }));
        to8.push_back(measure([&] { s.notebook.set_current_page(0); }));
    }
    for (int i = 0; i < runs; ++i) {
        to45_whole.push_back(measure([&] {
            build_pools_whole(window);
            drop_line_widgets(window);
            s.notebook.set_current_page(1);
        }));
        to8_whole.push_back(measure([&] {
            build_pools_whole(window);
            drop_line_widgets(window);
            s.notebook.set_current_page(0);
        }));
    }
    report("page_switch_8_lines", to8, to8_whole);
    report("page_switch_45_lines", to45, to45_whole);

    // Undo (a full redraw of 7 lines) and Add of the eighth line again.
    std::vector<Sample> undo, add, undo_whole;
    s.entry.set_text(names[7]);
    s.entry.activate();
    for (int i = 0; i < runs; ++i) {
        undo.push_back(measure([&] { s.button1.clicked(); }));
        add.push_back(measure([&] { s.button3.clicked(); }));
    }
    for (int i = 0; i < runs; ++i) {
        undo_whole.push_back(measure([&] {
            build_pools_whole(window);
            drop_line_widgets(window);
            s.button1.clicked();
        }));
        measure([&] { s.button3.clicked(); });
    }
    report("undo_8_lines", undo, undo_whole);
    report("add_one_line", add);

    std::vector<Sample> sort_on, sort_off;
    for (int i = 0; i < runs; ++i) {
        sort_on.push_back(measure([&] { s.sort_buttons[1].set_active(true); }));
        sort_off.push_back(measure([&] { s.sort_buttons[1].set_active(false); }));
    }
    std::printf("product_table_rows: %zu rows\n", names.size());
    report("sort_toggle_on", sort_on);
    report("sort_toggle_off", sort_off);

    // A mass change: the work of the rescale and of the redraw 100 ms later.
    std::vector<Sample> mass_change;
    MealLine& first_line = *s.lines[0][0];
    for (int i = 0; i < runs; ++i) {
        const int mass = i % 2 ? 100 : 150;
        const std::string grams = "<big><b>" + std::to_string(mass) + "</b></big>";
        mass_change.push_back(measure([&] { first_line.spinbutton.set_value(mass); },
                                      [&] { return first_line.shown[1].find(grams) != std::string::npos; }));
    }
    report("mass_change_after_delay", mass_change);

    // Deleting the fourth of eight lines; Add puts the product back at the end.
    std::vector<Sample> remove;
    for (int i = 0; i < runs; ++i) {
        const MealMap meal = read_meal_map(window.open_meal_paths()->meal_file).value_or(MealMap(4));
        const std::string name = meal[3].first;
        remove.push_back(measure([&] { s.lines[0][3]->button_trash.clicked(); }));
        s.entry.set_text(name);
        s.entry.activate();
        measure([&] { s.button3.clicked(); });
    }
    report("delete_8_lines", remove);

    // Client switch between two clients with 8-line plans.
    measure([&] { window.client_selector.combo().set_active(1); });
    add_to_meal(0, 8, 200);
    std::vector<Sample> to_client;
    for (int i = 0; i < runs; ++i) {
        to_client.push_back(measure([&] { window.client_selector.combo().set_active(0); }));
        to_client.push_back(measure([&] { window.client_selector.combo().set_active(1); }));
    }
    report("client_switch_8_lines", to_client);

    measure([&] { s.notebook.set_current_page(1); });
    measure([&] { s.notebook.set_current_page(0); });
    const long first = resident_kb();
    for (int i = 0; i < 100; ++i) {
        measure([&] { s.notebook.set_current_page(1); });
        measure([&] { s.notebook.set_current_page(0); });
    }
    std::printf("resident_growth_after_200_redraws: %.1f MB\n", (resident_kb() - first) / 1024.0);
    return 0;
}

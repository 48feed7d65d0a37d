#pragma once
// The main window as the benchmarks start from it: shown, its frames watched,
// its work screen built as File > New builds it.
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/product_table.h"
#include "bench_support.h"
#include "varnolo.h"
#include "varnolo_screen.h"

// Starts the toolkit; the number of runs the command line asks, 25 by default.
inline int start_toolkit(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    Gtk::Main::init_gtkmm_internals();
    return argc > 1 ? std::atoi(argv[1]) : 25;
}

// The machine's platform with the source tree's data files, diagnostics kept in `out`.
inline Platform bench_platform(std::ostream& out)
{
    Platform platform = Platform::from_system();
    platform.program_dir = VARNOLO_SOURCE_DIR;
    platform.out = &out;
    return platform;
}

inline WorkScreen& open_work_screen(ListBoxWindow& window)
{
    window.show_all();
    watch_frames(window);
    measure([] {});
    window.create_new_dish(nullptr);
    measure([] {});
    return *window.screen;
}

// What an in-process benchmark of the work screen starts from: the toolkit, the main window
// with its work screen built, and the platform that secondary windows get (the main window's
// home).
struct WorkScreenBench {
    WorkScreenBench(int argc, char** argv)
        : runs(start_toolkit(argc, argv)), platform(bench_platform(diagnostics)),
          config(ConfigStore::settings_path(platform)), window(config, platform)
    {
        open_work_screen(window);
        with_home = platform;
        with_home.home = window.home_user;
    }
    int runs;
    std::ostringstream diagnostics;
    Platform platform;
    ConfigStore config;
    ListBoxWindow window;
    Platform with_home;
};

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

inline std::string client_name(int i) { return "Klient " + std::to_string(i); }

// A clients store of `count` full records, written anew, so that no benchmark
// sees the clients another one left behind.
inline void write_clients_store(const std::string& home, int count)
{
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    for (int i = 0; i < count; ++i)
        store[client_name(i)] = {
            {"name", client_name(i)}, {"age", "34"}, {"increase", "168"}, {"mass", "61.5"},
            {"sex", "Kobieta"}, {"activity", "1.4 - 2 treningi w tygodniu"},
            {"target", "Redukcja masy"}, {"type_body", "Mezomorfik"}, {"kcal", 2000.0 + i},
            {"tluszcz", "30"}, {"bialko", "15"}, {"wegle", "55"}, {"blonnik", "25"}};
    file_io::make_folders(home + "/.local/varnolo/dat");
    file_io::write_file_atomically(clients_store_path(home), store.dump());
}

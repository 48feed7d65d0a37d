// The client lists as the clients store grows (50, 500 and 2,000 clients), in-process under X:
// File > New with a stored client current, opening the open window to its first painted frame,
// and a client change in it. Each figure is the main thread's CPU time from the action until
// the frame is painted; beside it the wall time to that frame, and its baseline measured in
// the same run: the same action with no clients store at all.
#include <gtkmm.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Main/Widget/win_Calendar_open.h"
#include "bench_work_screen.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

struct Figures {
    std::vector<Sample> new_plan, open_window, client_change, empty_action;
};

// Each action `runs` times with the store as it stands; with no store, the client change
// has no second client and stays empty.
Figures measure_lists(ListBoxWindow& window, ConfigStore& config, const Platform& with_home, int clients,
                      int runs)
{
    Figures f;
    // The current client stands in the middle of the list, as after any choice.
    window.create_new_dish(nullptr);
    measure([] {});
    window.client_selector.combo().set_active(clients / 2 + (clients > 0));
    measure([] {});
    for (int i = 0; i < runs; ++i)
        f.new_plan.push_back(measure([&] { window.create_new_dish(nullptr); }));

    for (int i = 0; i < runs; ++i) {
        std::unique_ptr<CalendarDishOpen> open;
        f.open_window.push_back(measure([&] {
            open = std::make_unique<CalendarDishOpen>(config, with_home, window.tempdir, window.client);
            open->show_all();
            watch_frames(*open);
        }));
        open.reset();
        measure([] {});
    }

    if (clients == 0)
        return f;
    CalendarDishOpen open(config, with_home, window.tempdir, window.client);
    open.show_all();
    watch_frames(open);
    measure([] {});
    for (int i = 0; i < runs; ++i)
        f.empty_action.push_back(measure([] {}));
    for (int i = 0; i < runs; ++i) {
        // Alternately a client near the start and one near the end of the list.
        const int row = i % 2 ? 2 : clients - 2;
        f.client_change.push_back(measure([&] { open.client_combo.set_active(row); }));
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    WorkScreenBench bench(argc, argv);
    const int runs = bench.runs;
    ListBoxWindow& window = bench.window;

    std::remove(clients_store_path(window.home_user).c_str());
    const Figures none = measure_lists(window, bench.config, bench.with_home, 0, runs);
    for (int clients : {50, 500, 2000}) {
        write_clients_store(window.home_user, clients);
        const Figures f = measure_lists(window, bench.config, bench.with_home, clients, runs);
        const std::string suffix = "_" + std::to_string(clients) + "_clients";
        report_against(("new_plan" + suffix).c_str(), f.new_plan, "new_plan_no_clients_store", none.new_plan);
        report_against(("open_open_window" + suffix).c_str(), f.open_window, "open_open_window_no_clients_store",
                       none.open_window);
        report_against(("open_window_client_change" + suffix).c_str(), f.client_change,
                       "open_window_baseline_empty_action", f.empty_action);
    }
    return 0;
}

// The client windows with 500 clients in the store, in-process under X: opening the calorie
// calculator and the macronutrient window to their first painted frame, Oblicz, Zapisz, and
// the client selector rebuilt after a window closes. Each figure is the main thread's CPU time
// from the action until the frame is painted; beside it the wall time to that frame, and the
// baseline of an empty action measured in the same run.
#include <gtkmm.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Main/Widget/win_Calculator.h"
#include "Main/Widget/win_MacroComponents.h"
#include "bench_work_screen.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

constexpr int kClients = 500;

// From building the window to its first painted frame.
template <class W, class... Args>
Sample measure_open(std::unique_ptr<W>& window, Args&... args)
{
    auto context = Glib::MainContext::get_default();
    const double c0 = now_ms(CLOCK_THREAD_CPUTIME_ID), w0 = now_ms(CLOCK_MONOTONIC);
    window = std::make_unique<W>(args...);
    painted = false;
    g_signal_connect(gdk_window_get_frame_clock(window->get_window()->gobj()), "after-paint",
                     G_CALLBACK(on_after_paint), nullptr);
    while (!painted)
        context->iteration(true);
    return {now_ms(CLOCK_THREAD_CPUTIME_ID) - c0, now_ms(CLOCK_MONOTONIC) - w0};
}

void close(std::unique_ptr<Gtk::Window> window)
{
    window->hide();
    window.reset();
    measure([] {});
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = start_toolkit(argc, argv);
    std::ostringstream diagnostics, errors;
    Platform platform = bench_platform(diagnostics);
    write_clients_store(platform.home, kClients);
    ConfigStore config(ConfigStore::settings_path(platform));
    ListBoxWindow window(config, platform);
    WorkScreen& s = open_work_screen(window);
    // A stored client with a plan of eight lines is the current one.
    measure([&] { window.client_selector.combo().set_active(250); });
    add_products(s, product_names(window), 0, 8);

    std::vector<Sample> baseline;
    for (int i = 0; i < runs; ++i)
        baseline.push_back(measure([] {}));

    std::vector<Sample> open_calculator, open_macro, calculate, save;
    for (int i = 0; i < runs; ++i) {
        std::unique_ptr<CalculatorCalories> calc;
        open_calculator.push_back(measure_open(calc, config, platform, errors));
        close(std::move(calc));
        std::unique_ptr<MacroComponents> macro;
        open_macro.push_back(measure_open(macro, config, platform, errors));
        close(std::move(macro));
    }

    for (int i = 0; i < runs; ++i) {
        auto calc = std::make_unique<CalculatorCalories>(config, platform, errors);
        watch_frames(*calc);
        measure([] {});
        calc->entry_name.set_text(i % 2 ? client_name(100) : "Nowy klient");
        calc->entry_age.set_text("30");
        calc->entry_increase.set_text("180");
        calc->entry_mass.set_text("80,5");
        calculate.push_back(measure([&] { calc->button_calculate.clicked(); }));
        // Zapisz closes the calculator; the frame that follows is the main window's.
        save.push_back(measure([&] { calc->button_save.clicked(); }));
        calc.reset();
        measure([] {});
    }
    if (!errors.str().empty())
        std::fprintf(stderr, "%s", errors.str().c_str());

    std::vector<Sample> rebuild;
    // Each time a client was added while the window was open, as the calculator adds one.
    for (int i = 0; i < runs; ++i) {
        update_clients_store(clients_store_path(platform.home), [&](ClientsStore& store) {
            return store.set("Dodany " + std::to_string(i), {{"name", "Dodany " + std::to_string(i)}});
        });
        rebuild.push_back(measure([&] { window.rebuild_client_selector(); }));
    }

    std::printf("clients_in_store_at_the_end: %zu clients\n",
                read_clients_store(clients_store_path(platform.home)).value_or(ClientsStore{}).names().size());
    report("baseline_empty_action", baseline);
    report("open_calculator_500_clients", open_calculator);
    report("open_macrocomponents_500_clients", open_macro);
    report("calculate", calculate);
    report("save_client_500_clients", save);
    report("client_selector_rebuild_500_clients", rebuild);
    return 0;
}

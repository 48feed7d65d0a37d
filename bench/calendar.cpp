// The saved plans, in-process under X, for a client holding 365 saved days, 50 clients stored:
// opening the save and the open window to their first painted frame, moving
// the calendar a month, the day view of 5 meals × 8 and × 45 lines (beside it
// the same with the view's widgets made afresh at every run), the day save,
// the quick save and loading a day into the work screen, each of 5 × 45 lines.
// Each figure is the main thread's CPU time from the action to the next painted
// frame; beside it the wall time to that frame, and the baseline of an empty
// action in the same run.
#include <gtkmm.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/plan_archive.h"
#include "Main/Widget/win_Calendar_open.h"
#include "Main/Widget/win_Calendar_save.h"
#include "bench_work_screen.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

// Five meals of `lines` products each, from the table's names from `from` on.
void write_day(const std::string& folder, const std::vector<std::string>& names, int lines, int from)
{
    file_io::make_folders(folder);
    for (int m = 0; m < 5; ++m) {
        MealMap map;
        for (int i = 0; i < lines; ++i) {
            const std::string& name = names[(from + m * lines + i) % names.size()];
            map.push_back({name, std::to_string(2 * i) + ";" + name + ";" + std::to_string(100 + i) +
                                     ";52.0;0.3;0.2;13.8;2.4"});
        }
        write_meal_map(folder + "/saved_dictionary_" + std::to_string(m) + ".pk2", map);
        write_meal_map(folder + "/saved_dictionary_" + std::to_string(m) + ".pk1", map);
    }
}

// Shows the window and hooks its frame clock, so the next measure waits for its paint.
template <class W>
void show_watched(W& window)
{
    window.show_all();
    watch_frames(window);
}

}  // namespace

int main(int argc, char** argv)
{
    WorkScreenBench bench(argc, argv);
    const int runs = bench.runs;
    ConfigStore& config = bench.config;
    ListBoxWindow& window = bench.window;
    const Platform& with_home = bench.with_home;
    auto names = product_names(window);
    // A store of its own, whatever the benchmarks before left behind.
    write_clients_store(window.home_user, 50);

    // 365 saved days of 2025, each of 5 × 8 lines; 2025-3-7 and 2025-3-8 of 5 × 45.
    const std::string archive = *plan_archive::archive_path(window.home_user, "Varnolo");
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= g_date_get_days_in_month(GDateMonth(month), 2025); ++day)
            write_day(archive + "/" + plan_archive::day_folder_name({2025, month, day}), names, 8,
                      day * 7);
    write_day(archive + "/2025-3-7", names, 45, 0);
    write_day(archive + "/2025-3-8", names, 45, 11);
    const std::string work = window.tempdir + "/Varnolo";
    write_day(work, names, 8, 3);

    std::vector<Sample> baseline;
    for (int i = 0; i < runs; ++i)
        baseline.push_back(measure([] {}));
    report("frame_baseline", baseline);

    // Opening each window to its first frame (the save window shows a plan of 5 × 8 lines).
    std::vector<Sample> open_save, open_open;
    for (int i = 0; i < runs; ++i) {
        std::unique_ptr<CalendarDishSave> save;
        open_save.push_back(measure([&] {
            save = std::make_unique<CalendarDishSave>(config, with_home, window.tempdir, "Varnolo");
            show_watched(*save);
        }));
        save.reset();
        measure([] {});
        std::unique_ptr<CalendarDishOpen> open;
        open_open.push_back(measure([&] {
            open = std::make_unique<CalendarDishOpen>(config, with_home, window.tempdir, "Varnolo");
            show_watched(*open);
        }));
        open.reset();
        measure([] {});
    }
    report("open_save_window_365_days", open_save);
    report("open_open_window_365_days_50_clients", open_open);

    CalendarDishOpen open(config, with_home, window.tempdir, "Varnolo");
    show_watched(open);
    measure([] {});
    Gtk::Calendar& calendar = *open.calendar;
    calendar.select_month(2, 2025);
    std::vector<Sample> month_move;
    for (int i = 0; i < runs; ++i) {
        const guint month = i % 2 ? 2 : 3;
        month_move.push_back(measure([&] {
            calendar.select_month(month, 2025);
            g_signal_emit_by_name(calendar.gobj(), i % 2 ? "prev-month" : "next-month");
        }));
    }
    report("calendar_month_move_365_days", month_move);

    // The day view alternates between two days, so every run shows other texts.
    auto view_runs = [&](int day_a, int day_b, bool afresh) {
        std::vector<Sample> samples;
        for (int i = 0; i < runs; ++i) {
            calendar.select_month(2, 2025);
            calendar.select_day(i % 2 ? day_a : day_b);
            if (afresh) {
                open.clear_view_grid();
                open.view_rows.clear();
            }
            samples.push_back(measure([&] {
                g_signal_emit_by_name(calendar.gobj(), "day-selected-double-click");
            }));
        }
        return samples;
    };
    report("day_view_5x8_lines", view_runs(1, 2, false));
    report("day_view_5x8_lines_fresh_grid", view_runs(1, 2, true));
    report("day_view_5x45_lines", view_runs(7, 8, false));
    report("day_view_5x45_lines_fresh_grid", view_runs(7, 8, true));

    // Saves of a plan of 5 × 45 lines: the archive's day save with the day's mark, and the
    // quick save of File > Save with its status line.
    write_day(work, names, 45, 5);
    std::vector<Sample> day_save, quick_save;
    for (int i = 0; i < runs; ++i)
        day_save.push_back(measure([&] {
            plan_archive::save_day(window.home_user, window.tempdir, "Varnolo", {2025, 4, 1 + i % 2});
            calendar.mark_day(1 + i % 2);
        }));
    report("day_save_5x45_lines", day_save);
    for (int i = 0; i < runs; ++i)
        quick_save.push_back(measure([&] { window.widget_broker_save(nullptr); }));
    report("quick_save_5x45_lines", quick_save);

    // Loading a day of 5 × 45 lines into the emptied work screen, as File > Open does after
    // the open window closes: the copy, then the work screen draws its last meal.
    std::vector<Sample> load;
    for (int i = 0; i < runs; ++i) {
        window.create_new_dish(nullptr);
        measure([] {});
        load.push_back(measure([&] {
            plan_archive::load_day(window.home_user, "Varnolo", {2025, 3, 7 + i % 2}, window.tempdir,
                                   "Varnolo", std::cerr);
            window.on_client_switch();
        }));
    }
    report("load_day_5x45_lines_into_work_screen", load);
    // The same into a work screen that keeps its line widgets (no File > New between), and
    // the copy alone.
    std::vector<Sample> load_kept, copy_only;
    for (int i = 0; i < runs; ++i)
        load_kept.push_back(measure([&] {
            plan_archive::load_day(window.home_user, "Varnolo", {2025, 3, 7 + i % 2}, window.tempdir,
                                   "Varnolo", std::cerr);
            window.on_client_switch();
        }));
    report("load_day_5x45_lines_kept_line_widgets", load_kept);
    for (int i = 0; i < runs; ++i)
        copy_only.push_back(measure([&] {
            plan_archive::load_day(window.home_user, "Varnolo", {2025, 3, 7 + i % 2}, window.tempdir,
                                   "Varnolo", std::cerr);
        }));
    report("load_day_5x45_lines_copy_only", copy_only);
    return 0;
}

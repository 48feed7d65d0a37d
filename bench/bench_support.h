#pragma once
// What the benchmarks share: timing an action to the next painted frame, and
// printing medians as "name: value unit".
#include <gtkmm.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

inline double now_ms(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Sample {
    double cpu, wall;
};

inline bool painted = false;
inline void on_after_paint(GdkFrameClock*, gpointer) { painted = true; }

// Runs the action and the main loop until `done` holds, then until the next
// painted frame.
inline Sample measure(const std::function<void()>& action, const std::function<bool()>& done = [] { return true; })
{
    auto context = Glib::MainContext::get_default();
    const double c0 = now_ms(CLOCK_THREAD_CPUTIME_ID), w0 = now_ms(CLOCK_MONOTONIC);
    action();
    while (context->pending())
        context->iteration(false);
    while (!done())
        context->iteration(true);
    while (context->pending())
        context->iteration(false);
    painted = false;
    while (!painted)
        context->iteration(true);
    return {now_ms(CLOCK_THREAD_CPUTIME_ID) - c0, now_ms(CLOCK_MONOTONIC) - w0};
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Prints the medians of the work and of the wall time to the frame, and of the
// baseline's work under its own name when there is one.
inline void report_against(const char* name, const std::vector<Sample>& ours, const std::string& base_name,
                           const std::vector<Sample>& base)
{
    std::vector<double> cpu, wall, base_cpu;
    for (auto s : ours) {
        cpu.push_back(s.cpu);
        wall.push_back(s.wall);
    }
    for (auto s : base)
        base_cpu.push_back(s.cpu);
    std::printf("%s: %.2f ms\n", name, median(cpu));
    std::printf("%s_to_frame: %.2f ms\n", name, median(wall));
    if (!base.empty())
        std::printf("%s: %.2f ms\n", base_name.c_str(), median(base_cpu));
    std::fflush(stdout);
}

// The same, the baseline being the same work with the line widgets built whole.
inline void report(const char* name, const std::vector<Sample>& ours, const std::vector<Sample>& whole = {})
{
    report_against(name, ours, std::string(name) + "_pools_built_whole", whole);
}


inline gboolean keep_ticking(GtkWidget*, GdkFrameClock*, gpointer) { return G_SOURCE_CONTINUE; }

// Frames keep coming, so every action is followed by one, and their paints are seen.
inline void watch_frames(Gtk::Window& window)
{
    gtk_widget_add_tick_callback(GTK_WIDGET(window.gobj()), keep_ticking, nullptr, nullptr);
    g_signal_connect(gdk_window_get_frame_clock(window.get_window()->gobj()), "after-paint",
                     G_CALLBACK(on_after_paint), nullptr);
}

#pragma once
// What the benchmarks share: timing an action to the next painted frame, and
// printing medians as "name: value unit".
#include <gtkmm.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

inline void report(const char* name, const std::vector<Sample>& ours, const std::vector<Sample>& whole)
{
    std::vector<double> cpu, wall, base;
    for (auto s : ours) {
        cpu.push_back(s.cpu);
        wall.push_back(s.wall);
    }
    for (auto s : whole)
        base.push_back(s.cpu);
    std::printf("%s: %.2f ms\n", name, median(cpu));
    std::printf("%s_to_frame: %.2f ms\n", name, median(wall));
    if (!whole.empty())
        std::printf("%s_pools_built_whole: %.2f ms\n", name, median(base));
    std::fflush(stdout);
}


inline gboolean keep_ticking(GtkWidget*, GdkFrameClock*, gpointer) { return G_SOURCE_CONTINUE; }

// Frames keep coming, so every action is followed by one, and their paints are seen.
inline void watch_frames(Gtk::Window& window)
{
    gtk_widget_add_tick_callback(GTK_WIDGET(window.gobj()), keep_ticking, nullptr, nullptr);
    g_signal_connect(gdk_window_get_frame_clock(window.get_window()->gobj()), "after-paint",
                     G_CALLBACK(on_after_paint), nullptr);
}

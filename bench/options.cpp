// The Options window, in-process under X with a real keyring: opening it with 500
// clients to its first painted frame; opening it under the dark theme with the work
// screen open and 45 lines in the open meal, to the first painted frames of both
// windows; and a theme switch with those 45 lines, to the main window's next painted
// frame. CPU figures are the main thread's; beside them the wall time to the frame and a
// baseline measured in the same run (an empty store and no keyring for the opening; the
// same opening under the light theme; the toolkit's own dark-theme reload alone for the
// switch, with animations as the session has them).
#include <gtkmm.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Main/ExternalFile/credential_store.h"
#include "Main/ExternalFile/file_io.h"
#include "Main/Files/mail_settings.h"
#include "Main/Widget/win_Options.h"
#include "bench_work_screen.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

bool options_painted = false;
void on_options_paint(GdkFrameClock*, gpointer) { options_painted = true; }

// From building the window to its first painted frame, and to the main window's next
// one when the theme callback reaches it; the window goes afterwards.
Sample open_options(ConfigStore& config, const Platform& platform,
                    std::function<bool()> change_theme = {})
{
    auto context = Glib::MainContext::get_default();
    const double c0 = now_ms(CLOCK_THREAD_CPUTIME_ID), w0 = now_ms(CLOCK_MONOTONIC);
    const bool main_window = bool(change_theme);
    Options window(config, platform, std::move(change_theme), std::cerr);
    options_painted = false;
    painted = false;
    gulong id = g_signal_connect(gdk_window_get_frame_clock(window.get_window()->gobj()),
                                 "after-paint", G_CALLBACK(on_options_paint), nullptr);
    while (!options_painted || (main_window && !painted))
        context->iteration(true);
    Sample sample{now_ms(CLOCK_THREAD_CPUTIME_ID) - c0, now_ms(CLOCK_MONOTONIC) - w0};
    g_signal_handler_disconnect(gdk_window_get_frame_clock(window.get_window()->gobj()), id);
    window.hide();
    while (context->pending())
        context->iteration(false);
    return sample;
}

// Lets the main loop run for a while, so that whatever a theme change left to do later
// (a paused animation setting, running transitions) is over.
void settle_animations()
{
    auto context = Glib::MainContext::get_default();
    const double until = now_ms(CLOCK_MONOTONIC) + 1500;
    while (now_ms(CLOCK_MONOTONIC) < until)
        if (!context->iteration(false))
            g_usleep(1000);
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = start_toolkit(argc, argv);
    std::ostringstream diagnostics;
    Platform platform = bench_platform(diagnostics);
    if (!platform.credentials->store("probe@example.invalid", "probe.invalid", "x")) {
        std::fprintf(stderr, "bench_options: no Secret Service reachable\n");
        return 1;
    }
    const std::string dat = platform.home + "/.local/varnolo/dat";
    file_io::make_folders(dat);
    ConfigStore config(ConfigStore::settings_path(platform));
    config.replace_section("Settings", {{"size_x", "1600"}, {"size_y", "900"}, {"theme", "Light"},
                                        {"lang", "Polish"}});

    // Opening: 500 clients, and mail settings whose password the keyring holds.
    write_mail_settings(platform.home, *platform.credentials,
                        {"ala@example.invalid", "smtp.example.invalid", "465", "Ala", "hasło"});
    nlohmann::ordered_json clients = nlohmann::ordered_json::object();
    for (int i = 0; i < 500; ++i) {
        const std::string name = "Klient " + std::to_string(i);
        clients[name] = {{"name", name}, {"age", "30"}, {"increase", "170"}, {"mass", "70"},
                         {"sex", "Kobieta"}, {"activity", "1.2 - niska aktywność"},
                         {"target", "Zachowanie masy"}, {"type_body", "Mezomorfik"},
                         {"kcal", 2000.0}};
    }
    const std::string store_path = clients_store_path(platform.home);
    Platform bare = platform;
    bare.credentials = unreachable_credential_store();
    std::vector<Sample> opening, opening_bare;
    open_options(config, platform);  // the first run pays for loading the theme
    for (int i = 0; i < runs; ++i) {
        file_io::write_file_atomically(store_path, clients.dump());
        opening.push_back(open_options(config, platform));
        file_io::write_file_atomically(store_path, "{}");
        opening_bare.push_back(open_options(config, bare));
    }
    report_against("options_open_500_clients", opening, "options_open_no_clients_no_keyring", opening_bare);

    // Theme switch with 45 lines in the open meal.
    file_io::write_file_atomically(store_path, "{}");
    ListBoxWindow window(config, platform);
    add_products(open_work_screen(window), product_names(window), 100, 45);

    // Opening under the dark theme, against the same opening under the light one.
    auto change_theme = [&window] { return window.change_theme(); };
    std::vector<Sample> dark_open, light_open;
    for (const char* theme : {"Dark", "Light"}) {
        config.set("Settings", "theme", theme);
        window.change_theme();
        settle_animations();
        auto& samples = std::string(theme) == "Dark" ? dark_open : light_open;
        open_options(config, platform, change_theme);
        for (int i = 0; i < runs; ++i)
            samples.push_back(open_options(config, platform, change_theme));
        settle_animations();
    }
    report_against("options_open_dark_45_lines", dark_open, "options_open_light_45_lines", light_open);

    Options options(config, platform, change_theme, std::cerr);
    measure([] {});
    std::vector<Sample> first_ten, last_ten, all, toolkit;
    for (int i = 0; i < 10 * runs; ++i) {
        Sample sample = measure([&] {
            (i % 2 ? options.radio_button_theme1 : options.radio_button_theme2).set_active(true);
        });
        all.push_back(sample);
        if (i < 10)
            first_ten.push_back(sample);
        if (i >= 10 * runs - 10)
            last_ten.push_back(sample);
    }
    // The baseline runs with the session's animations, as the toolkit alone has them.
    settle_animations();
    auto preference = Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme();
    for (int i = 0; i < 2 * runs; ++i)
        toolkit.push_back(measure([&] { preference = !preference.get_value(); }));
    std::printf("theme_switches_measured: %d\n", 10 * runs);
    report_against("theme_switch_45_lines", all, "theme_switch_toolkit_reload_alone", toolkit);
    report("theme_switch_45_lines_first_10", first_ten);
    report("theme_switch_45_lines_last_10", last_ten);

    // Single switches, each until the session's animations are on again: the work of
    // giving them back counts as well.
    auto animations = Gtk::Settings::get_default()->property_gtk_enable_animations();
    settle_animations();
    std::vector<Sample> single;
    for (int i = 0; i < runs; ++i)
        single.push_back(measure(
            [&] { (i % 2 ? options.radio_button_theme1 : options.radio_button_theme2).set_active(true); },
            [&] { return animations.get_value(); }));
    report("theme_switch_45_lines_until_animations_back", single);
    options.hide();
    return 0;
}

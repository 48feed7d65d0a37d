// One start measured by bench_startup: builds either the main window or a bare
// window (one menu item, one image), prints "frame" at its first painted frame
// and ends.
#include <gtkmm.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "varnolo.h"

namespace {

void on_after_paint(GdkFrameClock*, gpointer)
{
    std::fputs("frame\n", stdout);
    // Standard output is a pipe under the benchmark and so fully buffered, and _exit flushes
    // nothing: without this call the word would be lost.
    std::fflush(stdout);
    _exit(0);
}

// The frame clock belongs to the GdkWindow, which exists once the widget is realized: a realized
// window gets the handler at once, any other when its realize signal fires. The hook keeps a
// reference, so the window must live until then.
void report_first_frame(Gtk::Window& window)
{
    auto hook = [&window] {
        g_signal_connect(gdk_window_get_frame_clock(window.get_window()->gobj()), "after-paint",
                         G_CALLBACK(on_after_paint), nullptr);
    };
    if (window.get_realized())
        hook();
    else
        window.signal_realize().connect(hook);
}

int run_bare()
{
    Gtk::Window window;
    window.set_default_size(1600, 900);
    Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
    Gtk::MenuBar bar;
    Gtk::MenuItem item("Plik");
    bar.append(item);
    box.pack_start(bar, Gtk::PACK_SHRINK);
    Gtk::Image image;
    std::string picture = std::string(VARNOLO_PROGRAM_DIR) + "/Main/Graphics/dinner.png";
    // With a null error pointer a failed load just gives a null pixbuf; the icon then takes its
    // place, so the window has an image either way.
    if (auto pixbuf = gdk_pixbuf_new_from_file_at_scale(picture.c_str(), 1440, 810, TRUE, nullptr))
        image.set(Glib::wrap(pixbuf));
    else
        image.set_from_icon_name("image-missing", Gtk::ICON_SIZE_DIALOG);
    box.pack_start(image);
    window.add(box);
    report_first_frame(window);
    window.show_all();
    auto loop = Glib::MainLoop::create();
    // Nothing quits this loop: the process ends inside on_after_paint.
    loop->run();
    return 0;
}

int run_main_window()
{
    Platform platform = Platform::from_system();
    platform.program_dir = VARNOLO_PROGRAM_DIR;
    ConfigStore config(ConfigStore::settings_path(platform));
    ListBoxWindow window(config, platform);
    report_first_frame(window);
    return window.main();
}

}  // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    Gtk::Main::init_gtkmm_internals();
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return run_bare();
    return run_main_window();
}

// The language flag, and the splash picture that fills the window until the
// work screen replaces it.
#include "Main/ExternalFile/picture.h"
#include "varnolo.h"

namespace {
constexpr const char* kNamePicture = "Main/Graphics/name_program.png";
constexpr int kNameRightInset = 350;
}  // namespace

bool ListBoxWindow::set_location()
{
    visual_location.set(load_picture(path_to_location, 32, 17));
    hbox_location_program.pack_start(visual_location, Gtk::PACK_SHRINK, 0);
    box_menu.pack_end(hbox_location_program, Gtk::PACK_SHRINK, 0);
    show_all();
    return true;
}

void ListBoxWindow::build_splash()
{
    int width = 0, height = 0;
    get_size(width, height);
    splash_built_for_ = {width, height, path_file};

    vbox_name_program = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    vbox_name_program->set_name("vbox_name_program");
    vbox_wallpaper = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    wallpaper = Gtk::make_managed<Gtk::Image>(
        load_picture(path_file, static_cast<int>(width * 0.9), static_cast<int>(height * 0.9)));
    vbox_wallpaper->pack_start(*wallpaper, Gtk::PACK_EXPAND_WIDGET, 0);

    overlay = Gtk::make_managed<Gtk::Overlay>();
    overlay->add(*vbox_wallpaper);
    fixed = Gtk::make_managed<Gtk::Fixed>();
    overlay->add_overlay(*fixed);
    overlay->set_overlay_pass_through(*fixed, true);

    image_overlay = Gtk::make_managed<Gtk::Image>(
        load_picture(relative_path(kNamePicture), 302, 185, /*keep_aspect=*/false));
    fixed->put(*image_overlay, width - kNameRightInset, 25);

    vbox_name_program->pack_start(*overlay, Gtk::PACK_EXPAND_WIDGET, 0);
    grid.attach(*vbox_name_program, 0, 1, 4, 44);
}

bool ListBoxWindow::set_wallpaper()
{
    build_splash();
    show_all();
    return true;
}

void ListBoxWindow::reload_wallpaper()
{
    // Once New or Open has taken the splash away, a rebuild queued before
    // must not bring it back.
    if (!vbox_name_program || !vbox_name_program->get_parent())
        return;
    // A move that leaves the size and the picture as they were would build the same splash.
    int width = 0, height = 0;
    get_size(width, height);
    if (splash_built_for_ == std::tuple(width, height, path_file))
        return;
    grid.remove(*vbox_name_program);
    build_splash();
    show_all();
}

void ListBoxWindow::on_size_allocated(Gtk::Allocation& alloc) { allocated = alloc; }

bool ListBoxWindow::on_configure_event(GdkEventConfigure* event)
{
    // The window's own handling comes first: it follows the new size.
    Gtk::Window::on_configure_event(event);
    if (!allocated)
        return true;
    if (work_screen_exists())
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ListBoxWindow::reload_new_screen));
    else
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ListBoxWindow::reload_wallpaper));
    return true;
}

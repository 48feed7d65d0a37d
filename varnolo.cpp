/*
 * Sets up the program's main window, runs its event loop and saves the window size on closing. The
 * constructor reads the configuration, makes the data and temporary folders, picks the display
 * language and lays out the widgets. main() then shows the window and blocks until it is hidden.
 */
#include "varnolo.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <ostream>
#include <stdexcept>

#include "Main/ExternalFile/file_io.h"
#include "varnolo_screen.h"

namespace {

std::string build_path(const std::string& a, const std::string& b)
{
    // g_build_filename returns a buffer the caller owns, so it is copied and then released with
    // g_free.
    gchar* path = g_build_filename(a.c_str(), b.c_str(), nullptr);
    std::string result = path;
    g_free(path);
    return result;
}

// A fresh folder "varnolo-XXXXXX" under the temporary root, private to the user.
std::string make_run_folder(const std::string& temp_root)
{
    std::string pattern = build_path(temp_root, "varnolo-XXXXXX");
    // The X's are replaced in place, so pattern holds the real folder name after the call; that is
    // why it is passed through data().
    if (!g_mkdtemp_full(pattern.data(), 0700))
        throw std::runtime_error("cannot create a temporary folder in " + temp_root);
    return pattern;
}

}  // namespace

ListBoxWindow::ListBoxWindow(ConfigStore& config_store, Platform platform_)
    : platform(std::move(platform_)), program_version(VARNOLO_VERSION), config(config_store)
{
    set_title("varnolo " + program_version);
    conf_file = config.conf_file();
    check_config_ini();
    on_set_screen_size();
    read_parametrs_in_config_ini();
    set_border_width(10);

    // An absolute home stays as it is; a relative one is resolved against the program's folder.
    home_user = relative_path(platform.home);
    file_io::make_folders(build_path(home_user, ".local/varnolo/dat"));
    total_button = 88;
    tempdir = make_run_folder(platform.temp_root);
    set_position(Gtk::WIN_POS_CENTER);
    signal_size_allocate().connect(sigc::mem_fun(*this, &ListBoxWindow::on_size_allocated));

    // Texts, product table and flag are all taken from this one entry, so they cannot disagree on
    // the language.
    const dictionary::DisplayLanguage& display =
        dictionary::display_language_or_default(config.get("Settings", "lang").value_or(""));
    language = std::string(display.name);
    out() << "Wybrano język: " << language << '\n' << std::flush;
    menu = dictionary::take_section(display, "menu");
    program = dictionary::take_section(display, "program");
    status_program = dictionary::take_section(display, "status");
    path_to_product =
        relative_path("Main/Data_Product/product_" + std::string(display.product_code) + ".csv");
    path_to_location =
        relative_path("Main/Widget/Icons/flags/" + std::string(display.flag_code) + ".png");
    client = "Varnolo";

    create_menu();
    set_location();

    spinner.set_name("spinner");
    box_menu.pack_end(spinner, Gtk::PACK_SHRINK, 0);

    grid.set_column_spacing(10);
    grid.set_row_spacing(5);
    grid.set_row_homogeneous(false);
    grid.set_column_homogeneous(true);
    grid.attach(box_menu, 0, 0, 4, 1);

    scrolledwindow_outer.set_hexpand(false);
    scrolledwindow_outer.set_vexpand(true);
    scrolledwindow_outer.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scrolledwindow_outer.add(grid);
    add(scrolledwindow_outer);
    set_wallpaper();
}

ListBoxWindow::~ListBoxWindow()
{
    // A spin button holding a typed mass takes it when it loses the focus: let that
    // happen now, while the screen it reports to is whole, not while it is destroyed.
    unset_focus();
    // A timeout left connected could call into the window after it is destroyed.
    for (sigc::connection* source : {&timeout_id, &timeout_status_id})
        source->disconnect();
}

int ListBoxWindow::main()
{
    main_loop_ = Glib::MainLoop::create();
    sigc::connection hidden =
        signal_hide().connect(sigc::mem_fun(*this, &ListBoxWindow::quit_main_loop));
    show_all();
    main_loop_->run();
    // The loop has ended, so later hides need not reach quit_main_loop.
    hidden.disconnect();
    return 0;
}

void ListBoxWindow::quit_main_loop()
{
    // Null until main() has created the loop.
    if (main_loop_)
        main_loop_->quit();
}

std::string ListBoxWindow::relative_path(const std::string& path) const
{
    if (g_path_is_absolute(path.c_str()))
        return path;
    return build_path(platform.program_dir, path);
}

bool ListBoxWindow::on_delete_event(GdkEventAny*)
{
    int width = 0, height = 0;
    get_size(width, height);
    // A failed write is not shown: the window closes all the same.
    screen_size_save(width, height);
    // False lets GTK go on closing the window; hiding it then ends the loop in main().
    return false;
}

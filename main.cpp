/*
 * Starts GTK, builds the main window over the stored settings and runs it, turning a standard
 * exception from either step into exit status 1.
 */
#include <gtkmm.h>

#include <iostream>
#include <stdexcept>

#include "varnolo.h"

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    Gtk::Main::init_gtkmm_internals();
    Platform platform = Platform::from_system();
    ConfigStore config(ConfigStore::settings_path(platform));
    try {
        ListBoxWindow window(config, platform);
        return window.main();
    } catch (const std::exception& error) {
        std::cerr << "varnolo: " << error.what() << '\n';
        return 1;
    }
}

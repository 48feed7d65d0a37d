#pragma once
// The macronutrient window: sets a stored client's fat, protein and carbohydrate
// shares and fibre.

#include <gtkmm.h>

#include <iosfwd>
#include <optional>
#include <string>

#include "Main/ExternalFile/config_store.h"
#include "Main/ExternalFile/platform.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/dictionary.h"

class MacroComponents : public Gtk::Window {
public:
    // Builds and shows the window; `err` hears of a store that could not be written.
    MacroComponents(ConfigStore& config, Platform platform, std::ostream& err);

    // The entry: shows the window and runs a nested main loop until it is closed.
    // It closes with the caller, too.
    static bool running(Gtk::Window* caller, ConfigStore& config, const Platform& platform,
                        std::ostream& err);

    bool create_combo_client();
    bool on_client_combo_changed();
    bool create_entry_tluszcz();
    bool create_entry_bialko();
    bool create_entry_wegle();
    bool create_entry_blonnik();
    bool entry_tluszcz_get_text();
    bool entry_bialko_get_text();
    bool entry_wegle_get_text();
    bool entry_blonnik_get_text();
    bool create_buttons();
    bool clicked_button_save();
    // The check step of OK; true when every check passed. `readable` tells whether the
    // store could be read.
    bool clicked_button_add_client(bool& readable);
    bool clicked_button_cancel();
    std::string relative_path(const std::string& path) const;

    std::string language;
    dictionary::Section macro;
    std::string home_user;
    ClientsStore data_client;
    std::optional<std::string> name;
    ClientRecord dict_name = ClientRecord::object();

    Gtk::Frame frame;
    Gtk::Grid grid;
    Gtk::Box box_combo_client{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::ComboBoxText client_combo;
    Gtk::Entry entry_tluszcz, entry_bialko, entry_wegle, entry_blonnik;
    Gtk::Button button_cancel, button_ok;

private:
    bool create_share_entry(Gtk::Entry& entry, const char* widget_name,
                            bool (MacroComponents::*reader)());
    void read_share(Gtk::Entry& entry, const char* key);
    void default_placeholders();
    Gtk::Box& label_box(const std::string& text, int columns);
    void notice(bool (*runing)(Gtk::Window*, ConfigStore&, std::ostream&));

    ConfigStore& config_;
    // The window's own copy: a caller may pass a temporary.
    const Platform platform_;
    std::ostream& err_;
};

#pragma once
// The Options window: display language, client delete, mail settings and theme.

#include <gtkmm.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Main/ExternalFile/config_store.h"
#include "Main/ExternalFile/credential_store.h"
#include "Main/ExternalFile/platform.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/dictionary.h"

class Options : public Gtk::Window {
    // The containers come first, so that they outlive the widgets they hold.
    Gtk::Frame frame_;
    Gtk::Grid grid_;
    Gtk::Box box_language_{Gtk::ORIENTATION_VERTICAL};

public:
    // Builds and shows the window; `change_theme` runs after every write of the theme, and
    // `err` hears of mail settings that could not be saved.
    Options(ConfigStore& config, const Platform& platform, std::function<bool()> change_theme,
            std::ostream& err);

    bool create_combo_change_language();
    bool create_combo_del_client();
    bool init_smtp();
    bool create_entry_adress_email();
    bool create_entry_smtp();
    bool create_entry_port_smtp();
    bool create_entry_name_user();
    bool create_entry_passwd();
    bool create_button_del();
    bool create_buttons();

    void on_combo_change_language();
    void on_del_client_combo_changed();
    void clicked_button_del_client();
    void on_theme(Gtk::RadioButton* button, const std::string& name);
    void clicked_button_ok();
    void clicked_button_cancel();
    void entry_adress_email_get_text();
    void entry_smtp_get_text();
    void entry_port_smtp_get_text();
    void entry_name_user_get_text();
    void entry_passwd_get_text();

    std::string relative_path(const std::string& path) const;

    ConfigStore& config;
    std::string conf_file;
    std::function<bool()> change_theme;
    std::string language;
    dictionary::Section option;
    std::optional<ClientsStore> data_client;
    std::string del_client;
    std::optional<nlohmann::ordered_json> dict_data_smtp;

    Gtk::ComboBoxText language_combo;
    // Built anew after every delete; empty while the clients store cannot be read.
    std::unique_ptr<Gtk::Box> box_del_client;
    std::unique_ptr<Gtk::ComboBoxText> del_client_combo;
    Gtk::Entry entry_adress_email, entry_smtp, entry_port_smtp, entry_name_user, entry_passwd;
    Gtk::RadioButton radio_button_theme1, radio_button_theme2;
    Gtk::Button button_delete, button_ok, button_cancel;

private:
    std::ostream& out() const { return *out_; }
    Gtk::Box& boxed(Gtk::Widget& widget);
    Gtk::Box& label_box(const std::string& key);
    Gtk::Box& button_box(Gtk::Button& button, const std::string& key);
    void fill_entry(Gtk::Entry& entry, const char* key);

    std::string home_;
    std::string program_dir_;
    std::ostream* out_;
    std::ostream& err_;
    std::shared_ptr<CredentialStore> credentials_;
    Gtk::Box* box_button_delete_ = nullptr;
};

namespace win_Options {
// The entry of Options > Options: runs the window in a nested main loop and returns
// true once it is gone. The caller is not used.
bool running(Gtk::Window* caller, ConfigStore& config, const Platform& platform,
             std::function<bool()> change_theme, std::ostream& err);
}  // namespace win_Options

#pragma once
// The calorie calculator: creates or updates a client with a daily energy target.

#include <gtkmm.h>

#include <array>
#include <iosfwd>
#include <optional>
#include <string>

#include "Main/ExternalFile/config_store.h"
#include "Main/ExternalFile/platform.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/dictionary.h"

class CalculatorCalories : public Gtk::Window {
public:
    // Builds and shows the window; `err` hears of a store that could not be written.
    CalculatorCalories(ConfigStore& config, Platform platform, std::ostream& err);

    // The entry: shows the calculator and runs a nested main loop until it is closed.
    // It closes with the caller, too.
    static bool running(Gtk::Window* caller, ConfigStore& config, const Platform& platform,
                        std::ostream& err);

    bool clicked_button_calculate();
    bool calculate_kcal();
    bool clicked_button_save();
    bool entry_name_get_text();
    bool entry_age_get_text();
    bool entry_increase_get_text();
    bool entry_mass_get_text();
    bool on_sex_combo_changed();
    bool on_activity_combo_changed();
    bool on_target_combo_changed();
    bool on_type_body_combo_changed();
    std::string relative_path(const std::string& path) const;

    std::string language;
    dictionary::Section kalkulator;
    std::string home_user;
    std::optional<ClientsStore> data_client;
    ClientRecord dict_tmp_client = ClientRecord::object();
    std::optional<std::string> taken_name;

    Gtk::Frame frame;
    Gtk::Grid grid;
    Gtk::Entry entry_name, entry_age, entry_increase, entry_mass;
    Gtk::ComboBoxText combo_sex, combo_activity, combo_target, combo_type_body;
    Gtk::Button button_calculate, button_save;
    // The summary label, then the result of the last calculation; empty after one that failed.
    Gtk::Label* label_summary = nullptr;

private:
    bool create_entry_name();
    bool create_entry_age();
    bool create_entry_increase();
    bool create_entry_mass();
    bool create_combo_sex();
    bool create_combo_activity();
    bool create_combo_target();
    bool create_combo_type_body();
    bool create_buttons();
    void place(Gtk::Widget& boxed, int column, int row, int width = 1);
    Gtk::Box& label_box(const std::string& key);
    Gtk::Box& entry_box(Gtk::Entry& entry);
    Gtk::Box& combo_box(Gtk::ComboBoxText& combo, const char* const* keys, std::size_t count);
    void take_number(Gtk::Entry& entry, const char* key);
    void set_choice(Gtk::ComboBoxText& combo, const char* key);
    void show_notice();
    bool any_value_empty() const;

    ConfigStore& config_;
    // The window's own copy: a caller may pass a temporary.
    const Platform platform_;
    std::ostream& err_;
    // The choices fill before the working record exists: their first selection is not taken.
    bool record_open_ = false;
    Glib::RefPtr<Gtk::ListStore> completion_names_;
};

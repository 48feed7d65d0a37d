#pragma once
// The main window: the one application object. Its methods live in the
// varnolo_*.cpp files, one file per concern.

#include <gtkmm.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "Main/ExternalFile/config_store.h"
#include "Main/ExternalFile/platform.h"
#include "Main/Files/dictionary.h"
#include "Main/Files/clients_store.h"
#include "Main/Files/meal_file.h"
#include "Main/Files/product_table.h"
#include "varnolo_animation_pause.h"
#include "varnolo_selector.h"

struct WorkScreen;
struct TotalRow;

// A mass set in a line's spin button: it belongs to the client, meal and line
// shown there when it was set, whatever is shown when it is written.
struct MassChange {
    std::string client;
    int meal = 0;
    int line = 0;
    int mass = 0;
};

class ListBoxWindow : public Gtk::Window {
public:
    ListBoxWindow(ConfigStore& config, Platform platform);
    ~ListBoxWindow() override;

    // Shows the window and runs the main loop until the window is closed or
    // File > Quit ends it.
    int main();
    // A path under the program's folder; an absolute path comes back unchanged.
    std::string relative_path(const std::string& path) const;

    // Settings, window size and theme (varnolo_settings.cpp).
    bool check_config_ini();
    bool touch_file_settings();
    bool on_set_screen_size();
    std::pair<std::string, std::string> screen_size_get();
    bool screen_size_save(int x, int y);
    double get_scale();
    bool read_parametrs_in_config_ini();
    bool change_theme();

    // Busy spinner and status-line clock (varnolo_timers.cpp).
    void start_timer();
    void stop_timer();
    bool on_timeout();
    void start_status_print();
    void stop_status_print();
    bool on_timeout_status();

    // Language flag, splash picture and resize handling (varnolo_splash.cpp).
    bool set_location();
    bool set_wallpaper();
    void reload_wallpaper();
    void on_size_allocated(Gtk::Allocation& alloc);

    // Work screen and New (varnolo_screen.cpp).
    void create_new_dish(Gtk::Widget* widget);
    bool create_new_screen();
    void reload_new_screen();
    bool work_screen_exists() const { return screen != nullptr; }
    // Shows a message in the status line, cleared 5 s later.
    void post_status(const std::string& message);

    // Product list, sorts, search and the pending product (varnolo_products.cpp).
    bool selected_sorted(std::optional<SortKey> kind);
    void on_button_toggled_sorted(SortKey key);
    bool entry_get_text();
    bool create_product();
    void on_value_changed();
    bool print_mod_components(const std::string& name, int mass,
                              const std::array<std::string, 5>& values);

    // Meal notebook, Add, Undo and the redraws (varnolo_meals.cpp).
    bool create_buttons();
    bool create_notebook();
    void on_page_switch(Gtk::Widget* page, guint page_num);
    void clicked_button_add();
    void clicked_button_undo();
    void prepare_entry();
    void prepare_entry2(std::optional<int> line_source);
    void set_value_to_spinbutton2();
    std::optional<MealPaths> open_meal_paths() const;
    // Reads the open meal's meal file into dishes2; false when it cannot be read.
    bool load_dict_dishes2();
    void refresh_totals();

    // Meal lines and their widgets (varnolo_lines.cpp).
    void touch_entry_element(int line, const MealRecord& record);
    void on_value_changed_line(int meal, int line);
    void CalculateValueEntry(const MassChange& change);
    // Writes every mass change still queued, in order: whatever reads or changes the plan
    // next meets the masses the user set.
    void apply_mass_changes();
    // The same for a user's action, a mass typed into the focused spin button and not yet
    // taken first among them.
    void commit_masses();
    void clicked_button_trash(int line);

    // Totals, target row and clients (varnolo_totals.cpp, varnolo_clients.cpp).
    void total_print();
    void total_total_print();
    void create_total_print_label();
    void create_total_total_print_label();
    void create_expectancy_print_label();
    void remove_total_rows();
    bool after_trash();
    bool create_combo_client();
    // Gives the selector the rows of the clients store, in the same place, and chooses the
    // position chosen before, which runs the client switch for the client now there;
    // nothing without a work screen.
    void rebuild_client_selector();
    void on_client_combo_changed();
    bool clear_dish();
    bool on_client_switch();

    // Menu bar and launchers (varnolo_menu.cpp).
    bool create_menu();
    bool widget_broker_open(Gtk::Widget* widget);
    bool widget_broker_save(Gtk::Widget* widget);
    bool widget_broker_save_as(Gtk::Widget* widget);
    bool widget_calculator_kcal(Gtk::Widget* widget);
    bool widget_macrocomponents(Gtk::Widget* widget);
    bool widget_options(Gtk::Widget* widget);
    bool widget_about(Gtk::Widget* widget);
    // Runs a secondary window's entry with the main window insensitive, and makes
    // it sensitive again however the entry ends.
    void run_secondary(const std::function<void()>& entry);
    void quit_main_loop();

    // The program's state, read by the parts of the window.
    const Platform platform;
    std::string program_version;
    ConfigStore& config;
    std::string conf_file;
    std::string home_user;
    int total_button = 0;
    std::string tempdir;
    std::string language;
    dictionary::Section menu;
    dictionary::Section program;
    dictionary::Section status_program;
    std::string path_to_product;
    std::string client;
    std::string path_file;
    std::optional<std::string> temporary_produkt_name;
    std::optional<std::string> temporary_compontent;

    Gtk::Box box_menu{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::MenuBar Menubar;
    Gtk::Menu MenuFile, MenuEdit, MenuOptions, MenuAbout;
    Gtk::Spinner spinner;
    Gtk::Grid grid;
    Gtk::ScrolledWindow scrolledwindow_outer;
    Gtk::Label* label_data_status = nullptr;

    std::string path_to_location;
    Gtk::Box hbox_location_program{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Image visual_location;
    // The splash, rebuilt whole at every move or resize until the work screen replaces it.
    std::unique_ptr<Gtk::Box> vbox_name_program;
    Gtk::Box* vbox_wallpaper = nullptr;
    Gtk::Image* wallpaper = nullptr;
    Gtk::Overlay* overlay = nullptr;
    Gtk::Fixed* fixed = nullptr;
    Gtk::Image* image_overlay = nullptr;
    std::optional<Gtk::Allocation> allocated;

    // The client selector of every work screen; New keeps its rows.
    ClientSelector client_selector;
    // The work screen, from the first New or Open on.
    std::unique_ptr<WorkScreen> screen;
    std::optional<int> page_notebook;
    MealMap dishes;
    MealMap dishes2;
    std::optional<std::string> temporary_product;
    std::optional<std::string> temporary_total_print;
    std::optional<std::string> temporary_total_total_print;
    std::optional<int> client_id;
    std::optional<ClientsStore> data_client;

    int counter = 0;
    int counter2 = 0;
    sigc::connection timeout_id;
    sigc::connection timeout_status_id;

protected:
    // Writes the settings with the window's size when the close button closes it.
    bool on_delete_event(GdkEventAny* event) override;
    // Every move or resize queues one redraw of what depends on the window's size.
    bool on_configure_event(GdkEventConfigure* event) override;

private:
    void choose_splash_picture();
    void fill_list(const std::vector<std::string>& names);
    void detach_line(int meal, int line);
    void add_style(const std::string& css);
    void flush_stale_page();
    void queue_mass_change(int meal, int line, int mass);
    void apply_next_mass_change();
    void hide_total_row(TotalRow& row);
    void sync_total_rows();
    void queue_rows_sync();
    void fit_total_columns();
    void show_total_row(TotalRow& row, int grid_row, const std::array<std::string, 7>& markup,
                        const std::array<std::string, 7>& names = {});
    void build_splash();
    void set_dark_preference(const std::string& theme);
    // Gives the status strip the colour of the theme through the one provider kept for it.
    void set_status_colour(const std::string& theme);
    static std::string status_colour_rule(const std::string& theme);
    // Shows the theme change_theme last asked for; an idle callback that runs before the frame.
    bool apply_pending_theme();
    std::ostream& out() const { return *platform.out; }

    Glib::RefPtr<Glib::MainLoop> main_loop_;
    // Mass changes whose rescale has not run yet, oldest first.
    std::deque<MassChange> mass_changes_;
    // Set while the spin setter shows the file's own masses: that changes no plan.
    bool showing_masses_ = false;
    // The screen-wide style rules add_style has installed.
    std::set<std::string> installed_styles_;
    Glib::RefPtr<Gtk::CssProvider> status_colour_;
    std::string status_colour_css_;
    std::string pending_theme_;
    sigc::connection theme_queued_;
    // The toolkit's animations wait for the frame that shows a new theme.
    AnimationPause animation_pause_{*this};
    // The target row's colours: one provider a run, loaded again when its rules change.
    Glib::RefPtr<Gtk::CssProvider> target_colours_;
    std::string target_css_;
    // The size and picture the splash was last built for.
    std::tuple<int, int, std::string> splash_built_for_;
};

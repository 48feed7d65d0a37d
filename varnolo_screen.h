#pragma once
// The widgets of the work screen, made anew by every New or Open.

#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A row of the product list: the product name and a label showing it.
class ListBoxRowWithData : public Gtk::ListBoxRow {
public:
    explicit ListBoxRowWithData(const std::string& name);
    void set_data(const std::string& name);
    const std::string& data() const { return data_; }

private:
    std::string data_;
    Gtk::Label label_;
};

// A label of a meal line. Its natural width may be set above its minimum, so
// that it takes more room when its line has room to give.
class LineLabel : public Gtk::Label {
public:
    void set_natural_width(int width);

protected:
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;

private:
    int natural_width_ = 0;
};

// The widgets of one meal line. They are made the first time the line is
// drawn and kept for later draws of the same meal and line, so a redraw only
// changes what differs.
struct MealLine {
    MealLine(int meal, int line, const std::string& trash_icon);

    Gtk::Box product_box{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box box_separator{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Separator separator{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box mass_box{Gtk::ORIENTATION_HORIZONTAL};
    Glib::RefPtr<Gtk::Adjustment> adjustment;
    Gtk::SpinButton spinbutton;
    Gtk::Box box_button_trash{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button button_trash;
    Gtk::Image trash_image;
    // Name, grams, kcal, protein, fat, carbohydrates, fibre.
    std::array<LineLabel, 7> labels;
    std::array<Gtk::Box, 5> box_vseparator;
    std::array<Gtk::Separator, 5> vseparator;
    // The texts the labels show, so an unchanged line is left alone.
    std::array<std::string, 7> shown;
    bool in_grid = false;
};

// One of the rows of sums under the notebook: seven labels with separators
// between them, laid out once and given new texts at every build.
struct TotalRow {
    TotalRow();
    Gtk::Grid grid;
    std::array<Gtk::Label, 7> labels;
    std::array<Gtk::Box, 6> separator_boxes;
    std::array<Gtk::Separator, 6> separators;
    std::array<std::string, 7> shown;
    bool attached = false;
    // Whether the row is to be seen once the operation at hand is done.
    bool wanted = false;
};

// The width in pixels of a markup text in the widget's font.
int markup_width(Gtk::Widget& widget, const std::string& markup);

constexpr int kMeals = 5;
constexpr int kLinesPerMeal = 51;  // line numbers 0, 2 … 100

// The keys of the meal names, by meal index, and of the five values of a
// product or line, in the order kcal, protein, fat, carbohydrates, fibre.
inline constexpr const char* kMealKeys[kMeals] = {"Śniadanie", "Śniadanie 2", "Obiad",
                                                  "Podwieczorek", "Kolacja"};
inline constexpr const char* kNutrientKeys[5] = {"Kcal", "Białko", "Tłuszcz", "Węgl-any",
                                                 "Błonnik"};

struct WorkScreen {
    ~WorkScreen();

    // Product list and its sort toggles.
    Gtk::Box box_button_sorted1{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box box_button_sorted2{Gtk::ORIENTATION_HORIZONTAL};
    // A-Z, Kcal, Białko, Tłuszcz, Węgl-any, Błonnik.
    std::array<Gtk::ToggleButton, 6> sort_buttons;
    std::array<Gtk::Image, 6> sort_images;
    Gtk::Frame frame;
    Gtk::ScrolledWindow scrolled;
    Gtk::Box box_outer{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ListBox listbox;
    std::vector<std::unique_ptr<ListBoxRowWithData>> rows;

    // Search and preview.
    Gtk::Box box_entry{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Entry entry;
    Glib::RefPtr<Gtk::EntryCompletion> entrycompletion;
    Glib::RefPtr<Gtk::ListStore> completion_names;
    std::unique_ptr<Gtk::Box> box_data_component;
    Gtk::Label label_data_component;

    // Undo, the pending product's mass, Add.
    Gtk::Box v_box_button{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box h_box_button{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button button1, button3;
    Gtk::Image undo_image, add_image;
    std::unique_ptr<Gtk::Box> mass_box;
    std::unique_ptr<Gtk::SpinButton> spinbutton;

    // Meal notebook.
    Gtk::Box box_notebook{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Notebook notebook;
    sigc::connection page_switch;
    std::array<Gtk::ScrolledWindow, kMeals> scrolled_dish;
    std::array<Gtk::Grid, kMeals> grid_dish;
    std::array<Gtk::Label, kMeals> tab_labels;
    std::array<std::array<std::unique_ptr<MealLine>, kLinesPerMeal>, kMeals> lines;
    // A page whose lines belong to the client shown before the last switch;
    // its next redraw puts the current client's lines in their place.
    std::array<bool, kMeals> stale{};

    // Meal total, day total and target rows.
    TotalRow grid_total, grid_tt, grid_exp;
    // The seven column widths the three rows share, set when a row first shows.
    std::optional<std::array<int, 7>> total_column_widths;
    // The least width of a meal line's grams and five value labels: their
    // widest texts in the display language, and a gap after them.
    std::optional<std::array<int, 6>> value_label_widths;
    // The natural width of a meal line's name label.
    std::optional<int> name_label_width;
    sigc::connection rows_sync;

    // The box of the main window's client selector.
    Gtk::Box box_combo_client{Gtk::ORIENTATION_VERTICAL};

    // Save, separators, status line, blue bar.
    Gtk::Box box_button_save{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box box_fill{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button button_save;
    Gtk::Box box_separator{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Separator separator_line{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box box_data_status{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label label_data_status;
    Gtk::Box box_separator2{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Separator blue_bar{Gtk::ORIENTATION_VERTICAL};
};

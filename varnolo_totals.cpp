// The meal and day total rows and the target row.
#include <algorithm>

#include "Main/Files/meal_totals.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

std::string big(const std::string& text) { return "<big><b>" + text + "</b></big>"; }

// A value cell of the meal total row, and of the day total row but for its fat cell.
std::string sum_cell(const std::string& name, const std::string& value)
{
    return name + " :   " + big(" " + value + " ");
}

// The day total row's fat cell: four blanks after the colon and none before the value.
std::string day_fat_cell(const std::string& name, const std::string& value)
{
    return name + " :    " + big(value + " ");
}

std::string target_cell(const std::string& name, const std::string& value, bool fibre)
{
    return name + " :   <big><b> " + value + " </b></big> " + (fibre ? " Gram" : " %");
}

// The widest values the rows are laid out for: a day of up to 9999 g and
// 9999.9 kcal with up to 999.9 g of each nutrient, and up to 999.9 % (or
// 999.9 g of fibre) of a target. Figures of one size are about as wide.
constexpr const char* kWidestMass = "9999.0";
constexpr std::array<const char*, 5> kWidestSums = {"9999.9", "999.9", "999.9", "999.9", "999.9"};
constexpr const char* kWidestShare = "999.9";

// Sums the records of the meal files that can be read.
std::string sum_meals(const std::vector<std::optional<MealMap>>& meals)
{
    MealSums sums;
    for (const auto& meal : meals) {
        if (!meal)
            continue;
        for (const auto& [name, text] : *meal)
            if (auto record = parse_meal_record(text))
                sums.add({record->mass, record->kcal, record->bialko, record->tluszcz,
                          record->wegle, record->blonnik});
    }
    return sums.transfer_text();
}

}  // namespace

TotalRow::TotalRow()
{
    // A client's name longer than its cell ends in an ellipsis, so no name widens the row.
    labels[0].set_ellipsize(Pango::ELLIPSIZE_END);
    labels[0].set_max_width_chars(1);
    grid.set_column_homogeneous(false);
    grid.set_row_homogeneous(true);
    grid.set_column_spacing(4);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i].set_xalign(0);
        labels[i].set_size_request(i == 0 ? 200 : 150, -1);
        grid.attach(labels[i], static_cast<int>(2 * i), 0, 1, 1);
        if (i + 1 < labels.size()) {
            separator_boxes[i].pack_start(separators[i], Gtk::PACK_EXPAND_WIDGET, 0);
            grid.attach(separator_boxes[i], static_cast<int>(2 * i + 1), 0, 1, 1);
        }
    }
}

// The three rows share their column widths, so their cells stand under one
// another: each column as wide as its widest text at the widest values, and
// at least as wide as its request. When that is wider than the three right
// columns of the grid at the window's least width, the name and mass columns,
// whose requests hold the most room to spare, give up what their texts do not use.
void ListBoxWindow::fit_total_columns()
{
    WorkScreen& s = *screen;
    if (s.total_column_widths)
        return;
    Gtk::Label& probe = s.grid_total.labels[1];
    std::array<int, 7> widest{}, width{};
    widest[0] = markup_width(probe, big(program["Razem"]));
    for (const char* meal : kMealKeys)
        widest[0] = std::max(widest[0], markup_width(probe, big(program[meal])));
    widest[1] = markup_width(probe, big(kWidestMass));
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string name = program[kNutrientKeys[i]];
        widest[i + 2] = std::max({markup_width(probe, sum_cell(name, kWidestSums[i])),
                                  markup_width(probe, i == 2 ? day_fat_cell(name, kWidestSums[i])
                                                             : sum_cell(name, kWidestSums[i])),
                                  markup_width(probe, target_cell(name, kWidestShare, i == 4))});
    }
    int needed = 0;
    for (std::size_t i = 0; i < width.size(); ++i) {
        width[i] = std::max(widest[i], i == 0 ? 200 : 150);
        needed += width[i];
    }
    Gtk::Grid& row = s.grid_total.grid;
    needed += row.get_column_spacing() * (2 * static_cast<int>(width.size()) - 2);
    // The rows' own separators are not shown yet, and a hidden widget measures nothing.
    Gtk::Separator separator(Gtk::ORIENTATION_HORIZONTAL);
    separator.show();
    int separator_width = 0, unused = 0;
    separator.get_preferred_width(separator_width, unused);
    needed += separator_width * static_cast<int>(s.grid_total.separator_boxes.size());

    int least = 0;
    get_size_request(least, unused);
    if (least <= 0)
        get_default_size(least, unused);
    const int spacing = grid.get_column_spacing();
    const int column = (least - 2 * static_cast<int>(get_border_width()) - 3 * spacing) / 4;
    int excess = needed - (3 * column + 2 * spacing);
    for (std::size_t i : {1, 0}) {
        const int given = std::clamp(excess, 0, width[i] - widest[i]);
        width[i] -= given;
        excess -= given;
    }
    for (TotalRow* shared : {&s.grid_total, &s.grid_tt, &s.grid_exp})
        for (std::size_t i = 0; i < width.size(); ++i)
            shared->labels[i].set_size_request(width[i], -1);
    s.total_column_widths = width;
}

void ListBoxWindow::show_total_row(TotalRow& row, int grid_row,
                                   const std::array<std::string, 7>& markup,
                                   const std::array<std::string, 7>& names)
{
    fit_total_columns();
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (row.shown[i] != markup[i]) {
            row.labels[i].set_markup(markup[i]);
            row.shown[i] = markup[i];
        }
        if (row.labels[i].get_name() != names[i])
            row.labels[i].set_name(names[i]);
    }
    if (!row.attached) {
        grid.attach(row.grid, 1, grid_row, 3, 1);
        row.attached = true;
    }
    row.wanted = true;
    queue_rows_sync();
}

// A row taken away and built again within one operation stays on screen
// throughout: what it shows changes, the layout around it does not. The rows
// follow what the operation left before the next frame is drawn.
void ListBoxWindow::hide_total_row(TotalRow& row)
{
    row.wanted = false;
    queue_rows_sync();
}

void ListBoxWindow::queue_rows_sync()
{
    if (screen->rows_sync.connected())
        return;
    screen->rows_sync = Glib::signal_idle().connect(
        sigc::bind_return(sigc::mem_fun(*this, &ListBoxWindow::sync_total_rows), false),
        G_PRIORITY_HIGH_IDLE);
}

void ListBoxWindow::sync_total_rows()
{
    if (!screen)
        return;
    for (TotalRow* row : {&screen->grid_total, &screen->grid_tt, &screen->grid_exp}) {
        if (row->wanted && !row->grid.get_visible())
            row->grid.show_all();
        else if (!row->wanted && row->grid.get_visible())
            row->grid.hide();
    }
}

void ListBoxWindow::remove_total_rows()
{
    if (!screen)
        return;
    for (TotalRow* row : {&screen->grid_total, &screen->grid_tt, &screen->grid_exp})
        hide_total_row(*row);
}

void ListBoxWindow::total_print()
{
    if (load_dict_dishes2())
        temporary_total_print = sum_meals({dishes2});
}

void ListBoxWindow::total_total_print()
{
    std::vector<std::optional<MealMap>> meals;
    for (int m = 0; m < kMeals; ++m)
        if (auto paths = meal_paths(tempdir, client, m))
            meals.push_back(read_meal_map(paths->meal_file));
    temporary_total_total_print = sum_meals(meals);
}

void ListBoxWindow::create_total_print_label()
{
    hide_total_row(screen->grid_total);
    if (!temporary_total_print || !page_notebook)
        return;
    auto values = split_transfer(*temporary_total_print);
    if (!values)
        return;
    std::array<std::string, 7> markup;
    markup[0] = big(program[kMealKeys[*page_notebook]]);
    markup[1] = big((*values)[0]);
    for (std::size_t i = 0; i < 5; ++i)
        markup[i + 2] = sum_cell(program[kNutrientKeys[i]], (*values)[i + 1]);
    show_total_row(screen->grid_total, 40, markup);
}

void ListBoxWindow::create_total_total_print_label()
{
    hide_total_row(screen->grid_tt);
    if (!temporary_total_total_print)
        return;
    auto values = split_transfer(*temporary_total_total_print);
    if (!values)
        return;
    screen->grid_tt.grid.set_row_spacing(4);
    std::array<std::string, 7> markup;
    markup[0] = big(program["Razem"]);
    markup[1] = big((*values)[0]);
    for (std::size_t i = 0; i < 5; ++i)
        markup[i + 2] = i == 2 ? day_fat_cell(program["Tłuszcz"], (*values)[i + 1])
                               : sum_cell(program[kNutrientKeys[i]], (*values)[i + 1]);
    show_total_row(screen->grid_tt, 41, markup);
}

void ListBoxWindow::create_expectancy_print_label()
{
    TotalRow& row = screen->grid_exp;
    hide_total_row(row);
    if (!temporary_total_total_print || !data_client)
        return;
    const ClientRecord* record = data_client->find(client);
    if (!record)
        return;
    std::optional<TargetRow> target = target_row(*temporary_total_total_print, *record);
    if (!target)
        return;

    const std::string theme = config.get("Settings", "theme").value_or("");
    std::string css;
    for (TargetBand band : {TargetBand::ok, TargetBand::on_target, TargetBand::over})
        css += "#" + std::string(target_band_widget_name(band)) + " { background: " +
               std::string(target_band_colour(band, theme)) + "; }\n";
    // Every New builds the screen again, but the provider stays for the run:
    // each one more would slow every restyle. A new style sheet restyles every
    // widget, so it is loaded only when it changes.
    if (!target_colours_) {
        target_colours_ = Gtk::CssProvider::create();
        Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), target_colours_,
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    if (css != target_css_) {
        target_colours_->load_from_data(css);
        target_css_ = css;
    }

    row.grid.set_row_spacing(4);
    const TargetCell* cells[] = {&target->energy, &target->protein, &target->fat,
                                 &target->carbohydrates, &target->fibre};
    std::array<std::string, 7> markup, names;
    markup[0] = "<big><b> " + Glib::Markup::escape_text(client) + " </b></big>";
    for (std::size_t i = 0; i < 5; ++i) {
        markup[i + 2] = target_cell(program[kNutrientKeys[i]], cells[i]->value, i == 4);
        names[i + 2] = std::string(target_band_widget_name(cells[i]->band));
    }
    show_total_row(row, 42, markup, names);
}

bool ListBoxWindow::after_trash()
{
    remove_total_rows();
    for (int m = 0; m < kMeals; ++m) {
        auto paths = meal_paths(tempdir, client, m);
        auto meal = paths ? read_meal_map(paths->meal_file) : std::nullopt;
        if (meal && !meal->empty()) {
            create_total_print_label();
            create_total_total_print_label();
            create_expectancy_print_label();
            break;
        }
    }
    counter = 4;
    return true;
}

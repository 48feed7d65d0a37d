// Meal lines: their widgets, drawing one line, and the signals of its spin
// button and trash button.
#include <ostream>

#include "Main/Files/line_rescale.h"
#include "Main/Files/text_format.h"
#include "varnolo.h"
#include "varnolo_screen.h"

namespace {

std::string line_name(const char* family, int meal, int line)
{
    return std::string(family) + "_" + format_whole(meal) + "_" + format_whole(line);
}

Pango::AttrList tabular_figures()
{
    Pango::AttrList list;
    PangoAttribute* features = pango_attr_font_features_new("tnum=1,lnum=1");
    pango_attr_list_insert(list.gobj(), features);
    return list;
}

// The widest value each of the six value labels is laid out for: grams up to
// 9999, kcal up to 9999.9, the others three digits and one decimal. Figures
// are tabular, so no other value of as many digits is wider.
constexpr std::array<const char*, 6> kWidestValues = {"9999",  "9999.9", "100.0",
                                                      "100.0", "100.0",  "100.0"};

std::array<int, 6> value_label_widths(Gtk::Label& label, const dictionary::Section& program)
{
    std::array<int, 6> widths{};
    // A gap of two blanks, and never less than a few pixels.
    const int gap = std::max(8, markup_width(label, "  "));
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = markup_width(label, "<span font_features=\"tnum=1,lnum=1\">" +
                                            Glib::Markup::escape_text(
                                                program[i == 0 ? "Gram" : kNutrientKeys[i - 1]]) +
                                            ": <big><b>" + kWidestValues[i] + "</b></big></span>") +
                    gap;
    return widths;
}

// 34 characters of the big bold type a product name is drawn in, counted as
// GTK counts a label's characters (the wider of an average letter and digit).
int name_label_width(Gtk::Label& label)
{
    Glib::RefPtr<Pango::Context> context = label.get_pango_context();
    Pango::FontDescription font = context->get_font_description();
    const int size = static_cast<int>(font.get_size() * PANGO_SCALE_LARGE);  // <big>
    if (font.get_size_is_absolute())
        font.set_absolute_size(size);
    else
        font.set_size(size);
    font.set_weight(Pango::WEIGHT_BOLD);  // <b>
    // pangomm's get_metrics copies the metrics pango hands over and so keeps them
    // forever; the wrapper takes them over here instead.
    Pango::FontMetrics metrics(pango_context_get_metrics(context->gobj(), font.gobj(),
                                                         pango_context_get_language(context->gobj())),
                               false);
    const int character =
        std::max(metrics.get_approximate_char_width(), metrics.get_approximate_digit_width());
    return PANGO_PIXELS_CEIL(34 * character);
}

}  // namespace

void LineLabel::set_natural_width(int width)
{
    if (width == natural_width_)
        return;
    natural_width_ = width;
    queue_resize();
}

void LineLabel::get_preferred_width_vfunc(int& minimum, int& natural) const
{
    Gtk::Label::get_preferred_width_vfunc(minimum, natural);
    natural = std::max(natural, natural_width_);
}

int markup_width(Gtk::Widget& widget, const std::string& markup)
{
    Glib::RefPtr<Pango::Layout> layout = widget.create_pango_layout("");
    layout->set_markup(markup);
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    return width;
}

MealLine::MealLine(int meal, int line, const std::string& trash_icon)
    : adjustment(Gtk::Adjustment::create(0, 0, 9999, 5, 20, 0)), spinbutton(adjustment, 0, 0)
{
    product_box.set_name(line_name("product_box", meal, line));
    box_separator.set_name(line_name("box_separator", meal, line));
    box_separator.set_homogeneous(true);
    box_separator.pack_start(separator, Gtk::PACK_EXPAND_WIDGET, 0);

    spinbutton.set_name(line_name("spinbutton", meal, line));
    spinbutton.set_update_policy(Gtk::UPDATE_ALWAYS);
    mass_box.set_name(line_name("mass_box", meal, line));
    mass_box.set_homogeneous(true);
    mass_box.pack_start(spinbutton, Gtk::PACK_SHRINK, 5);

    button_trash.set_name("button_trash_" + format_whole(line));
    trash_image.set(trash_icon);
    button_trash.set_image(trash_image);
    button_trash.set_always_show_image(true);
    button_trash.set_size_request(50, -1);
    button_trash.set_border_width(2);
    box_button_trash.set_name("box_button_trash_" + format_whole(line));
    box_button_trash.set_homogeneous(true);
    box_button_trash.pack_start(button_trash, Gtk::PACK_SHRINK, 0);

    const Pango::AttrList figures = tabular_figures();
    for (auto& label : labels) {
        label.set_attributes(const_cast<Pango::AttrList&>(figures));
        label.set_xalign(0);
    }
    // GTK counts the 34 characters in the label's plain type, narrower than
    // the big bold name: that is the least the name gets, and 34 characters
    // of the name's own type what it gets when the line has room for them.
    labels[0].set_width_chars(34);
    labels[0].set_max_width_chars(34);
    labels[0].set_ellipsize(Pango::ELLIPSIZE_END);
    for (std::size_t i = 1; i < labels.size(); ++i)
        labels[i].set_width_chars(i == 5 ? 14 : 12);
    for (std::size_t i = 0; i < box_vseparator.size(); ++i) {
        vseparator[i].set_orientation(Gtk::ORIENTATION_VERTICAL);
        box_vseparator[i].set_homogeneous(true);
        box_vseparator[i].pack_start(vseparator[i], Gtk::PACK_SHRINK, 0);
    }

    // The fourteen children, in their order.
    product_box.pack_start(labels[0], Gtk::PACK_EXPAND_WIDGET, 0);
    product_box.pack_start(mass_box, Gtk::PACK_EXPAND_WIDGET, 0);
    product_box.pack_start(labels[1], Gtk::PACK_EXPAND_WIDGET, 0);
    for (std::size_t i = 0; i < box_vseparator.size(); ++i) {
        product_box.pack_start(box_vseparator[i], Gtk::PACK_EXPAND_WIDGET, 0);
        product_box.pack_start(labels[i + 2], Gtk::PACK_EXPAND_WIDGET, 0);
    }
    product_box.pack_start(box_button_trash, Gtk::PACK_EXPAND_WIDGET, 0);
}

void ListBoxWindow::touch_entry_element(int line, const MealRecord& record)
{
    if (!page_notebook || line < 0 || line > kHighestLineNumber || line % 2 != 0)
        return;
    const int meal = *page_notebook;
    std::unique_ptr<MealLine>& slot = screen->lines[meal][line / 2];
    if (!slot) {
        slot = std::make_unique<MealLine>(meal, line, relative_path("Main/Widget/Icons/trash.png"));
        slot->spinbutton.signal_value_changed().connect(sigc::bind(
            sigc::mem_fun(*this, &ListBoxWindow::on_value_changed_line), meal, line));
        slot->button_trash.signal_clicked().connect(
            sigc::bind(sigc::mem_fun(*this, &ListBoxWindow::clicked_button_trash), line));
        // Wide values keep a gap before the next cell.
        if (!screen->value_label_widths)
            screen->value_label_widths = value_label_widths(slot->labels[1], program);
        for (std::size_t i = 0; i < 6; ++i)
            slot->labels[i + 1].set_size_request((*screen->value_label_widths)[i], -1);
        if (!screen->name_label_width)
            screen->name_label_width = name_label_width(slot->labels[0]);
        slot->labels[0].set_natural_width(*screen->name_label_width);
    }
    MealLine& widgets = *slot;

    const std::string* values[] = {&record.mass,    &record.kcal,  &record.bialko,
                                   &record.tluszcz, &record.wegle, &record.blonnik};
    std::array<std::string, 7> markup;
    markup[0] = "<big><b>" + Glib::Markup::escape_text(record.name) + "</b></big>";
    for (std::size_t i = 0; i < 6; ++i)
        markup[i + 1] = program[i == 0 ? "Gram" : kNutrientKeys[i - 1]] + ": <big><b>" +
                        Glib::Markup::escape_text(*values[i]) + "</b></big>";
    for (std::size_t i = 0; i < markup.size(); ++i)
        if (widgets.shown[i] != markup[i]) {
            widgets.labels[i].set_markup(markup[i]);
            widgets.shown[i] = std::move(markup[i]);
        }

    Gtk::Grid& grid_dish = screen->grid_dish[meal];
    grid_dish.set_row_spacing(4);
    if (!widgets.in_grid) {
        grid_dish.attach(widgets.product_box, 0, line, 1, 1);
        grid_dish.attach(widgets.box_separator, 0, line + 1, 15, 1);
        widgets.product_box.show_all();
        widgets.box_separator.show_all();
        widgets.in_grid = true;
    }
    counter = 4;
}

void ListBoxWindow::detach_line(int meal, int line)
{
    MealLine* widgets = screen->lines[meal][line / 2].get();
    if (!widgets || !widgets->in_grid)
        return;
    screen->grid_dish[meal].remove(widgets->product_box);
    screen->grid_dish[meal].remove(widgets->box_separator);
    widgets->in_grid = false;
}

void ListBoxWindow::on_value_changed_line(int meal, int line)
{
    MealLine* widgets = screen->lines[meal][line / 2].get();
    if (!widgets || showing_masses_)
        return;
    queue_mass_change(meal, line, widgets->spinbutton.get_value_as_int());
}

void ListBoxWindow::queue_mass_change(int meal, int line, int mass)
{
    mass_changes_.push_back(MassChange{client, meal, line, mass});
    Glib::signal_idle().connect_once(
        sigc::mem_fun(*this, &ListBoxWindow::apply_next_mass_change));
}

void ListBoxWindow::apply_next_mass_change()
{
    // An action that read the plan since may have written this change already.
    if (mass_changes_.empty())
        return;
    const MassChange change = std::move(mass_changes_.front());
    mass_changes_.pop_front();
    CalculateValueEntry(change);
}

void ListBoxWindow::apply_mass_changes()
{
    while (!mass_changes_.empty())
        apply_next_mass_change();
}

void ListBoxWindow::commit_masses()
{
    // A menu or the selector's wheel leaves the focus where it is: a mass typed
    // there is taken as leaving the spin button would take it.
    if (auto* spin = dynamic_cast<Gtk::SpinButton*>(get_focus()))
        spin->update();
    apply_mass_changes();
}

void ListBoxWindow::CalculateValueEntry(const MassChange& change)
{
    // The change belongs to the client and meal whose spin button made it,
    // also when another page is open by now: its own files are rescaled, the
    // open page's are not.
    auto paths = meal_paths(tempdir, change.client, change.meal);
    if (!paths)
        return;
    const std::size_t position = static_cast<std::size_t>(change.line / 2);
    std::optional<NominalBase> base;
    if (auto nominal = read_meal_map(paths->nominal_copy); nominal && position < nominal->size())
        if (auto record = parse_meal_record((*nominal)[position].second))
            base = NominalBase{record->mass,
                               {record->kcal, record->bialko, record->tluszcz, record->wegle,
                                record->blonnik}};
    auto map = read_meal_map(paths->meal_file);
    if (!map || position >= map->size())
        return;
    auto record = parse_meal_record((*map)[position].second);
    if (!record)
        return;
    const std::optional<double> stored = parse_decimal(record->mass);
    if (!stored)
        return;
    const auto values = rescale_line_values(base, change.mass);
    MealRecord rescaled{change.line, record->name, format_whole(change.mass), values[0],
                        values[1],   values[2],    values[3],                 values[4]};
    (*map)[position].second = format_meal_record(rescaled);
    if (*stored == change.mass)
        return;
    // A failed write leaves the file and the line as they were.
    write_meal_map(paths->meal_file, *map);
    if (page_notebook == change.meal && client == change.client)
        dishes2 = std::move(*map);
    // The redraw works on the page open when it fires; meal M's own page
    // shows the change at its next full redraw.
    Glib::signal_timeout().connect(
        sigc::bind_return(
            sigc::bind(sigc::mem_fun(*this, &ListBoxWindow::prepare_entry2), change.line), false),
        100);
}

void ListBoxWindow::clicked_button_trash(int line)
{
    // The line numbers are those of the page as the user set it.
    commit_masses();
    auto paths = open_meal_paths();
    if (!paths)
        return;
    UndoResult result = delete_line(*paths, line);
    if (result.outcome == UndoOutcome::NoMealFile)
        return;
    if (result.outcome == UndoOutcome::WriteFailed && !result.meal_file_written)
        return;
    // Reported once the writes it reports have succeeded.
    if (result.outcome == UndoOutcome::Removed) {
        post_status(status_program["Usunięto"] + ": " + *result.removed_name);
        out() << "Delete : " << *result.removed_name << '\n' << std::flush;
    }
    if (line == 0)
        temporary_total_total_print = "";
    prepare_entry();
    after_trash();
}

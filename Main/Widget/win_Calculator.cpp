/*
 * Works out a client's energy need from a form and keeps the client in the clients store. Entries
 * and choices are gathered in one record, dict_tmp_client, and a stored client's fields are merged
 * into it when the name is taken. Calculate takes the entries again, checks the record for empty
 * texts and lets calculate_kcal add the energy for the goal and show the summary; Save writes the
 * record under the taken name. The constructor builds the whole form, and running then blocks in a
 * nested main loop until the window is hidden.
 */
#include "Main/Widget/win_Calculator.h"

#include <glib.h>

#include <iterator>
#include <ostream>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/client_targets.h"
#include "Main/Files/text_format.h"
#include "Main/Widget/Message/win_Message_Calculator_0.h"
#include "Main/Widget/secondary_window.h"

namespace {

// The order counts: calculate_kcal takes row number 1 for a man and any other row for a woman.
constexpr const char* kSexKeys[] = {"Kobieta", "Mężczyzna"};
constexpr const char* kActivityKeys[] = {
    "1.0 - brak aktywności",        "1.2 - niska aktywność",        "1.4 - 2 treningi w tygodniu",
    "1.6 - 3-4 treningi w tygodniu", "1.8 - 5 treningów w tygodniu", "2.0 - codzienny trening",
    "2.2 - sport wyczynowy"};
// A place in this list or the next is cast to Goal or BodyType in calculate_kcal, so both lists
// must keep the order of those enums.
constexpr const char* kTargetKeys[] = {"Redukcja masy", "Zachowanie masy", "Przyrost masy"};
constexpr const char* kTypeBodyKeys[] = {"Ektomorfik", "Mezomorfik", "Endomorfik"};

// The index of the shown text among the texts of the keys, or nothing.
std::optional<int> shown_index(const dictionary::Section& texts, const std::string& shown,
                               const char* const* keys, int count)
{
    // The comparison is between translated texts, since the combo holds no keys. If two keys had
    // the same translation, the earlier one would be found.
    for (int i = 0; i < count; ++i)
        if (texts[keys[i]] == shown)
            return i;
    return std::nullopt;
}

// Each of the form's two columns asks for at most this many characters, so that the
// window keeps its width in every language; a longer label breaks between words.
constexpr int kColumnChars = 26;
constexpr int kEntryChars = 8;

}  // namespace

// The order of the steps matters. The language section is taken first because the labels and
// choices are looked up in it, and home_user is set before create_entry_name, which reads the
// clients store under it. The create_ methods for the choices only connect signals; combo_box
// fills the rows later, while the form is laid out.
CalculatorCalories::CalculatorCalories(ConfigStore& config, Platform platform,
                                       std::ostream& err)
    : config_(config), platform_(std::move(platform)), err_(err)
{
    // Without a `lang` the calculator speaks UK English.
    const dictionary::DisplayLanguage& display =
        secondary_window::announce_language(config_, *platform_.out, "English (UK)");
    language = std::string(display.name);
    kalkulator = dictionary::take_section(display, "kalkulator");
    set_title(kalkulator["Kalkulator Kalorii"]);
    secondary_window::set_up(*this, 550, 450, false);

    // An absolute home stays as it is; a relative one is taken from the program's Main/Widget
    // folder.
    home_user = relative_path(platform_.home);
    secondary_window::make_data_folder(home_user);

    frame.set_label(kalkulator["Dane użytkowników"]);
    frame.set_border_width(7);
    grid.set_border_width(10);
    grid.set_column_spacing(10);
    grid.set_row_spacing(9);
    grid.set_row_homogeneous(false);
    grid.set_column_homogeneous(false);
    frame.add(grid);
    add(frame);
    secondary_window::fill_default_width(*this, frame);

    create_entry_name();
    create_entry_age();
    create_entry_increase();
    create_entry_mass();
    create_combo_sex();
    create_combo_target();
    create_combo_activity();
    create_combo_type_body();

    // The body type stands beside the name, where the form had room: below the activity it
    // took two rows that the window's height could not spare.
    place(label_box("Podaj imię"), 0, 0);
    place(label_box("Określ swoją budowę ciała"), 1, 0);
    place(entry_box(entry_name), 0, 1);
    place(combo_box(combo_type_body, kTypeBodyKeys, std::size(kTypeBodyKeys)), 1, 1);
    place(label_box("Podaj wiek"), 0, 2);
    place(label_box("Podaj płeć"), 1, 2);
    place(entry_box(entry_age), 0, 3);
    place(combo_box(combo_sex, kSexKeys, std::size(kSexKeys)), 1, 3);
    place(label_box("Podaj wzrost"), 0, 4);
    place(label_box("Podaj aktualną masę"), 1, 4);
    place(entry_box(entry_increase), 0, 5);
    place(entry_box(entry_mass), 1, 5);
    place(secondary_window::separator_box(), 0, 6, 2);
    place(label_box("Podaj rodzaj aktywności"), 0, 7);
    place(label_box("Okreśc swój cel"), 1, 7);
    place(combo_box(combo_activity, kActivityKeys, std::size(kActivityKeys)), 0, 8);
    place(combo_box(combo_target, kTargetKeys, std::size(kTargetKeys)), 1, 8);
    place(secondary_window::separator_box(), 0, 11, 2);
    // Row 12 across both columns is the place of the summary: this hint stands there until
    // calculate_kcal removes it and attaches the result at the same spot.
    label_summary = &secondary_window::wrapping_label(kalkulator["Należy spożyć"], 2 * kColumnChars);
    grid.attach(*label_summary, 0, 12, 2, 1);
    create_buttons();
    secondary_window::compact_controls(*this);
    show_all();

    // Set only once the form is complete. Filling the choices selects their first rows, which
    // emits the changed signals that are already connected; the handlers test this flag so that
    // such preset rows do not enter the record as if the user had chosen them.
    record_open_ = true;
}

bool CalculatorCalories::running(Gtk::Window* caller, ConfigStore& config, const Platform& platform,
                                 std::ostream& err)
{
    // The window lives on this stack frame, so it is destroyed when the nested loop has ended. It
    // keeps a reference to err, which must therefore outlast this call.
    CalculatorCalories window(config, platform, err);
    secondary_window::run_until_hidden(window, caller);
    return true;
}

std::string CalculatorCalories::relative_path(const std::string& path) const
{
    return secondary_window::relative_path(platform_.program_dir, path);
}

void CalculatorCalories::place(Gtk::Widget& boxed, int column, int row, int width)
{
    grid.attach(boxed, column, row, width, 1);
}

Gtk::Box& CalculatorCalories::label_box(const std::string& key)
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    box->pack_start(secondary_window::wrapping_label(kalkulator[key], kColumnChars),
                    Gtk::PACK_EXPAND_WIDGET);
    return *box;
}

Gtk::Box& CalculatorCalories::entry_box(Gtk::Entry& entry)
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    box->set_homogeneous(true);
    // Its width in characters, not GTK's 150 px, so that two columns fit the window.
    entry.set_width_chars(kEntryChars);
    entry.set_hexpand(true);
    entry.set_vexpand(false);
    box->pack_start(entry, Gtk::PACK_EXPAND_WIDGET);
    return *box;
}

Gtk::Box& CalculatorCalories::combo_box(Gtk::ComboBoxText& combo, const char* const* keys,
                                        std::size_t count)
{
    // Rows go in by key order, so a row number is also an index into the key list.
    for (std::size_t i = 0; i < count; ++i)
        combo.append(kalkulator[keys[i]]);
    combo.set_active(0);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    box->pack_start(combo, Gtk::PACK_SHRINK);
    return *box;
}

bool CalculatorCalories::create_entry_name()
{
    entry_name.set_name("entry_name");
    // The handlers return bool but the signal expects nothing back; hide_return drops the result.
    // Enter in the entry is what emits activate.
    entry_name.signal_activate().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::entry_name_get_text)));
    // When the store cannot be read, the entry works without completion and no stored record is
    // merged.
    data_client = read_clients_store(clients_store_path(home_user));
    if (data_client) {
        Gtk::TreeModelColumnRecord columns;
        Gtk::TreeModelColumn<Glib::ustring> column;
        // The column gets its index here, so it must be added before the list store is created
        // from the record. Both may go out of scope afterwards: the list keeps the column types
        // and the completion keeps the index.
        columns.add(column);
        completion_names_ = Gtk::ListStore::create(columns);
        // The names are those stored when the window opens; Calculate reads the store again but
        // leaves this list alone.
        for (const std::string& name : data_client->names())
            (*completion_names_->append()).set_value(column, Glib::ustring(name));
        auto completion = Gtk::EntryCompletion::create();
        completion->set_model(completion_names_);
        completion->set_text_column(column);
        entry_name.set_completion(completion);
    }
    return true;
}

bool CalculatorCalories::create_entry_age()
{
    entry_age.set_name("entry_age");
    entry_age.signal_activate().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::entry_age_get_text)));
    return true;
}

bool CalculatorCalories::create_entry_increase()
{
    entry_increase.set_name("entry_increase");
    entry_increase.signal_activate().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::entry_increase_get_text)));
    return true;
}

bool CalculatorCalories::create_entry_mass()
{
    entry_mass.set_name("entry_mass");
    entry_mass.signal_activate().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::entry_mass_get_text)));
    return true;
}

bool CalculatorCalories::create_combo_sex()
{
    combo_sex.set_name("combo_sex");
    combo_sex.signal_changed().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::on_sex_combo_changed)));
    return true;
}

bool CalculatorCalories::create_combo_activity()
{
    combo_activity.set_name("combo_activity");
    combo_activity.signal_changed().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::on_activity_combo_changed)));
    return true;
}

bool CalculatorCalories::create_combo_target()
{
    combo_target.set_name("combo_target");
    combo_target.signal_changed().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::on_target_combo_changed)));
    return true;
}

bool CalculatorCalories::create_combo_type_body()
{
    combo_type_body.set_name("combo_type_body");
    combo_type_body.signal_changed().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::on_type_body_combo_changed)));
    return true;
}

bool CalculatorCalories::create_buttons()
{
    button_calculate.set_label(kalkulator["Oblicz"]);
    button_save.set_label(kalkulator["Zapisz"]);
    button_calculate.signal_clicked().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::clicked_button_calculate)));
    button_save.signal_clicked().connect(
        sigc::hide_return(sigc::mem_fun(*this, &CalculatorCalories::clicked_button_save)));
    // At the right under the form, without making the right column as wide as both buttons:
    // the activity choice needs the left column's width in some languages.
    Gtk::Box& row = secondary_window::button_row(button_calculate, button_save);
    row.set_halign(Gtk::ALIGN_END);
    grid.attach(row, 0, 25, 3, 1);
    return true;
}

// Takes the typed name as the one Save will write under, and merges the stored client of that name
// into the record. Stored fields replace those already there, so whatever the form should override
// has to be taken after this call. A name not in the store changes nothing but the name itself.
bool CalculatorCalories::entry_name_get_text()
{
    const std::string name = entry_name.get_text();
    taken_name = name;
    dict_tmp_client["name"] = name;
    if (data_client)
        if (const ClientRecord* stored = data_client->find(name); stored && stored->is_object())
            for (const auto& [key, value] : stored->items())
                dict_tmp_client[key] = value;
    return true;
}

void CalculatorCalories::take_number(Gtk::Entry& entry, const char* key)
{
    // Kept as text, not as a number: an empty entry then shows up in any_value_empty, and
    // calculate_kcal does the reading and refuses what is no number.
    dict_tmp_client[key] = comma_to_point(entry.get_text().raw());
}

bool CalculatorCalories::entry_age_get_text()
{
    take_number(entry_age, "age");
    return true;
}

bool CalculatorCalories::entry_increase_get_text()
{
    take_number(entry_increase, "increase");
    return true;
}

bool CalculatorCalories::entry_mass_get_text()
{
    take_number(entry_mass, "mass");
    return true;
}

void CalculatorCalories::set_choice(Gtk::ComboBoxText& combo, const char* key)
{
    // The record gets the shown text in the display language, neither the Polish key nor the row
    // number.
    dict_tmp_client[key] = std::string(combo.get_active_text());
}

bool CalculatorCalories::on_sex_combo_changed()
{
    if (record_open_)
        set_choice(combo_sex, "sex");
    return true;
}

bool CalculatorCalories::on_activity_combo_changed()
{
    if (record_open_)
        set_choice(combo_activity, "activity");
    return true;
}

bool CalculatorCalories::on_target_combo_changed()
{
    if (record_open_)
        set_choice(combo_target, "target");
    return true;
}

bool CalculatorCalories::on_type_body_combo_changed()
{
    if (record_open_)
        set_choice(combo_type_body, "type_body");
    return true;
}

bool CalculatorCalories::any_value_empty() const
{
    // Looks through the whole record, merged fields included, but only at texts: a number such as
    // the kcal that calculate_kcal stores never counts as empty.
    for (const auto& [key, value] : dict_tmp_client.items())
        if (value.is_string() && value.get_ref<const std::string&>().empty())
            return true;
    return false;
}

void CalculatorCalories::show_notice()
{
    secondary_window::show_notice(*this, config_, *platform_.out, win_Message_Calculator_0::runing);
}

bool CalculatorCalories::clicked_button_calculate()
{
    // Read again so that a client saved since the window opened is found; a failed read keeps the
    // store read before.
    if (auto store = read_clients_store(clients_store_path(home_user)))
        data_client = std::move(store);
    // The name first, so that a stored record is merged before the typed values replace its own.
    entry_name_get_text();
    entry_age_get_text();
    entry_increase_get_text();
    entry_mass_get_text();
    const std::pair<Gtk::ComboBoxText*, const char*> choices[] = {
        {&combo_sex, "sex"}, {&combo_activity, "activity"}, {&combo_target, "target"},
        {&combo_type_body, "type_body"}};
    // Adds only the choices that the record lacks, so a merged value or one the user picked is not
    // replaced at this point. calculate_kcal later sets them from the combos.
    for (auto [combo, key] : choices)
        if (!dict_tmp_client.contains(key))
            set_choice(*combo, key);
    // Nothing is calculated while a text is empty; the window stays open and the earlier summary
    // stays in place.
    if (any_value_empty()) {
        show_notice();
        return true;
    }
    calculate_kcal();
    return true;
}

// Reads the numbers back from the record, takes the choices from the combos and replaces the
// summary. Each early return comes after the old summary is gone, so input that gives no result
// leaves the row empty instead of showing figures for other values.
bool CalculatorCalories::calculate_kcal()
{
    if (label_summary) {
        // The label is managed, so taking it out of the grid destroys it; the pointer is cleared
        // at once because the next call tests it.
        grid.remove(*label_summary);
        label_summary = nullptr;
    }
    set_choice(combo_sex, "sex");
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = dict_tmp_client.find(key);
        // A merged record can hold any JSON type under these keys, and get_ref on a value that is
        // not a string would throw.
        if (it == dict_tmp_client.end() || !it->is_string())
            return std::nullopt;
        return read_client_number(it->get_ref<const std::string&>());
    };
    const auto age = number("age");
    const auto height = number("increase");
    const auto mass = number("mass");
    if (!age || !height || !mass)
        return true;
    set_choice(combo_activity, "activity");
    set_choice(combo_target, "target");
    set_choice(combo_type_body, "type_body");
    const auto factor = activity_factor(combo_activity.get_active_text().raw());
    // Turns the translated text back into its place in the key list: the text shown for
    // "Zachowanie masy" gives 1, which becomes the Goal of value 1. With no active row the shown
    // text is empty, and no match ends the calculation.
    const auto goal = shown_index(kalkulator, combo_target.get_active_text(), kTargetKeys, 3);
    const auto body = shown_index(kalkulator, combo_type_body.get_active_text(), kTypeBodyKeys, 3);
    if (!factor || !goal || !body)
        return true;
    const Sex sex = combo_sex.get_active_row_number() == 1 ? Sex::man : Sex::woman;
    const auto energy = calculate_energy(sex, *age, *height, *mass, *factor,
                                         static_cast<Goal>(*goal), static_cast<BodyType>(*body));
    if (!energy)
        return true;
    // The record keeps the full value while the summary rounds it: 2134.56 is stored as it is and
    // shown as 2134.6.
    dict_tmp_client["kcal"] = energy->goal;

    // The texts come from the language table and go into Pango markup, so a "&" or "<" in a
    // translation has to be escaped or the markup would not parse.
    auto line = [&](const char* key, double value) {
        return Glib::Markup::escape_text(kalkulator[key]).raw() + ": <big><b>" +
               format_one_decimal(value) + "</b></big> " +
               Glib::Markup::escape_text(kalkulator["kcal"]).raw();
    };
    label_summary = &secondary_window::wrapping_label("", 2 * kColumnChars);
    label_summary->set_markup(line("Twoje BMR wynosi", energy->bmr) + "\n" +
                              line("Rzeczywiste zapotrzebowanie", energy->needs) + "\n" +
                              line("Uwzględniając swój cel musisz spożyć", energy->goal));
    grid.attach(*label_summary, 0, 12, 2, 1);
    // A widget added to a window already on screen starts hidden, so the new label has to be
    // shown.
    show_all();
    return true;
}

// Saves the record as last taken, by Calculate or by Enter in an entry; the entries are not read
// here. If no name was ever taken, nothing is written and the window just closes. It also closes
// after the notice about a missing value or a refused name.
bool CalculatorCalories::clicked_button_save()
{
    if (taken_name) {
        // The default client's name is taken: a second "Varnolo" would share its folders.
        if (any_value_empty() || !client_name_allowed(*taken_name) ||
            *taken_name == kDefaultClientName) {
            show_notice();
        } else {
            const std::string path = clients_store_path(home_user);
            // The change is made on the store that update_clients_store passes in, not on
            // data_client, which may be older than the file.
            const StoreUpdate result = update_clients_store(
                path, [&](ClientsStore& store) { return store.set(*taken_name, dict_tmp_client); });
            if (result != StoreUpdate::Written) {
                // The window stays open, so the client can still be saved once the fault is mended.
                err_ << "varnolo: the client \"" << *taken_name << "\" could not be saved to "
                     << path << '\n' << std::flush;
                // Returns before hide(), so the record and the form stay as they are for another
                // try.
                return true;
            }
        }
    }
    // Hiding the window ends the nested loop in run_until_hidden, and with it running.
    hide();
    return true;
}

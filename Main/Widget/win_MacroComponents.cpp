/*
 * Lets the user pick a client and set the percentages of fat, protein and carbohydrates and the
 * grams of fibre kept in that client's record. Choosing a client reads the store again, copies the
 * record into dict_name and shows its shares as placeholders in the entries. OK reads all four
 * entries into dict_name, checks them and, once a client has been chosen, writes the record back
 * through update_clients_store. Placeholders are part of the data here, since a blank entry takes
 * its value from them. The handlers share name, dict_name and data_client, and running() owns the
 * window from building to closing.
 */
#include "Main/Widget/win_MacroComponents.h"

#include <glib.h>

#include <ostream>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/client_targets.h"
#include "Main/Widget/combo_fit.h"
#include "Main/Widget/Message/win_Message_MacroComponents_0.h"
#include "Main/Widget/Message/win_Message_MacroComponents_1.h"
#include "Main/Widget/secondary_window.h"

namespace {

// The four share columns share the window's width: a label asks for at most this many
// characters per column it spans, and breaks between words beyond that.
constexpr int kColumnChars = 13;
// A share is a short number.
constexpr int kEntryChars = 6;

}  // namespace

// The platform argument is moved into platform_, so the body must read platform_ and not the
// parameter.
MacroComponents::MacroComponents(ConfigStore& config, Platform platform, std::ostream& err)
    : config_(config), platform_(std::move(platform)), err_(err)
{
    // Without a `lang` the window speaks UK English.
    const dictionary::DisplayLanguage& display =
        secondary_window::announce_language(config_, *platform_.out, "English (UK)");
    language = std::string(display.name);
    macro = dictionary::take_section(display, "makroskładniki");
    set_title(macro["Ustaw Makroskładniki"]);
    secondary_window::set_up(*this, 550, 350, false);

    // Set before the client selector is built, because every read and write of the clients store
    // derives its path from home_user.
    home_user = relative_path(platform_.home);
    secondary_window::make_data_folder(home_user);

    frame.set_label(macro["Ustaw makroskładniki"]);
    frame.set_border_width(7);
    grid.set_column_spacing(10);
    grid.set_row_spacing(12);
    grid.set_border_width(10);
    grid.set_row_homogeneous(false);
    grid.set_column_homogeneous(false);
    frame.add(grid);
    add(frame);
    secondary_window::fill_default_width(*this, frame);

    // The entries come first: the selector's first choice sets their placeholders.
    create_entry_tluszcz();
    create_entry_bialko();
    create_entry_wegle();
    create_entry_blonnik();
    create_combo_client();

    grid.attach(label_box(macro["Wybierz imię"], 2), 0, 0, 2, 1);
    grid.attach(box_combo_client, 0, 1, 2, 1);
    auto* separator = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    separator->set_homogeneous(true);
    separator->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL),
                          Gtk::PACK_EXPAND_WIDGET, 175);
    grid.attach(*separator, 0, 2, 4, 1);
    grid.attach(label_box(macro["Podaj proporcje składników odżywczych lub pozostaw domyślne"], 4),
                0, 3, 4, 1);
    // The order of this table is the order on screen: entry 0 puts the fat label in column 0, row
    // 4, and its entry in row 5. The loop bound and the four-column spans above must change with
    // its length.
    const std::pair<const char*, Gtk::Entry*> columns[] = {{"Tłuszcz (w %)", &entry_tluszcz},
                                                           {"Białko (w %)", &entry_bialko},
                                                           {"Węglowodany (w %)", &entry_wegle},
                                                           {"Błonnik (w Gram)", &entry_blonnik}};
    for (int column = 0; column < 4; ++column) {
        grid.attach(label_box(macro[columns[column].first], 1), column, 4, 1, 1);
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
        box->set_homogeneous(true);
        box->pack_start(*columns[column].second, Gtk::PACK_EXPAND_WIDGET);
        grid.attach(*box, column, 5, 1, 1);
    }
    auto* spacer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    spacer->pack_start(*Gtk::make_managed<Gtk::Label>(), Gtk::PACK_EXPAND_WIDGET);
    // Covers rows 6 to 11 of the last column. The button row, attached at row 9 with a height of
    // 2, lies within that range.
    grid.attach(*spacer, 3, 6, 1, 6);
    create_buttons();
    secondary_window::compact_controls(*this);
    show_all();

    // The working record starts with no fields and no name. The selector's first choice is the
    // prompt row, which leaves the record alone, so nothing is lost by setting it this late.
    dict_name = ClientRecord::object();
}

bool MacroComponents::running(Gtk::Window* caller, ConfigStore& config, const Platform& platform,
                              std::ostream& err)
{
    // The window is a local of this call, so the button handlers only hide it and leave its
    // destruction to the return from here.
    MacroComponents window(config, platform, err);
    secondary_window::run_until_hidden(window, caller);
    return true;
}

std::string MacroComponents::relative_path(const std::string& path) const
{
    return secondary_window::relative_path(platform_.program_dir, path);
}

// The character limit grows with the span: a label over 1 column gets 13 characters, over 2
// columns 26, over all 4 columns 52. Pass the same span here as to grid.attach, or the text wraps
// for the wrong width.
Gtk::Box& MacroComponents::label_box(const std::string& text, int columns)
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    box->pack_start(secondary_window::wrapping_label(text, columns * kColumnChars),
                    Gtk::PACK_EXPAND_WIDGET);
    return *box;
}

bool MacroComponents::create_combo_client()
{
    // With no readable store the selector gets no rows, no handler and no place in the window, so
    // name stays unset and OK has no client to write.
    std::optional<ClientsStore> store = read_clients_store(clients_store_path(home_user));
    if (!store)
        return true;  // no client can be chosen
    data_client = std::move(*store);
    client_combo.set_name("client_combo");
    // Connected before row 0 is made active, so that first selection already runs the handler and
    // sets the default placeholders.
    client_combo.signal_changed().connect(
        sigc::hide_return(sigc::mem_fun(*this, &MacroComponents::on_client_combo_changed)));
    std::vector<std::string> rows{macro["Wybierz imię"]};
    for (std::string& client : data_client.names())
        rows.push_back(std::move(client));
    set_rows_and_fit(client_combo, rows);
    client_combo.set_active(0);
    box_combo_client.pack_start(client_combo, Gtk::PACK_SHRINK);
    return true;
}

// This changes what is saved as well as what is shown: read_share hands the placeholder to
// share_text as the value for a blank entry.
void MacroComponents::default_placeholders()
{
    entry_tluszcz.set_placeholder_text(kDefaultFat);
    entry_bialko.set_placeholder_text(kDefaultProtein);
    entry_wegle.set_placeholder_text(kDefaultCarbohydrates);
    entry_blonnik.set_placeholder_text(kDefaultFibre);
}

bool MacroComponents::on_client_combo_changed()
{
    const std::string shown = client_combo.get_active_text();
    *platform_.out << shown << '\n' << std::flush;
    // The prompt row is recognised by its text, not its position, so this key must stay the same
    // as the one used for the first row in create_combo_client.
    const bool prompt = shown == macro["Wybierz imię"];
    // Read again on each change of selection, so that clients saved since the window was built are
    // seen with their current values.
    if (auto store = read_clients_store(clients_store_path(home_user))) {
        data_client = std::move(*store);
        if (prompt) {
            default_placeholders();
        } else {
            // Afresh from the stored record: nothing of a client chosen before may reach this one.
            name = shown;
            dict_name = ClientRecord::object();
            dict_name["name"] = shown;
            // All stored fields are copied, not just the four shares, because the whole of
            // dict_name is handed to the store on save and must carry the fields this window does
            // not edit.
            if (const ClientRecord* stored = data_client.find(shown))
                for (const auto& [key, value] : stored->items())
                    dict_name[key] = value;
        }
    }
    if (prompt)
        return true;
    const ClientRecord* record = data_client.find(shown);
    if (!record)
        return true;
    // Falls back when the record is not an object, is empty, lacks the key or holds something
    // other than a string. A "tluszcz" stored as the number 30, for instance, shows kDefaultFat,
    // while the string "30" is shown as it is.
    auto stored_or = [&](const char* key, const char* fallback) -> std::string {
        if (record->is_object() && !record->empty())
            if (auto it = record->find(key); it != record->end() && it->is_string())
                return it->get<std::string>();
        return fallback;
    };
    entry_tluszcz.set_placeholder_text(stored_or("tluszcz", kDefaultFat));
    entry_bialko.set_placeholder_text(stored_or("bialko", kDefaultProtein));
    entry_wegle.set_placeholder_text(stored_or("wegle", kDefaultCarbohydrates));
    entry_blonnik.set_placeholder_text(stored_or("blonnik", kDefaultFibre));
    return true;
}

// Pressing Enter in an entry runs its reader and puts that one share into dict_name at once,
// without a check. OK reads all four again, so a user need not press Enter. hide_return drops the
// reader's bool, which the signal has no use for.
bool MacroComponents::create_share_entry(Gtk::Entry& entry, const char* widget_name,
                                         bool (MacroComponents::*reader)())
{
    entry.set_name(widget_name);
    // Its width in characters, not GTK's 150 px, so four of them fit the window.
    entry.set_width_chars(kEntryChars);
    entry.set_hexpand(true);
    entry.set_vexpand(false);
    entry.signal_activate().connect(sigc::hide_return(sigc::mem_fun(*this, reader)));
    return true;
}

bool MacroComponents::create_entry_tluszcz()
{
    entry_tluszcz.set_placeholder_text(kDefaultFat);
    return create_share_entry(entry_tluszcz, "entry_tluszcz", &MacroComponents::entry_tluszcz_get_text);
}

bool MacroComponents::create_entry_bialko()
{
    entry_bialko.set_placeholder_text(kDefaultProtein);
    return create_share_entry(entry_bialko, "entry_bialko", &MacroComponents::entry_bialko_get_text);
}

bool MacroComponents::create_entry_wegle()
{
    entry_wegle.set_placeholder_text(kDefaultCarbohydrates);
    return create_share_entry(entry_wegle, "entry_wegle", &MacroComponents::entry_wegle_get_text);
}

bool MacroComponents::create_entry_blonnik()
{
    entry_blonnik.set_placeholder_text(kDefaultFibre);
    return create_share_entry(entry_blonnik, "entry_blonnik", &MacroComponents::entry_blonnik_get_text);
}

// Writes to the working record only; the store is untouched until clicked_button_save.
void MacroComponents::read_share(Gtk::Entry& entry, const char* key)
{
    dict_name[key] = share_text(entry.get_text().raw(), entry.get_placeholder_text().raw());
}

bool MacroComponents::entry_tluszcz_get_text()
{
    read_share(entry_tluszcz, "tluszcz");
    return true;
}

bool MacroComponents::entry_bialko_get_text()
{
    read_share(entry_bialko, "bialko");
    return true;
}

bool MacroComponents::entry_wegle_get_text()
{
    read_share(entry_wegle, "wegle");
    return true;
}

bool MacroComponents::entry_blonnik_get_text()
{
    read_share(entry_blonnik, "blonnik");
    return true;
}

bool MacroComponents::create_buttons()
{
    button_cancel.set_label(macro["Anuluj"]);
    button_ok.set_label(macro["OK"]);
    button_cancel.signal_clicked().connect(
        sigc::hide_return(sigc::mem_fun(*this, &MacroComponents::clicked_button_cancel)));
    button_ok.signal_clicked().connect(
        sigc::hide_return(sigc::mem_fun(*this, &MacroComponents::clicked_button_save)));
    grid.attach(secondary_window::button_row(button_cancel, button_ok), 2, 9, 2, 2);
    return true;
}

void MacroComponents::notice(bool (*runing)(Gtk::Window*, ConfigStore&, std::ostream&))
{
    secondary_window::show_notice(*this, config_, *platform_.out, runing);
}

// Gives two separate answers: the return value says whether the shares passed the check, and
// readable says whether the clients store could be read. The caller needs both before it writes.
bool MacroComponents::clicked_button_add_client(bool& readable)
{
    std::optional<ClientsStore> store = read_clients_store(clients_store_path(home_user));
    readable = store.has_value();
    if (store) {
        data_client = std::move(*store);
        // An entry left empty gives its default, not the share its placeholder showed.
        default_placeholders();
    }
    // These must follow the reset of the placeholders, since each reader takes the placeholder of
    // its entry as it stands at that moment.
    entry_bialko_get_text();
    entry_tluszcz_get_text();
    entry_wegle_get_text();
    entry_blonnik_get_text();
    // Every outcome but accepted returns false, which keeps the window open with the typed text. A
    // value that is not a number does so without a notice.
    switch (check_shares(dict_name)) {
    case ShareCheck::accepted:
        return true;
    case ShareCheck::empty_value:
        notice(win_Message_MacroComponents_0::runing);
        return false;
    case ShareCheck::not_a_number:
        return false;
    case ShareCheck::not_hundred:
        notice(win_Message_MacroComponents_1::runing);
        return false;
    }
    return false;
}

// The result is true on every path, so it does not tell whether anything was saved. The visible
// sign is the window: it stays open after a rejected share or a failed write and hides otherwise.
bool MacroComponents::clicked_button_save()
{
    bool readable = false;
    if (!clicked_button_add_client(readable))
        return true;
    if (readable && name) {
        const std::string path = clients_store_path(home_user);
        // The change is made in the store that update_clients_store passes in, not in data_client,
        // which is only this window's copy from its last read.
        const StoreUpdate result = update_clients_store(
            path, [&](ClientsStore& store) { return store.set(*name, dict_name); });
        if (result != StoreUpdate::Written) {
            // The window stays open with what was typed.
            err_ << "varnolo: the shares of \"" << *name << "\" could not be saved to " << path
                 << '\n' << std::flush;
            return true;
        }
    }
    hide();
    return true;
}

// Drops whatever dict_name has gathered, including shares taken with Enter, because only
// clicked_button_save writes to the store.
bool MacroComponents::clicked_button_cancel()
{
    hide();
    return true;
}

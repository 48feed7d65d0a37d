/*
 * Builds a settings form and carries out its choices, which take effect at different moments. The
 * constructor loads the translated texts first, then sets up the combos, theme radios and mail
 * entries, and places them in one grid. Picking a language changes the settings in memory, a theme
 * toggle writes them and runs change_theme, and the delete button updates the clients store at
 * once. Mail settings wait for OK, which reads the entries afresh and saves them together. Cancel
 * and a successful OK both hide the window, which lets running() return.
 */
#include "Main/Widget/win_Options.h"

#include <glib.h>

#include <ostream>

#include "Main/Files/mail_settings.h"
#include "Main/Widget/Message/win_Message_Email.h"
#include "Main/Widget/Message/win_Message_Options_0.h"
#include "Main/Widget/combo_fit.h"
#include "Main/Widget/secondary_window.h"

// `config` and the error stream are kept by reference and the output stream by pointer, so all
// three must outlive the window; the two paths are copied. When the platform brings no credential
// store, unreachable_credential_store() fills the place, so init_smtp() and OK can dereference
// credentials_ without a check of their own.
Options::Options(ConfigStore& config_, const Platform& platform,
                 std::function<bool()> change_theme_, std::ostream& err)
    : config(config_),
      conf_file(config_.conf_file()),
      change_theme(std::move(change_theme_)),
      home_(platform.home),
      program_dir_(platform.program_dir),
      out_(platform.out),
      err_(err),
      credentials_(platform.credentials ? platform.credentials : unreachable_credential_store())
{
    set_title("Opcje Programu");
    secondary_window::set_up(*this, 550, 650, false);

    const auto& display = secondary_window::announce_language(config, out());
    language = std::string(display.name);
    // Must come before the widgets below are built: the label and button helpers look up their
    // texts in `option`.
    option = dictionary::take_section(display, "opcje");
    set_title(option["Opcje Programu"]);

    frame_.set_label(option["Opcje"]);
    frame_.set_border_width(7);
    grid_.set_column_spacing(10);
    grid_.set_row_spacing(9);
    grid_.set_border_width(10);
    grid_.set_column_homogeneous(true);
    grid_.set_row_homogeneous(false);
    frame_.add(grid_);
    add(frame_);

    create_combo_change_language();
    create_combo_del_client();

    auto* theme_box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    theme_box->set_homogeneous(true);
    auto* theme_label = Gtk::make_managed<Gtk::Label>(option["Wybierz motyw:"]);
    theme_label->set_xalign(0);
    theme_box->pack_start(*theme_label, Gtk::PACK_EXPAND_WIDGET, 0);
    auto* radios = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    radio_button_theme1.set_label(option["Jasny"]);
    radio_button_theme2.set_label(option["Ciemny"]);
    radio_button_theme2.join_group(radio_button_theme1);
    // Chosen before the toggled handlers are connected, so this default does not reach on_theme()
    // and overwrite the stored theme.
    radio_button_theme1.set_active(true);
    radio_button_theme1.signal_toggled().connect(
        sigc::bind(sigc::mem_fun(*this, &Options::on_theme), &radio_button_theme1, "1"));
    radio_button_theme2.signal_toggled().connect(
        sigc::bind(sigc::mem_fun(*this, &Options::on_theme), &radio_button_theme2, "2"));
    radios->pack_start(radio_button_theme1, Gtk::PACK_SHRINK, 0);
    radios->pack_end(radio_button_theme2, Gtk::PACK_SHRINK, 0);
    theme_box->pack_start(*radios, Gtk::PACK_EXPAND_WIDGET, 0);

    // Has to run before the entries are created, because fill_entry() takes their texts from
    // dict_data_smtp.
    init_smtp();
    create_entry_adress_email();
    create_entry_smtp();
    create_entry_port_smtp();
    create_entry_name_user();
    create_entry_passwd();
    create_button_del();
    create_buttons();

    grid_.attach(label_box("Wybierz język / Choose Language"), 0, 0, 1, 1);
    grid_.attach(box_language_, 0, 1, 1, 1);
    grid_.attach(label_box("Usuń Klienta"), 0, 2, 1, 1);
    grid_.attach(*box_del_client, 0, 3, 1, 1);
    // The delete button is placed only if a clients store was read. This is settled once, here:
    // the rebuild after a delete replaces the combo's box and leaves the button's cell alone.
    if (data_client)
        grid_.attach(*box_button_delete_, 1, 3, 1, 1);
    grid_.attach(secondary_window::separator_box(), 0, 4, 2, 1);
    grid_.attach(label_box("Ustaw e-mail, wersja eksperymentalna"), 0, 5, 2, 1);
    grid_.attach(label_box("Twój adres e-mail"), 0, 6, 1, 1);
    grid_.attach(boxed(entry_adress_email), 0, 7, 1, 1);
    grid_.attach(label_box("Nazwa SMTP"), 0, 8, 1, 1);
    grid_.attach(label_box("Port SMTP"), 1, 8, 1, 1);
    grid_.attach(boxed(entry_smtp), 0, 9, 1, 1);
    grid_.attach(boxed(entry_port_smtp), 1, 9, 1, 1);
    grid_.attach(label_box("Nazwa użytkownika"), 0, 10, 1, 1);
    grid_.attach(label_box("Hasło do Poczty"), 1, 10, 1, 1);
    grid_.attach(boxed(entry_name_user), 0, 11, 1, 1);
    grid_.attach(boxed(entry_passwd), 1, 11, 1, 1);
    grid_.attach(*Gtk::make_managed<Gtk::Label>(""), 0, 12, 1, 1);
    grid_.attach(secondary_window::separator_box(), 0, 13, 2, 1);
    grid_.attach(*theme_box, 0, 14, 1, 1);
    grid_.attach(secondary_window::separator_box(), 0, 15, 2, 1);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    buttons->pack_start(button_box(button_cancel, "Anuluj"), Gtk::PACK_EXPAND_WIDGET, 0);
    buttons->pack_end(button_box(button_ok, "OK"), Gtk::PACK_EXPAND_WIDGET, 0);
    grid_.attach(*buttons, 1, 16, 1, 1);

    show_all();

    // Under the dark theme both radios toggle, so the handler runs twice, ending at "Dark".
    if (config.get("Settings", "theme").value_or("") == "Dark")
        radio_button_theme2.set_active(true);
}

// The returned box is managed, so the container it is attached to takes over its lifetime. The
// widget put inside is a member of the window and is not owned by the box.
Gtk::Box& Options::boxed(Gtk::Widget& widget)
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    box->set_homogeneous(true);
    box->pack_start(widget, Gtk::PACK_EXPAND_WIDGET, 0);
    return *box;
}

// The key is the Polish text itself, looked up in `option`; a changed literal at a call no longer
// finds the same entry.
Gtk::Box& Options::label_box(const std::string& key)
{
    auto* label = Gtk::make_managed<Gtk::Label>(option[key]);
    label->set_xalign(0);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET, 0);
    return *box;
}

Gtk::Box& Options::button_box(Gtk::Button& button, const std::string& key)
{
    button.set_label(option[key]);
    button.set_size_request(110, -1);
    button.set_border_width(2);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    box->set_homogeneous(true);
    box->pack_start(button, Gtk::PACK_EXPAND_WIDGET, 2);
    return *box;
}

bool Options::create_combo_change_language()
{
    box_language_.set_spacing(6);
    language_combo.signal_changed().connect(
        sigc::mem_fun(*this, &Options::on_combo_change_language));
    int index = 0, chosen = 0;
    for (const auto& display : dictionary::display_languages()) {
        language_combo.append(std::string(display.name));
        if (display.name == language)
            chosen = index;
        ++index;
    }
    // The handler is already connected, so this selection runs on_combo_change_language() while
    // the window is still being built. If no name matches `language`, `chosen` stays 0 and the
    // first row is shown; a match on the third gives row 2.
    language_combo.set_active(chosen);
    box_language_.pack_start(language_combo, Gtk::PACK_SHRINK, 0);
    return true;
}

bool Options::create_combo_del_client()
{
    // The combo goes before the box that holds it, so it is never left inside a destroyed
    // container. On the first call both pointers are still empty and this does nothing.
    del_client_combo.reset();
    box_del_client = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    std::optional<ClientsStore> store = read_clients_store(clients_store_path(home_));
    // An unreadable store leaves an empty box and no combo. The box still exists, so the callers
    // can attach it either way.
    if (!store)
        return true;
    data_client = std::move(store);
    del_client_combo = std::make_unique<Gtk::ComboBoxText>();
    del_client_combo->signal_changed().connect(
        sigc::mem_fun(*this, &Options::on_del_client_combo_changed));
    set_rows_and_fit(*del_client_combo, data_client->names());
    // Selecting a row after the handler is connected is what fills del_client, so the delete
    // button has a name to work with before the user touches the list.
    del_client_combo->set_active(0);
    box_del_client->pack_start(*del_client_combo, Gtk::PACK_SHRINK, 0);
    return true;
}

bool Options::init_smtp()
{
    dict_data_smtp = read_mail_settings(home_, *credentials_);
    return true;
}

void Options::fill_entry(Gtk::Entry& entry, const char* key)
{
    entry.set_hexpand(true);
    entry.set_vexpand(false);
    // The contains() test matters: operator[] on a mutable JSON object would insert a null for a
    // missing key, and get<std::string>() throws on anything but a string. Without saved settings
    // the entry stays blank.
    if (dict_data_smtp && dict_data_smtp->contains(key))
        entry.set_text((*dict_data_smtp)[key].get<std::string>());
}

bool Options::create_entry_adress_email()
{
    fill_entry(entry_adress_email, "adress_email");
    entry_adress_email.signal_activate().connect(
        sigc::mem_fun(*this, &Options::entry_adress_email_get_text));
    return true;
}

bool Options::create_entry_smtp()
{
    fill_entry(entry_smtp, "smtp");
    entry_smtp.signal_activate().connect(sigc::mem_fun(*this, &Options::entry_smtp_get_text));
    return true;
}

bool Options::create_entry_port_smtp()
{
    fill_entry(entry_port_smtp, "port_smtp");
    entry_port_smtp.signal_activate().connect(
        sigc::mem_fun(*this, &Options::entry_port_smtp_get_text));
    return true;
}

bool Options::create_entry_name_user()
{
    fill_entry(entry_name_user, "name_user");
    entry_name_user.signal_activate().connect(
        sigc::mem_fun(*this, &Options::entry_name_user_get_text));
    return true;
}

bool Options::create_entry_passwd()
{
    // Masks the characters on screen only; get_text() still returns the real password to OK.
    entry_passwd.set_visibility(false);
    fill_entry(entry_passwd, "passwd");
    entry_passwd.signal_activate().connect(sigc::mem_fun(*this, &Options::entry_passwd_get_text));
    return true;
}

bool Options::create_button_del()
{
    button_delete.signal_clicked().connect(
        sigc::mem_fun(*this, &Options::clicked_button_del_client));
    box_button_delete_ = &button_box(button_delete, "Usuń");
    return true;
}

bool Options::create_buttons()
{
    button_cancel.signal_clicked().connect(sigc::mem_fun(*this, &Options::clicked_button_cancel));
    button_ok.signal_clicked().connect(sigc::mem_fun(*this, &Options::clicked_button_ok));
    return true;
}

void Options::on_combo_change_language()
{
    const std::string chosen = language_combo.get_active_text();
    const std::string current = config.get("Settings", "lang").value_or("");
    out() << chosen << '\n' << current << '\n' << std::flush;
    // Stops the selection made during construction when it equals the stored language, so opening
    // the window then shows no notice.
    if (chosen.empty() || chosen == current)
        return;
    // Memory only: the file takes it at the next write of the whole settings.
    config.set("Settings", "lang", chosen);
    win_Message_Options_0::runing(this, config, out());
}

// A combo without an active row reports -1; del_client then keeps its previous value.
void Options::on_del_client_combo_changed()
{
    if (del_client_combo && del_client_combo->get_active_row_number() >= 0)
        del_client = del_client_combo->get_active_text();
}

void Options::clicked_button_del_client()
{
    const std::string path = clients_store_path(home_);
    const std::string name = del_client;
    // Failed ends the handler with the list untouched. Unchanged with a readable store still goes
    // on to the rebuild, which brings the list in line with the file.
    StoreUpdate update =
        update_clients_store(path, [&name](ClientsStore& store) { return store.remove(name); });
    if (update == StoreUpdate::Failed)
        return;
    // A store that cannot be read is left as it is, and so is the window.
    if (update == StoreUpdate::Unchanged && !read_clients_store(path))
        return;
    // The old box leaves the grid before create_combo_del_client() destroys it, and the new one
    // takes the same cell, column 0, row 3.
    grid_.remove(*box_del_client);
    create_combo_del_client();
    grid_.attach(*box_del_client, 0, 3, 1, 1);
    // The constructor's show_all() ran before this box existed, and new widgets start hidden.
    box_del_client->show_all();
}

// Runs for the radio switched off as well as the one switched on, since the button is not
// examined. Going from dark to light calls it with "2" and then "1", so the last call decides.
void Options::on_theme(Gtk::RadioButton*, const std::string& name)
{
    config.set("Settings", "theme", name == "2" ? "Dark" : "Light");
    // This writes the whole settings, so a language picked earlier is saved along with the theme.
    // If the write fails, change_theme is not run, though the new value stays in memory.
    if (!config.write())
        return;
    if (change_theme)
        change_theme();
}

void Options::clicked_button_ok()
{
    MailSettingsInput input{entry_adress_email.get_text(), entry_smtp.get_text(),
                            entry_port_smtp.get_text(), entry_name_user.get_text(),
                            entry_passwd.get_text()};
    // All five fields are required. The first empty one brings up a single notice and ends the
    // handler before anything is written, with the window still open.
    for (const std::string* value : {&input.adress_email, &input.smtp, &input.port_smtp,
                                     &input.name_user, &input.passwd})
        if (value->empty()) {
            secondary_window::show_notice(*this, config, out(), win_Message_Email::runing);
            return;
        }
    // A failed write keeps the window and its entries for another try; the line says which
    // step failed, and never holds the password.
    const MailSettingsWrite written = write_mail_settings(home_, *credentials_, input);
    if (written) {
        hide();
        return;
    }
    err_ << "varnolo: ";
    if (written.failure == MailSettingsWrite::Failure::password)
        err_ << "the mail password of \"" << input.adress_email << "\" at \"" << input.smtp
             << "\" could not be kept in the desktop's credential store";
    else
        err_ << "the mail settings of \"" << input.adress_email << "\" could not be saved to "
             << mail_settings_path(home_);
    err_ << '\n' << std::flush;
}

// Drops only the mail entries. A theme, language or client deletion chosen before is already in
// effect and is not undone.
void Options::clicked_button_cancel() { hide(); }

// Pressing Enter in a mail entry just echoes its text to the output stream; saving is left to OK.
void Options::entry_adress_email_get_text()
{
    out() << entry_adress_email.get_text() << '\n' << std::flush;
}

void Options::entry_smtp_get_text() { out() << entry_smtp.get_text() << '\n' << std::flush; }

void Options::entry_port_smtp_get_text()
{
    out() << entry_port_smtp.get_text() << '\n' << std::flush;
}

void Options::entry_name_user_get_text()
{
    out() << entry_name_user.get_text() << '\n' << std::flush;
}

// The password is never shown anywhere.
void Options::entry_passwd_get_text() {}

std::string Options::relative_path(const std::string& path) const
{
    return secondary_window::relative_path(program_dir_, path);
}

bool win_Options::running(Gtk::Window* caller, ConfigStore& config, const Platform& platform,
                          std::function<bool()> change_theme, std::ostream& err)
{
    // The window lives on this stack frame through the nested loop and is destroyed on return. The
    // result is true after OK and Cancel alike, so it does not tell whether anything was saved.
    Options window(config, platform, std::move(change_theme), err);
    secondary_window::run_until_hidden(window, caller);
    return true;
}

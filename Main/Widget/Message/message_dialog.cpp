/*
 * Builds an information dialog from two texts and blocks until it is answered. The public
 * constructors both end in the private one, which moves the texts into the const members; the form
 * taking a configuration first gets them from section_texts, so the dictionary lookup is over
 * before the window base is built. on_information_dialog reads nothing but those members.
 */
#include "Main/Widget/Message/message_dialog.h"

#include <ostream>

#include "Main/Files/dictionary.h"

MessageDialogWindow::Texts MessageDialogWindow::section_texts(ConfigStore& config,
                                                              std::ostream& out,
                                                              std::string_view section,
                                                              std::string_view body_key)
{
    const auto& language =
        dictionary::display_language_or_default(config.get("Settings", "lang").value_or(""));
    // The name printed is that of the language the lookup returned, which can differ from the
    // setting.
    out << "Wybrano język: " << language.name << '\n' << std::flush;
    dictionary::Section texts = dictionary::take_section(language, section);
    return {texts["Uwaga"], texts[body_key]};
}

MessageDialogWindow::MessageDialogWindow(Texts texts)
    : heading(std::move(texts.heading)), body(std::move(texts.body))
{
}

MessageDialogWindow::MessageDialogWindow(std::string heading_, std::string body_)
    : MessageDialogWindow(Texts{std::move(heading_), std::move(body_)})
{
}

MessageDialogWindow::MessageDialogWindow(ConfigStore& config, std::ostream& out,
                                         std::string_view section, std::string_view body_key)
    : MessageDialogWindow(section_texts(config, out, section, body_key))
{
}
bool MessageDialogWindow::on_information_dialog()
{
    // Texts are shown as they are: no markup, no format directives.
    Gtk::MessageDialog dialog(*this, heading, /*use_markup=*/false, Gtk::MESSAGE_INFO,
                              Gtk::BUTTONS_OK, /*modal=*/false);
    dialog.set_default_size(500, 350);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    dialog.set_secondary_text(body, /*use_markup=*/false);
    // run() holds the dialog modal in a nested main loop whatever the constructor was told; the
    // answer is dropped.
    dialog.run();
    return true;
}

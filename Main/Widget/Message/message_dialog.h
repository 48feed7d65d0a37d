#pragma once
// What the nine notices share: a hidden window that parents one modal
// information dialog with a heading, a body and an OK button.

#include <gtkmm.h>

#include <iosfwd>
#include <string>
#include <string_view>

#include "Main/ExternalFile/config_store.h"

class MessageDialogWindow : public Gtk::Window {
public:
    // A notice with fixed texts.
    MessageDialogWindow(std::string heading, std::string body);
    // A notice whose texts come from a message section of the display
    // language's table; prints the chosen language.
    MessageDialogWindow(ConfigStore& config, std::ostream& out, std::string_view section,
                        std::string_view body_key);

    // Shows the notice and returns once it has been answered and destroyed.
    bool on_information_dialog();

    const std::string heading;
    const std::string body;

private:
    struct Texts {
        std::string heading, body;
    };
    explicit MessageDialogWindow(Texts texts);
    static Texts section_texts(ConfigStore& config, std::ostream& out, std::string_view section,
                               std::string_view body_key);
};

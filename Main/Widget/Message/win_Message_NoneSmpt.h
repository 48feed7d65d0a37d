#pragma once
// The notice that the mail settings are missing; its texts are Polish in every
// display language.

#include <gtkmm/window.h>

namespace win_Message_NoneSmpt {

bool runing(Gtk::Window* caller);

}  // namespace win_Message_NoneSmpt

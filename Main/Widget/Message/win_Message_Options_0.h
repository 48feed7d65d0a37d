#pragma once
// The notice that a new display language needs a restart.

#include <gtkmm/window.h>

#include <iosfwd>

#include "Main/ExternalFile/config_store.h"

namespace win_Message_Options_0 {

// Shows the notice in the display language; returns once it is answered.
bool runing(Gtk::Window* caller, ConfigStore& config, std::ostream& out);

}  // namespace win_Message_Options_0

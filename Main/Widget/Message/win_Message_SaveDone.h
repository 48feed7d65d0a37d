#pragma once
// The notice that the plan was saved.

#include <gtkmm/window.h>

#include <iosfwd>

#include "Main/ExternalFile/config_store.h"

namespace win_Message_SaveDone {

// Shows the notice in the display language; returns once it is answered.
bool runing(Gtk::Window* caller, ConfigStore& config, std::ostream& out);

}  // namespace win_Message_SaveDone

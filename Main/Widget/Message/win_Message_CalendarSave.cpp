/*
 * Shows one dictionary notice and returns true after the dialog is answered; `caller` is unused.
 */
#include "Main/Widget/Message/win_Message_CalendarSave.h"

#include "Main/Widget/Message/message_dialog.h"

bool win_Message_CalendarSave::runing(Gtk::Window*, ConfigStore& config, std::ostream& out)
{
    MessageDialogWindow(config, out, "program_message_0", "Komunikat_0").on_information_dialog();
    return true;
}

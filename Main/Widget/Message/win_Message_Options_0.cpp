/*
 * Shows one dictionary notice, blocking until it is answered; the caller's window plays no part.
 */
#include "Main/Widget/Message/win_Message_Options_0.h"

#include "Main/Widget/Message/message_dialog.h"

bool win_Message_Options_0::runing(Gtk::Window*, ConfigStore& config, std::ostream& out)
{
    MessageDialogWindow(config, out, "option_message_1", "Komunikat_1").on_information_dialog();
    return true;
}

/*
 * Shows one dictionary notice in a temporary window and returns true after it is answered.
 */
#include "Main/Widget/Message/win_Message_SendOk.h"

#include "Main/Widget/Message/message_dialog.h"

bool win_Message_SendOk::runing(Gtk::Window*, ConfigStore& config, std::ostream& out)
{
    MessageDialogWindow(config, out, "send_email_message_0", "Komunikat_0").on_information_dialog();
    return true;
}

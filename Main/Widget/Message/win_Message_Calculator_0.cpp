/*
 * Shows one dictionary notice through a temporary window that lives until its dialog is answered.
 */
#include "Main/Widget/Message/win_Message_Calculator_0.h"

#include "Main/Widget/Message/message_dialog.h"

bool win_Message_Calculator_0::runing(Gtk::Window*, ConfigStore& config, std::ostream& out)
{
    MessageDialogWindow(config, out, "calculator_message_0", "Komunikat_0").on_information_dialog();
    return true;
}

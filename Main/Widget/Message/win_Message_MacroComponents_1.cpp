/*
 * Shows one dictionary notice, blocking until it is answered; the temporary window then goes at
 * once.
 */
#include "Main/Widget/Message/win_Message_MacroComponents_1.h"

#include "Main/Widget/Message/message_dialog.h"

bool win_Message_MacroComponents_1::runing(Gtk::Window*, ConfigStore& config, std::ostream& out)
{
    MessageDialogWindow(config, out, "macro_message_1", "Komunikat_1").on_information_dialog();
    return true;
}

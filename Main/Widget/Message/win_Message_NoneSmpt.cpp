/*
 * Shows a notice with texts fixed in the code, so it needs neither the configuration nor an output
 * stream.
 */
#include "Main/Widget/Message/win_Message_NoneSmpt.h"

#include "Main/Widget/Message/message_dialog.h"

bool win_Message_NoneSmpt::runing(Gtk::Window*)
{
    MessageDialogWindow(" - Uwaga do programu - ",
                        "\n Uwaga: Uzupełnij dane.\n\n Nie skonfigurowano połączenia sieciowego.\n"
                        " Przejdź do Opcji i skonfiguruj server SMTP\n")
        .on_information_dialog();
    return true;
}

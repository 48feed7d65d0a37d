// The busy spinner and the status-line clock, ticking every 250 ms.
#include "Main/Files/countdown.h"
#include "varnolo.h"

namespace {
constexpr unsigned kTickMs = 250;
}

void ListBoxWindow::start_timer()
{
    counter = 400;
    spinner.start();
    // A running source is not ended: every source lowers the same count.
    timeout_id = Glib::signal_timeout().connect(sigc::mem_fun(*this, &ListBoxWindow::on_timeout),
                                                kTickMs);
}

void ListBoxWindow::stop_timer()
{
    timeout_id.disconnect();
    spinner.stop();
}

bool ListBoxWindow::on_timeout()
{
    if (spinner_tick(counter, out()))
        return true;
    stop_timer();
    return false;
}

void ListBoxWindow::start_status_print()
{
    counter2 = 20;
    timeout_status_id = Glib::signal_timeout().connect(
        sigc::mem_fun(*this, &ListBoxWindow::on_timeout_status), kTickMs);
}

void ListBoxWindow::stop_status_print() { timeout_status_id.disconnect(); }

bool ListBoxWindow::on_timeout_status()
{
    if (status_tick(counter2))
        return true;
    stop_status_print();
    if (label_data_status)
        label_data_status->set_text("");
    return false;
}

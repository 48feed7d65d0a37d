#include "varnolo_selector.h"

#include <string>
#include <vector>

#include "Main/Widget/combo_fit.h"

ClientSelector::ClientSelector()
{
    combo_.signal_parent_changed().connect(sigc::mem_fun(*this, &ClientSelector::on_parent_changed));
}

ClientSelector::~ClientSelector()
{
    // Leaves the box while the selector is whole: leaving runs on_parent_changed, which
    // must not meet a connection already destroyed. The box may outlive the selector.
    unpack();
}

void ClientSelector::unpack()
{
    if (auto* parent = combo_.get_parent())
        static_cast<Gtk::Container*>(parent)->remove(combo_);
}

void ClientSelector::pack_into(Gtk::Box& box, const sigc::slot<void()>& on_changed)
{
    unpack();
    box.pack_start(combo_, Gtk::PACK_EXPAND_WIDGET, 0);
    changed_ = combo_.signal_changed().connect(on_changed);
}

void ClientSelector::on_parent_changed(Gtk::Widget*)
{
    // A box that is destroyed lets its child go before it dies, and this runs then.
    if (!combo_.get_parent())
        changed_.disconnect();
}

bool ClientSelector::fill(const ClientsStore* store, int position)
{
    const std::vector<std::string> wanted = selector_names(store);

    // A combo box keeps a popup item for each row, so only the rows that differ are changed.
    std::vector<std::string> shown;
    for (const auto& row : combo_.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        shown.push_back(text);
    }
    std::size_t head = 0;
    while (head < shown.size() && head < wanted.size() && shown[head] == wanted[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shown.size() - head && tail < wanted.size() - head &&
           shown[shown.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
        ++tail;
    changed_.block();
    if (head == 0 && tail == 0) {
        set_rows_and_fit(combo_, wanted);
    } else {
        for (std::size_t i = shown.size() - tail; i > head; --i)
            combo_.remove_text(static_cast<int>(i - 1));
        for (std::size_t i = head; i < wanted.size() - tail; ++i)
            insert_row(combo_, static_cast<int>(i), wanted[i]);
        if (shown != wanted)
            fit_to_widest_row(combo_);
    }
    combo_.set_active(position);
    changed_.unblock();
    return combo_.get_active_row_number() >= 0;
}

#pragma once
// The work screen's client selector: one combo box that each work screen shows in turn.

#include <gtkmm.h>

#include "Main/Files/clients_store.h"

// Owns the combo, its "changed" connection and its rows. The connection lives only while
// the combo sits in the box it was packed into: it ends when the combo leaves that box,
// whether the box is destroyed first or this selector is, so a screen that goes away
// never receives a choice.
class ClientSelector : public sigc::trackable {
public:
    ClientSelector();
    ~ClientSelector();
    ClientSelector(const ClientSelector&) = delete;
    ClientSelector& operator=(const ClientSelector&) = delete;

    // Packs the combo into the box (expand, fill, no padding); each choice made in it
    // runs `on_changed` until the combo leaves the box.
    void pack_into(Gtk::Box& box, const sigc::slot<void()>& on_changed);

    // Lists the default client, then the store's clients in store order (the default client
    // alone without a store), and chooses `position`, all without running `on_changed`.
    // The rows kept from before, and their popup items, stay where they still match, so the
    // list reads as one built anew without an item being built again for each of hundreds
    // of clients. Whether an entry is chosen.
    bool fill(const ClientsStore* store, int position);

    Gtk::ComboBoxText& combo() { return combo_; }

private:
    void unpack();
    void on_parent_changed(Gtk::Widget* previous);

    // Declared first so that it is destroyed last: the combo, going, leaves its box
    // and runs on_parent_changed, which disconnects this.
    sigc::connection changed_;
    Gtk::ComboBoxText combo_;
};

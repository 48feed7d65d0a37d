// The work screen's client selector and the box of the screen that shows it: either may
// go first, and what is left stays whole.
#include <memory>

#include "gui_support.h"
#include "varnolo_selector.h"

namespace {

class ClientSelectorTest : public GuiTest {};

// Reads the first column of each row straight from the model, in the model's order, so the chosen
// row does not move and no handler runs while a test looks.
std::vector<std::string> rows_of(Gtk::ComboBoxText& combo)
{
    std::vector<std::string> rows;
    for (const auto& row : combo.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        rows.push_back(text);
    }
    return rows;
}

TEST_F(ClientSelectorTest, TheBoxOrTheSelectorMayGoFirst)
{
    ClientsStore store;
    ASSERT_TRUE(store.set("Anna", {{"name", "Anna"}}));
    ASSERT_TRUE(store.set("Bob", {{"name", "Bob"}}));
    const std::vector<std::string> rows{"Varnolo", "Anna", "Bob"};

    {
        SCOPED_TRACE("the screen's box goes first");
        ClientSelector selector;
        int choices = 0;
        Gtk::Window window;
        // Made on the heap so that the test can destroy the box while the window, the selector and
        // the counter are still alive.
        auto box = std::make_unique<Gtk::Box>();
        window.add(*box);
        selector.pack_into(*box, [&] { ++choices; });
        EXPECT_TRUE(selector.fill(&store, 1));
        EXPECT_EQ(choices, 0);  // filling chooses without telling
        selector.combo().set_active(2);
        EXPECT_EQ(choices, 1);
        window.show_all();
        pump();

        // The combo belongs to the selector, not to the box, so destroying the box has to leave
        // the combo usable and without a parent.
        box.reset();
        pump();
        EXPECT_EQ(selector.combo().get_parent(), nullptr);
        // Row 2 was chosen until now, so this is a real change; setting the row already chosen
        // would prove nothing.
        selector.combo().set_active(0);
        EXPECT_EQ(choices, 1) << "a choice reached the handler of a box that has gone";

        // The next screen's box takes the selector up with its rows, and hears its choices.
        EXPECT_EQ(rows_of(selector.combo()), rows);
        int next_choices = 0;
        Gtk::Box next;
        window.add(next);
        selector.pack_into(next, [&] { ++next_choices; });
        window.show_all();
        pump();
        selector.combo().set_active(1);
        EXPECT_EQ(selector.combo().get_active_text(), "Anna");
        EXPECT_EQ(next_choices, 1);
        EXPECT_EQ(choices, 1);
    }
    {
        SCOPED_TRACE("the selector goes first");
        Gtk::Window window;
        Gtk::Box box;
        Gtk::Label beside("beside");
        box.pack_start(beside);
        window.add(box);
        auto selector = std::make_unique<ClientSelector>();
        selector->pack_into(box, [] {});
        selector->fill(&store, 0);
        window.show_all();
        pump();

        selector.reset();
        pump();
        // Children are compared by address, so a combo left behind in the box would show up here
        // as a second entry.
        const std::vector<Gtk::Widget*> left = box.get_children();
        EXPECT_EQ(left, std::vector<Gtk::Widget*>{&beside});
        EXPECT_TRUE(beside.get_mapped());
    }
}

}  // namespace

/*
 * Drives the main window, the message dialogs and the about box as live GTK widgets and checks
 * what a user would see. Where the language matters, a test writes the settings first, then builds
 * a ConfigStore on that file and opens the window or dialog with it. The call that opens a dialog
 * returns after it is answered, so the checks and the closing key or click sit in a when_shown
 * callback registered before that call. A shown flag, tested afterwards, proves that the callback
 * ran.
 */
#include "Main/Widget/Message/message_dialog.h"
#include "Main/Widget/Message/win_Message_Calculator_0.h"
#include "Main/Widget/Message/win_Message_CalendarSave.h"
#include "Main/Widget/Message/win_Message_Email.h"
#include "Main/Widget/Message/win_Message_MacroComponents_0.h"
#include "Main/Widget/Message/win_Message_MacroComponents_1.h"
#include "Main/Widget/Message/win_Message_NoneSmpt.h"
#include "Main/Widget/Message/win_Message_Options_0.h"
#include "Main/Widget/Message/win_Message_SaveDone.h"
#include "Main/Widget/Message/win_Message_SendOk.h"
#include "Main/Widget/win_About.h"
#include "Main/Widget/win_License.h"
#include "gui_support.h"
#include "varnolo.h"

namespace {

class Frame : public GuiTest {
protected:
    // Replaces the whole settings file, so the size and theme are fixed along with the language.
    // Call it before building the ConfigStore, as the tests below do.
    void use_language(const std::string& lang)
    {
        write_settings("[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Light\nlang = " + lang + "\n");
    }
};

// The allocation serves only as a width and height pair. An image without a pixbuf counts as 0 by
// 0, which lets callers compare sizes without a null check.
Gtk::Allocation image_size(Gtk::Image& image)
{
    auto pixbuf = image.get_pixbuf();
    return pixbuf ? Gtk::Allocation(0, 0, pixbuf->get_width(), pixbuf->get_height())
                  : Gtk::Allocation(0, 0, 0, 0);
}

// A picture scaled to a box with its proportions kept touches at least one side and crosses
// neither. In a box of 1530 by 900, 1200 by 900 passes, 1200 by 800 fails because it touches
// nothing, and an empty image fails for the same reason.
bool fits(Gtk::Image& image, int width, int height)
{
    auto size = image_size(image);
    return size.get_width() <= width && size.get_height() <= height &&
           (size.get_width() == width || size.get_height() == height);
}

TEST_F(Frame, SplashFollowsTheWindowSizeAndFlagFollowsTheLanguage)
{
    use_language("English (UK)");
    ConfigStore config(settings_path());
    ListBoxWindow window(config, platform());
    EXPECT_EQ(window.path_to_location, std::string(VARNOLO_PROGRAM_DIR) + "/Main/Widget/Icons/flags/gb.png");
    EXPECT_EQ(window.path_file, std::string(VARNOLO_PROGRAM_DIR) + "/Main/Graphics/dinner7.png");
    auto flag = image_size(window.visual_location);
    // One matching side is enough, since the other depends on the proportions of the flag picture.
    EXPECT_TRUE(flag.get_width() == 32 || flag.get_height() == 17);
    EXPECT_EQ(window.hbox_location_program.get_parent(), &window.box_menu);

    // main() blocks until the loop is told to quit, so the resizing has to be queued beforehand
    // and runs from inside the loop.
    Glib::signal_idle().connect_once([&] {
        // The second size is wider but lower than the first, so the splash has to follow growth
        // and shrinkage.
        for (auto [w, h] : {std::pair{1700, 1000}, std::pair{2000, 950}}) {
            window.resize(w, h);
            // A resize takes effect through later events, so the loop is pumped until both the
            // window and the picture have settled. The picture's box is nine tenths of the window:
            // 1700 by 1000 gives 1530 by 900.
            EXPECT_TRUE(pump_until([&] {
                int cw = 0, ch = 0;
                window.get_size(cw, ch);
                return cw == w && ch == h && fits(*window.wallpaper, int(w * 0.9), int(h * 0.9));
            })) << w << "x" << h;
            // The name picture keeps its distance from the right edge: x is 1350 at width 1700 and
            // 1650 at width 2000, while y stays at 25.
            EXPECT_EQ(window.fixed->child_property_x(*window.image_overlay), w - 350);
            EXPECT_EQ(window.fixed->child_property_y(*window.image_overlay), 25);
            auto name = image_size(*window.image_overlay);
            EXPECT_EQ(std::pair(name.get_width(), name.get_height()), std::pair(302, 185));
            EXPECT_EQ(window.vbox_name_program->get_parent(), &window.grid);
        }
        // Without this, main() would not return. The EXPECT checks above do not stop the callback
        // when they fail, so it is still reached.
        window.quit_main_loop();
    });
    window.main();
}

TEST_F(Frame, ARebuildQueuedBeforeTheSplashIsTakenAwayDoesNotBringItBack)
{
    ConfigStore config(settings_path());
    ListBoxWindow window(config, platform());
    pump();
    // The order is the point of the test: the rebuild is queued while the name box is still in the
    // grid, the box is then removed, and the rebuild runs only in the pump() that follows. It must
    // notice the removal and leave the box without a parent.
    Glib::signal_idle().connect_once(sigc::mem_fun(window, &ListBoxWindow::reload_wallpaper));
    window.grid.remove(*window.vbox_name_program);
    pump();
    EXPECT_EQ(window.vbox_name_program->get_parent(), nullptr);
}

TEST_F(Frame, MissingPicturesLeaveTheProgramRunning)
{
    TempFolder empty_program;
    Platform p = platform();
    // An empty folder stands in for the program directory, so the flag, wallpaper and logo files
    // cannot be found there.
    p.program_dir = empty_program.path();
    ConfigStore config(settings_path());
    ListBoxWindow window(config, p);
    pump();
    EXPECT_FALSE(window.visual_location.get_pixbuf());
    EXPECT_FALSE(window.wallpaper->get_pixbuf());
    EXPECT_TRUE(window.is_visible());
    EXPECT_TRUE(window.is_sensitive());
    bool shown = false;
    when_shown<Gtk::AboutDialog>([&](Gtk::AboutDialog& about) {
        shown = true;
        EXPECT_FALSE(about.get_logo());
        press_escape(about);
    });
    win_About::running(&window, config, p);
    EXPECT_TRUE(shown);
}

// One row of the notice table: the function that opens the notice, and the dictionary section and
// key that hold its body. The heading needs no field because each row reads it from the key
// "Uwaga" in its section.
struct NoticeCase {
    const char* name;
    bool (*runing)(Gtk::Window*, ConfigStore&, std::ostream&);
    const char* section;
    const char* body_key;
};

// The body key goes with the section: MacroComponents_1 and Options_0 read "Komunikat_1", the
// others "Komunikat_0". NoneSmpt is not listed because it takes just a parent window and does not
// match the function type.
const NoticeCase kNotices[] = {
    {"Calculator_0", win_Message_Calculator_0::runing, "calculator_message_0", "Komunikat_0"},
    {"CalendarSave", win_Message_CalendarSave::runing, "program_message_0", "Komunikat_0"},
    {"Email", win_Message_Email::runing, "option_message_0", "Komunikat_0"},
    {"MacroComponents_0", win_Message_MacroComponents_0::runing, "macro_message_0", "Komunikat_0"},
    {"MacroComponents_1", win_Message_MacroComponents_1::runing, "macro_message_1", "Komunikat_1"},
    {"Options_0", win_Message_Options_0::runing, "option_message_1", "Komunikat_1"},
    {"SaveDone", win_Message_SaveDone::runing, "save_menu_message_0", "Komunikat_0"},
    {"SendOk", win_Message_SendOk::runing, "send_email_message_0", "Komunikat_0"},
};

// Runs the notice; checks what it shows and answers it with OK or Escape.
void expect_notice(const std::function<void()>& run, const std::string& heading,
                   const std::string& body, bool by_escape)
{
    bool shown = false;
    when_shown<Gtk::MessageDialog>([&](Gtk::MessageDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.property_text().get_value(), heading);
        EXPECT_EQ(dialog.property_secondary_text().get_value(), body);
        EXPECT_EQ(dialog.property_message_type().get_value(), Gtk::MESSAGE_INFO);
        EXPECT_FALSE(dialog.property_use_markup().get_value());
        if (by_escape) {
            press_escape(dialog);
        } else {
            Gtk::Button* ok = button_labelled(dialog, "OK");
            ASSERT_NE(ok, nullptr);
            ok->clicked();
        }
    });
    run();
    EXPECT_TRUE(shown);
    // A message dialog that is still mapped here was not closed by its answer. Other toplevels
    // give a null cast and are passed over.
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        EXPECT_FALSE(dynamic_cast<Gtk::MessageDialog*>(window) && window->get_mapped());
}

TEST_F(Frame, EachNoticeShowsItsSectionInTheDisplayLanguage)
{
    for (const char* lang : {"Polish", "Español"}) {
        use_language(lang);
        ConfigStore config(settings_path());
        auto section_of = [&](const char* name) {
            return dictionary::take_section(*dictionary::find_display_language(lang), name);
        };
        // Alternates along the table, so the first notice gets OK and the second Escape. It starts
        // afresh for each language, so a given notice is answered the same way in both.
        bool by_escape = false;
        for (const auto& notice : kNotices) {
            SCOPED_TRACE(std::string(lang) + " " + notice.name);
            // The stream is shared by the whole test and compared exactly below, so text left by
            // the previous notice has to be cleared.
            out.str("");
            auto section = section_of(notice.section);
            expect_notice([&] { notice.runing(nullptr, config, out); }, section["Uwaga"],
                          section[notice.body_key], by_escape);
            EXPECT_EQ(out.str(), std::string("Wybrano język: ") + lang + "\n");
            by_escape = !by_escape;
        }
        // NoneSmpt gets neither settings nor stream, so its text is the same Polish in both passes
        // and nothing may be written to out.
        out.str("");
        for (bool escape : {false, true})
            expect_notice([] { win_Message_NoneSmpt::runing(nullptr); }, " - Uwaga do programu - ",
                          "\n Uwaga: Uzupełnij dane.\n\n Nie skonfigurowano połączenia sieciowego.\n"
                          " Przejdź do Opcji i skonfiguruj server SMTP\n",
                          escape);
        EXPECT_EQ(out.str(), "");
    }
}

// The restart notice, against the texts the users are promised.
TEST_F(Frame, RestartNoticeShowsItsBody)
{
    // The expected texts are literals here. The test above takes them from the dictionary, so it
    // would still pass if a dictionary entry were changed by mistake.
    struct Case {
        const char* lang;
        const char* heading;
        const char* body;
    } cases[] = {
        {"Polish", "- Uwaga do programu -",
         "\nUwaga: \n\nŻeby zmiany zostały uwzględnione uruchom ponownie program.\n"},
        {"English (US)", "- Program notice -",
         "\nNote: \n\nFor the changes to take effect, restart the program.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        use_language(c.lang);
        ConfigStore config(settings_path());
        expect_notice([&] { win_Message_Options_0::runing(nullptr, config, out); }, c.heading,
                      c.body, false);
    }
}

TEST_F(Frame, NoticeTextIsNeverMarkupOrAFormat)
{
    // Printf would read the percent sequences as directives and Pango would read the angle
    // brackets as tags. Both strings must come out character for character.
    MessageDialogWindow notice("<b>%s %n</b>", "50% & <i>");
    when_shown<Gtk::MessageDialog>([](Gtk::MessageDialog& dialog) {
        EXPECT_EQ(dialog.property_text().get_value(), "<b>%s %n</b>");
        EXPECT_EQ(dialog.property_secondary_text().get_value(), "50% & <i>");
        press_escape(dialog);
    });
    // The dialog was left with Escape, and the result is still true.
    EXPECT_TRUE(notice.on_information_dialog());
}

TEST_F(Frame, AboutBoxShowsTheLicenceOfItsLanguageAndOpensLinksOnce)
{
    // Pairs a display language with its key in licenses(). British English shares the "en_US"
    // text.
    struct Case {
        const char* lang;
        const char* licence;
    } cases[] = {{"English (UK)", "en_US"}, {"Polish", "pl"}, {"Українська", "uk_UA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        use_language(c.lang);
        ConfigStore config(settings_path());
        ListBoxWindow window(config, platform());
        std::vector<std::string> opened;
        Platform p = platform();
        // Records the address instead of opening it. Only the about box gets this Platform; the
        // window keeps the plain one.
        p.open_uri = [&](const std::string& uri) { opened.push_back(uri); };
        out.str("");
        bool shown = false;
        when_shown<Gtk::AboutDialog>([&](Gtk::AboutDialog& about) {
            shown = true;
            EXPECT_TRUE(window.is_sensitive());
            EXPECT_EQ(about.get_program_name(), "Varnolo");
            EXPECT_EQ(about.get_version(), VARNOLO_VERSION);
            EXPECT_EQ(about.get_license(), licenses().at(c.licence));
            EXPECT_TRUE(about.get_wrap_license());
            auto info = dictionary::take_section(*dictionary::find_display_language(c.lang), "about");
            EXPECT_EQ(about.get_comments(), info["info"]);
            EXPECT_EQ(about.get_website_label(), "Varnolo");
            EXPECT_EQ(about.get_authors().size(), 13u);
            // A plain address on the program's own site.
            EXPECT_EQ(about.get_authors().at(2), "E-mail: contact@varnolo.example");
            EXPECT_EQ(about.get_website(), "https://varnolo.example/");
            ASSERT_TRUE(about.get_logo());
            EXPECT_LE(std::max(about.get_logo()->get_width(), about.get_logo()->get_height()), 96);
            gboolean handled = FALSE;
            // Emits the signal a click on the link would send; the last argument receives the
            // handler's answer. TRUE ends the emission before GTK's default handler, which would
            // open the address itself.
            g_signal_emit_by_name(about.gobj(), "activate-link", about.get_website().c_str(), &handled);
            EXPECT_TRUE(handled);
            EXPECT_EQ(opened, std::vector<std::string>{about.get_website()});
            EXPECT_TRUE(about.get_mapped());
            Gtk::Button* close = nullptr;
            // The caption depends on the language, so English and Polish are tried and Escape
            // serves when neither is found.
            for (auto* b : find_all<Gtk::Button>(about))
                if (b->get_label().find("Close") != std::string::npos || b->get_label().find("Zamknij") != std::string::npos)
                    close = b;
            if (close)
                close->clicked();
            else
                press_escape(about);
        });
        win_About::running(&window, config, p);
        EXPECT_TRUE(shown);
        EXPECT_EQ(out.str(), std::string("Wybrano język: ") + c.lang + "\n");
        // Counted again after the dialog has closed, so an address opened during closing would
        // show up too.
        EXPECT_EQ(opened.size(), 1u);
    }
}

}  // namespace

// The plan e-mail from the two calendar windows, as a user sends it, to a real
// SMTP server over implicit TLS on 127.0.0.1 that the test starts.

#include <map>

#include "../unit/plan_mail_examples.h"
#include "../unit/smtp_test_server.h"
#include "Main/ExternalFile/credential_store.h"
#include "Main/ExternalFile/smtp_transport.h"
#include "Main/Files/mail_settings.h"
#include "Main/Files/plan_archive.h"
#include "Main/Widget/win_Calendar_open.h"
#include "Main/Widget/win_Calendar_save.h"
#include "work_screen_fixture.h"

namespace {

// The server is started with this login and the written settings carry it too, so it should come
// back as both the envelope sender and the From header.
const char* const kLogin = "nadawca@example.com";
// The password holds letters outside ASCII, so signing in exercises multi-byte text as well. The
// first test also searches the diagnostics for it, which must not contain it.
const char* const kPassword = "Hasło-do-poczty-41";

// Keeps secrets in memory, as the desktop's store would.
class MemoryCredentials : public CredentialStore {
public:
    std::optional<std::string> lookup(const std::string& address, const std::string& server) override
    {
        // Address and server together form the key, so the same address on another server is a
        // separate secret and is not found here.
        auto it = secrets.find({address, server});
        return it == secrets.end() ? std::nullopt : std::optional(it->second);
    }
    bool store(const std::string& address, const std::string& server, const std::string& password) override
    {
        // A second store for the same address and server replaces the password instead of failing.
        secrets[{address, server}] = password;
        return true;
    }
    std::map<std::pair<std::string, std::string>, std::string> secrets;
};

// Answers every notice shown while it lives with OK, and keeps what each showed
// and whether its caller was greyed meanwhile.
class NoticeWatch {
public:
    struct Notice {
        bool caller_sensitive = true;
        std::string heading, body;
    };
    // A notice blocks the code that raised it in a nested main loop, so a timeout served by that
    // same loop presses OK. The caller is held by reference and has to outlive the watch.
    explicit NoticeWatch(Gtk::Window& caller)
    {
        watch_ = Glib::signal_timeout().connect(
            [this, &caller] {
                // Dialogs are found by type among all toplevels. One that is built but not yet
                // mapped is left for a later tick, so a notice counts only once it is on screen.
                for (Gtk::Window* window : Gtk::Window::list_toplevels())
                    if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window); dialog && dialog->get_mapped()) {
                        // Everything is read before the click, because pressing OK ends the notice
                        // and the caller may be sensitive again straight after.
                        seen.push_back({caller.get_sensitive(), dialog->property_text().get_value(),
                                        dialog->property_secondary_text().get_value()});
                        button_labelled(*dialog, "OK")->clicked();
                    }
                // Returning true keeps the timeout connected, so one watch can answer several
                // notices in turn.
                return true;
            },
            5);
    }
    // The timeout captures this object and the caller, so it has to be cut off before either of
    // them goes.
    ~NoticeWatch() { watch_.disconnect(); }
    std::vector<Notice> seen;

private:
    sigc::connection watch_;
};

// Mail lines arrive ended by CR LF. Dropping each CR turns "a\r\nb" into "a\nb", which lets the
// expected bodies be written with plain newlines.
std::string without_cr(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// Each test gets its own server, server log and credential store, while one certificate serves the
// whole suite. The platform hook is set in SetUp, ahead of the start() call in each test, so the
// window under test is given this transport and these credentials.
class CalendarMailTest : public WorkScreenTest {
protected:
    static void SetUpTestSuite()
    {
        certificates_ = new TempFolder;
        certificate_ = smtp_test::make_certificate(certificates_->path(), "server", "localhost",
                                                   "DNS:localhost,IP:127.0.0.1");
    }
    static void TearDownTestSuite()
    {
        // The folder holds the certificate files that the servers of all tests use, so it goes
        // only after the last test.
        delete certificates_;
        certificates_ = nullptr;
    }

    void SetUp() override
    {
        WorkScreenTest::SetUp();
        smtp_test::ServerOptions options;
        options.login = kLogin;
        options.password = kPassword;
        options.lifetime_s = 60;
        server_ = std::make_unique<smtp_test::Server>(certificate_, server_log_.path() + "/server.log", options);
        // The test and the platform share this one store: a password saved by
        // write_mail_settings_for_server is the one the window looks up.
        credentials_ = std::make_shared<MemoryCredentials>();
        // The lambda reads credentials_ when it is called, not when it is assigned, and it
        // captures the fixture, so it must not be called after the fixture is gone.
        adjust_platform = [this](Platform& p) {
            p.mail = std::make_shared<SmtpsTransport>(SmtpLimits{3000, 6000}, certificate_.cert);
            p.credentials = credentials_;
        };
        ASSERT_TRUE(file_io::make_folders(home.path() + "/.local/varnolo/dat"));
    }
    // The order is the reverse of SetUp: the base class is taken down while the server is still
    // running, and the server goes last.
    void TearDown() override
    {
        WorkScreenTest::TearDown();
        server_.reset();
    }

    // The port is asked of the running server, so this works only after SetUp has started it. A
    // failed ASSERT here leaves this helper alone, and the calling test continues.
    void write_mail_settings_for_server()
    {
        ASSERT_TRUE(write_mail_settings(home.path(), *credentials_,
                                        {kLogin, "127.0.0.1", std::to_string(server_->port()), "Nadawca", kPassword}));
    }
    // Types the address and presses the send button, as a user does.
    static void send_to(CalendarDish& window, const std::string& address)
    {
        // The entry's text is set without activating it, so the button alone has to take up the
        // address.
        window.entry_email.set_text(address);
        button_labelled(window, "Wyślij Jadłospis")->clicked();
    }
    // Shows the day of the window's client, as a double-click on it does.
    static void show_day(CalendarDishOpen& window, int year, int month, int day)
    {
        // GTK counts months from 0, so March, given as 3, is selected as 2. The month is chosen
        // before the day.
        window.calendar->select_month(month - 1, year);
        window.calendar->select_day(day);
        // The emission runs the window's handler before it returns, so the day is shown by the
        // next line without pumping the loop.
        g_signal_emit_by_name(window.calendar->gobj(), "day-selected-double-click");
    }
    // Months and days carry no leading zero, as in the mail: 7 March 2025 reads 2025/3/7.
    static std::string today_text()
    {
        Glib::DateTime today = Glib::DateTime::create_now_local();
        return std::to_string(today.get_year()) + "/" + std::to_string(today.get_month()) + "/" +
               std::to_string(today.get_day_of_month());
    }

    static inline TempFolder* certificates_ = nullptr;
    static inline smtp_test::Certificate certificate_;
    TempFolder server_log_;
    std::unique_ptr<smtp_test::Server> server_;
    std::shared_ptr<MemoryCredentials> credentials_;
};

// Breakfast and dinner get products and the meals between them stay empty, so the mail must leave
// out empty meals. Jabłko is in both meals, which shows that the shopping list names it once.
TEST_F(CalendarMailTest, TheSaveWindowSendsThePlanBeingEditedAndSaysSo)
{
    write_mail_settings_for_server();
    start();
    new_plan();
    pick("Jabłko");
    add();
    pick("Chleb żytni");
    add();
    s().notebook.set_current_page(4);
    // The page switch has to be finished before the next pick, or the product could land in the
    // meal shown before.
    pump();
    pick("Banan");
    add();
    pick("Jabłko");
    add();
    // Earlier output is dropped, so the checks below see only what sending wrote.
    out.str("");

    bool shown = false;
    std::vector<NoticeWatch::Notice> notices;
    // The callback is registered before the launcher runs, since the launcher returns only after
    // the window has closed. That is why the callback ends by pressing Anuluj, and why `shown` is
    // checked outside it.
    when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
        shown = true;
        NoticeWatch watch(window);
        send_to(window, "klient@example.com");
        notices = watch.seen;
        // The window was greyed only while the notice stood and has to be usable again after it.
        EXPECT_TRUE(window.get_sensitive());
        button_labelled(window, "Anuluj")->clicked();
    });
    w().widget_broker_save_as(nullptr);
    ASSERT_TRUE(shown);

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].caller_sensitive);
    EXPECT_EQ(notices[0].heading, "- Uwaga do programu -");
    EXPECT_EQ(notices[0].body, "\nPrzesłałem email z jadłospisem.\n");
    EXPECT_NE(out.str().find("send email\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(kPassword), std::string::npos);

    const auto data = server_->records("data");
    // The count is asserted before data[0] is read, and it also shows that a single press sends a
    // single message.
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]["mail_from"], kLogin);
    EXPECT_EQ(data[0]["rcpt_tos"], nlohmann::json::array({"klient@example.com"}));
    EXPECT_EQ(data[0]["from"], kLogin);
    EXPECT_EQ(data[0]["to"], "klient@example.com");
    EXPECT_EQ(data[0]["subject"], "Jadłospis dla Varnolo przygotowany przez Varnolo");
    // The date piece, breakfast and dinner (the meals with products), then the
    // shopping list: each name once, in code-point order.
    const std::string date = "na dzień: " + today_text();
    EXPECT_EQ(without_cr(data[0]["body"]),
              "Jadłospis " + date + "\n\n\n" +
                  "Śniadanie\n\nJabłko - 100 - Gram\nChleb żytni - 100 - Gram\n\n" +
                  "Kolacja\n\nBanan - 100 - Gram\nJabłko - 100 - Gram\n\n" +
                  "\n\nProdukty potrzebne do jadłospisu " + date + "\n\nBanan\nChleb żytni\nJabłko\n");
    EXPECT_TRUE(w().get_sensitive());
}

TEST_F(CalendarMailTest, WithoutMailSettingsBothWindowsSayWhatIsMissingAndSendNothing)
{
    start();
    new_plan();
    pick("Jabłko");
    add();
    out.str("");

    std::vector<NoticeWatch::Notice> notices;
    // One callback serves both windows through their common base. The watch is made inside it
    // because each watch is tied to one caller, and the notices are gathered outside because the
    // watch ends with the callback.
    auto send = [&](CalendarDish& window) {
        NoticeWatch watch(window);
        send_to(window, "klient@example.com");
        notices.insert(notices.end(), watch.seen.begin(), watch.seen.end());
        EXPECT_TRUE(window.get_sensitive());
        button_labelled(window, "Anuluj")->clicked();
    };
    when_shown<CalendarDishSave>(send);
    w().widget_broker_save_as(nullptr);
    when_shown<CalendarDishOpen>(send);
    w().widget_broker_open(nullptr);

    ASSERT_EQ(notices.size(), 2u);
    for (const auto& notice : notices) {
        EXPECT_FALSE(notice.caller_sensitive);
        // This heading has a space outside each dash, unlike the heading of the notice for a
        // delivered mail, so the two texts are not interchangeable.
        EXPECT_EQ(notice.heading, " - Uwaga do programu - ");
        EXPECT_EQ(notice.body,
                  "\n Uwaga: Uzupełnij dane.\n\n Nie skonfigurowano połączenia sieciowego.\n"
                  " Przejdź do Opcji i skonfiguruj server SMTP\n");
    }
    EXPECT_EQ(out.str().find("send email"), std::string::npos) << out.str();
    EXPECT_TRUE(server_->records("data").empty());
    // No sign-in was tried either: the missing settings stop the send before the server is
    // reached.
    EXPECT_TRUE(server_->records("auth").empty());
}

TEST_F(CalendarMailTest, TheOpenWindowSendsTheDayShownUnderTheSelectorsClient)
{
    write_mail_settings_for_server();
    ASSERT_TRUE(file_io::write_file_atomically(clients_store_path(home.path()),
                                               R"({"Anna": {"name": "Anna", "age": "34", "kcal": 2000.0}})"));
    // The day lies in the folder of the default client, Varnolo, while the mail is sent with Anna
    // selected, so the plan and the name in the subject come from different clients.
    const std::string day = home.path() + "/.local/varnolo/Varnolo/2025-3-7";
    ASSERT_TRUE(file_io::make_folders(day));
    // File number 4 is dinner, and the third field of a value is the mass. Ryż gives "70 - Gram",
    // and Kasza, whose mass is "b.d", is mailed with that text unchanged.
    ASSERT_TRUE(write_meal_map(day + "/saved_dictionary_4.pk2", {{"Ryż", "0;Ryż;70;10.0;1.0;0.2;1.0;1.0"},
                                                                 {"Kasza", "2;Kasza;b.d;b.d;1.0;0.1;1.0;1.0"}}));
    start();
    out.str("");

    bool shown = false;
    std::vector<NoticeWatch::Notice> before_day, after_day;
    when_shown<CalendarDishOpen>([&](CalendarDishOpen& window) {
        shown = true;
        NoticeWatch watch(window);
        // No day shown yet: nothing goes out, and nothing is said.
        send_to(window, "klient@example.com");
        // The loop is given a chance to run, so a notice raised late would still be caught before
        // the list is copied.
        pump();
        before_day = watch.seen;
        EXPECT_TRUE(server_->records("data").empty());
        EXPECT_EQ(out.str().find("send email"), std::string::npos);

        window.calendar->select_month(2, 2025);
        window.calendar->select_day(7);
        g_signal_emit_by_name(window.calendar->gobj(), "day-selected-double-click");
        // Another client chosen afterwards names the subject; the day stays the one shown.
        window.client_combo.set_active(1);
        send_to(window, "klient@example.com");
        after_day = watch.seen;
        EXPECT_TRUE(window.get_sensitive());
        button_labelled(window, "Anuluj")->clicked();
    });
    w().widget_broker_open(nullptr);
    ASSERT_TRUE(shown);

    EXPECT_TRUE(before_day.empty());
    ASSERT_EQ(after_day.size(), 1u);
    EXPECT_FALSE(after_day[0].caller_sensitive);
    EXPECT_EQ(after_day[0].body, "\nPrzesłałem email z jadłospisem.\n");
    EXPECT_NE(out.str().find("send email\n"), std::string::npos) << out.str();
    const auto data = server_->records("data");
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]["subject"], "Jadłospis dla Anna przygotowany przez Varnolo");
    EXPECT_EQ(without_cr(data[0]["body"]),
              "Jadłospis na dzień: 2025/3/7\n\n\n"
              "Kolacja\n\nRyż - 70 - Gram\nKasza - b.d - Gram\n\n"
              "\n\nProdukty potrzebne do jadłospisu na dzień: 2025/3/7\n\nKasza\nRyż\n");
}

TEST_F(CalendarMailTest, TheSaveWindowSendsNothingToAnEarlierAddressWhenTheEntryIsRefused)
{
    write_mail_settings_for_server();
    start();
    new_plan();
    pick("Jabłko");
    add();

    bool shown = false;
    when_shown<CalendarDishSave>([&](CalendarDishSave& window) {
        shown = true;
        NoticeWatch watch(window);
        window.entry_email.set_text("klient@example.com");
        window.entry_email.activate();
        for (const auto& c : mail_examples::refused_entries) {
            SCOPED_TRACE(std::string("entry: [") + c.entry + "]");
            // Cleared for each case, because the next comparison is with the whole output and not
            // a part of it.
            out.str("");
            send_to(window, c.entry);
            EXPECT_EQ(out.str(), c.out);
            EXPECT_TRUE(watch.seen.empty());
            EXPECT_TRUE(window.get_sensitive());
        }
        button_labelled(window, "Anuluj")->clicked();
    });
    w().widget_broker_save_as(nullptr);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(server_->records("auth").empty());
    EXPECT_TRUE(server_->records("data").empty());
}

// The address accepted for one client must not carry the next client's plan.
TEST_F(CalendarMailTest, TheOpenWindowSendsNothingWhenTheNextClientsAddressHasASlip)
{
    write_mail_settings_for_server();
    write_clients(R"({"Anna": {"name": "Anna", "age": "34", "kcal": 2000.0},
                      "Bartek": {"name": "Bartek", "age": "41", "kcal": 2500.0}})");
    // The two clients have different days and different meals, so a mail that carried the wrong
    // client's plan would differ in date, heading and product.
    const std::string anna_day = home.path() + "/.local/varnolo/Anna/2025-3-7";
    const std::string bartek_day = home.path() + "/.local/varnolo/Bartek/2025-3-8";
    ASSERT_TRUE(file_io::make_folders(anna_day));
    ASSERT_TRUE(file_io::make_folders(bartek_day));
    ASSERT_TRUE(write_meal_map(anna_day + "/saved_dictionary_4.pk2", {{"Ryż", "0;Ryż;70;10.0;1.0;0.2;1.0;1.0"}}));
    ASSERT_TRUE(
        write_meal_map(bartek_day + "/saved_dictionary_0.pk2", {{"Kasza", "0;Kasza;80;b.d;1.0;0.1;1.0;1.0"}}));
    start();

    bool shown = false;
    std::vector<NoticeWatch::Notice> after_anna, after_slip, after_fix;
    std::string out_of_slip;
    std::size_t delivered_before_fix = 0;
    when_shown<CalendarDishOpen>([&](CalendarDishOpen& window) {
        shown = true;
        NoticeWatch watch(window);
        window.client_combo.set_active(1);
        EXPECT_EQ(window.client, "Anna");
        show_day(window, 2025, 3, 7);
        send_to(window, "anna@example.com");
        after_anna = watch.seen;

        window.client_combo.set_active(2);
        EXPECT_EQ(window.client, "Bartek");
        show_day(window, 2025, 3, 8);
        out.str("");
        // The address has a comma where the dot belongs.
        send_to(window, "bartek@example,com");
        pump();
        out_of_slip = out.str();
        // The watch keeps adding to one list, so this copy still holds Anna's notice. A size of 1
        // therefore means that the slip raised no notice of its own.
        after_slip = watch.seen;
        // Counted before the corrected send, so a mail let out by the slip cannot be mistaken for
        // the later one.
        delivered_before_fix = server_->records("data").size();
        EXPECT_TRUE(window.get_sensitive());

        // The window is still usable: the address put right sends Bartek's day to him.
        send_to(window, "bartek@example.com");
        after_fix = watch.seen;
        button_labelled(window, "Anuluj")->clicked();
    });
    w().widget_broker_open(nullptr);
    ASSERT_TRUE(shown);

    EXPECT_EQ(after_anna.size(), 1u);
    EXPECT_EQ(out_of_slip, "Invalid e-mail address\n");
    EXPECT_EQ(after_slip.size(), 1u) << "a notice for the slip";
    EXPECT_EQ(delivered_before_fix, 1u);
    // The list holds Anna's notice and then Bartek's, so the size has to be checked before index 1
    // is read.
    ASSERT_EQ(after_fix.size(), 2u);
    EXPECT_EQ(after_fix[1].body, "\nPrzesłałem email z jadłospisem.\n");

    const auto data = server_->records("data");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]["rcpt_tos"], nlohmann::json::array({"anna@example.com"}));
    EXPECT_EQ(data[0]["subject"], "Jadłospis dla Anna przygotowany przez Varnolo");
    EXPECT_EQ(data[1]["rcpt_tos"], nlohmann::json::array({"bartek@example.com"}));
    EXPECT_EQ(data[1]["subject"], "Jadłospis dla Bartek przygotowany przez Varnolo");
    EXPECT_EQ(without_cr(data[1]["body"]),
              "Jadłospis na dzień: 2025/3/8\n\n\n"
              "Śniadanie\n\nKasza - 80 - Gram\n\n"
              "\n\nProdukty potrzebne do jadłospisu na dzień: 2025/3/8\n\nKasza\n");
}

}  // namespace

// The Options window: language, client delete, mail settings and theme, with the
// password in the real keyring that the test command starts.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "Main/ExternalFile/credential_store.h"
#include "Main/Files/mail_settings.h"
#include "Main/Widget/win_Options.h"
#include "work_screen_fixture.h"

namespace {

// SetUp writes this file before each test, so a test starts from the light theme and Polish unless
// it writes or sets something else. theme_in searches for the exact spacing "theme = ".
constexpr const char* kSettings =
    "[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Light\nlang = Polish\n";
// The order matters: tests choose clients by row number. Bartek is row 1 in the delete combo, but
// row 2 in the main window's selector, where Varnolo comes first.
constexpr const char* kClients =
    R"({"Anna": {"name": "Anna", "age": "34", "sex": "Kobieta", "kcal": 2000.0},)"
    R"( "Bartek": {"name": "Bartek", "age": "40", "sex": "Mężczyzna", "kcal": 2500.5},)"
    R"( "Cezary": {"name": "Cezary", "age": "51", "sex": "Mężczyzna", "kcal": 2100.0}})";

// Everything the process writes to its standard output and error while it lives.
class OutputCapture {
public:
    // Works on descriptors 1 and 2 rather than on the C++ streams, so that text printed by C
    // libraries in this process is caught too. Both streams are flushed first, or text buffered
    // earlier would land in the capture.
    OutputCapture()
    {
        fflush(stdout);
        fflush(stderr);
        file_ = file.path() + "/captured";
        int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Copies of the real output and error, which restore() puts back.
        saved_out_ = dup(1);
        saved_err_ = dup(2);
        dup2(fd, 1);
        dup2(fd, 2);
        // Descriptors 1 and 2 now hold the file open themselves, so this one is no longer needed.
        close(fd);
    }
    ~OutputCapture() { restore(); }
    // Ends the capture before it reads, so anything printed after this call goes to the real
    // output. A second call reads the same text again, and a file that cannot be read gives an
    // empty string.
    std::string text()
    {
        restore();
        return file_io::read_file(file_).value_or("");
    }

private:
    void restore()
    {
        // After text() has restored the streams the saved descriptors are -1, so the destructor's
        // second call does nothing and closes no descriptor twice.
        if (saved_out_ < 0)
            return;
        // Must come before the descriptors are swapped back: text still buffered would otherwise
        // reach the real output and be missing from the capture.
        fflush(stdout);
        fflush(stderr);
        dup2(saved_out_, 1);
        dup2(saved_err_, 2);
        close(saved_out_);
        close(saved_err_);
        saved_out_ = saved_err_ = -1;
    }
    // Destroyed only after the destructor's body has run, so the folder outlives the redirection
    // into it.
    TempFolder file;
    std::string file_;
    int saved_out_ = -1, saved_err_ = -1;
};

// Filled through a reference when the dialog appears, so it has to live until the notice has been
// answered.
struct Notice {
    bool shown = false;
    // Whether the calling window still took input while the notice was up; it stays false when no
    // caller is given.
    bool caller_sensitive = false;
    std::string heading, body;
};

// Answers the next notice with OK and keeps what it showed.
void answer_notice(Notice& notice, Gtk::Window* caller)
{
    // Has to be set up before the action that opens the notice, because the tests check the result
    // as soon as that action returns.
    when_shown<Gtk::MessageDialog>([&notice, caller](Gtk::MessageDialog& dialog) {
        notice.shown = true;
        // Everything is read before OK is clicked: the click ends the notice, and the caller's
        // sensitivity may change with it.
        notice.caller_sensitive = caller && caller->get_sensitive();
        notice.heading = dialog.property_text().get_value();
        notice.body = dialog.property_secondary_text().get_value();
        button_labelled(dialog, "OK")->clicked();
    });
}

// Answers every notice shown while it lives, as a user would, and keeps what each showed:
// a notice that should not come is then a failure, not a test that hangs.
class NoticeLog {
public:
    // Looks every 5 ms from the main loop, so it also runs inside the loop of a dialog that is
    // waiting for its answer.
    NoticeLog() { watch_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &NoticeLog::look), 5); }
    // The timer holds a plain pointer to this object and would call into a destroyed one if it
    // were left connected.
    ~NoticeLog() { watch_.disconnect(); }
    // Heading and body of each notice, in the order shown.
    std::vector<std::string> shown;

private:
    bool look()
    {
        for (Gtk::Window* window : Gtk::Window::list_toplevels())
            if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window); dialog && dialog->get_mapped()) {
                // The texts are copied before the click, since answering may destroy the dialog.
                shown.push_back(dialog->property_text().get_value() + " / " +
                                dialog->property_secondary_text().get_value());
                button_labelled(*dialog, "OK")->clicked();
                // The click may have closed or opened windows, so the list can hold stale
                // pointers. A further notice is found at the next tick.
                break;
            }
        // Returning true keeps the timer running for later notices.
        return true;
    }
    sigc::connection watch_;
};

// The texts of every label in the window, buttons' labels included, after its title.
std::vector<std::string> shown_texts(Gtk::Window& window)
{
    // The title goes first, so comparing two of these lists shows a change of the title as well as
    // of a label.
    std::vector<std::string> texts{window.get_title()};
    for (Gtk::Label* label : find_all<Gtk::Label>(window))
        texts.push_back(label->get_text());
    return texts;
}

// Reads the raw file text, so it shows what was saved rather than what a ConfigStore holds. From
// "theme = Dark\nlang = Polish" it skips the 8 characters of "theme = " and takes "Dark" up to the
// line end; without a line end it takes the rest.
std::string theme_in(const std::string& settings_text)
{
    auto at = settings_text.find("theme = ");
    return at == std::string::npos ? "<none>"
                                   : settings_text.substr(at + 8, settings_text.find('\n', at) - at - 8);
}

// Opens the Options window directly on config_, without the main window around it. Settings in
// memory (config_) and on disk (settings_text()) can then be compared separately.
class OptionsTest : public WorkScreenTest {
protected:
    void SetUp() override
    {
        WorkScreenTest::SetUp();
        write_settings(kSettings);
        ASSERT_TRUE(file_io::make_folders(home.path() + "/.local/varnolo/dat"));
        // Built after the file is written, so that it starts with the values of kSettings.
        config_ = std::make_unique<ConfigStore>(settings_path());
    }
    void TearDown() override
    {
        // The window was given config_ and err, so it goes first. Left to the member destructors
        // it would outlive err, which is declared after options_.
        options_.reset();
        WorkScreenTest::TearDown();
    }

    // The platform with the real keyring, which these tests need to be reachable.
    Platform keyring_platform()
    {
        Platform p = platform();
        p.credentials = desktop_credential_store();
        const std::string probe = unique_address();
        // Stores a value and reads it back, so that a missing keyring is reported here with its
        // cause rather than as a wrong password later. EXPECT is used because ASSERT cannot return
        // from a function that has a result.
        EXPECT_TRUE(p.credentials->store(probe, "probe.invalid", "x") &&
                    p.credentials->lookup(probe, "probe.invalid") == "x")
            << "no Secret Service reachable: run the tests through tools/test";
        return p;
    }
    static std::string unique_address()
    {
        static std::atomic<int> counter{0};
        return "gui" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "@example.invalid";
    }

    // The new window is built before the previous one is destroyed, so both exist for a moment. A
    // reference from an earlier call is dangling once this returns.
    Options& open(const Platform& p, std::function<bool()> callback = {})
    {
        options_ = std::make_unique<Options>(*config_, p, std::move(callback), err);
        pump();
        return *options_;
    }
    std::string clients_path() const { return clients_store_path(home.path()); }
    std::string clients_text() const { return file_io::read_file(clients_path()).value_or("<none>"); }
    std::string mail_text() const
    {
        return file_io::read_file(mail_settings_path(home.path())).value_or("<none>");
    }
    // Reads the rows from the model without opening the popup or changing the selection. Column 0
    // holds the text of a ComboBoxText.
    static std::vector<std::string> combo_names(Gtk::ComboBoxText& combo)
    {
        std::vector<std::string> names;
        auto model = combo.get_model();
        for (auto row : model->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            names.push_back(text);
        }
        return names;
    }
    // The order is address, server, port, user name, password. It only sets the texts; nothing is
    // saved until the test presses OK.
    void fill(Options& o, const std::array<std::string, 5>& texts)
    {
        o.entry_adress_email.set_text(texts[0]);
        o.entry_smtp.set_text(texts[1]);
        o.entry_port_smtp.set_text(texts[2]);
        o.entry_name_user.set_text(texts[3]);
        o.entry_passwd.set_text(texts[4]);
    }

    std::unique_ptr<Options> options_;
    std::ostringstream err;
};

TEST_F(OptionsTest, TheWindowShowsItsTextsAndTheLanguageOfTheSettings)
{
    // Set in memory only, while the file still says Polish: a German window proves that the
    // language comes from the settings object.
    config_->set("Settings", "lang", "Deutsch");
    // Started before the window, so that a notice shown during its construction is recorded too.
    NoticeLog notices;
    Options& o = open(platform());
    EXPECT_TRUE(o.get_visible());
    EXPECT_FALSE(o.get_resizable());
    EXPECT_EQ(o.get_title(), "Programmoptionen");
    EXPECT_NE(button_labelled(o, "Abbrechen"), nullptr);
    EXPECT_EQ(o.language_combo.get_active_text(), "Deutsch");
    // Both the names and their order are checked, because other tests choose a language by its
    // row.
    EXPECT_EQ(combo_names(o.language_combo),
              (std::vector<std::string>{"Polish", "English (US)", "English (UK)", "Deutsch",
                                        "Italiano", "Français", "Español", "Português (Brasil)",
                                        "Українська"}));
    EXPECT_NE(out.str().find("Wybrano język: Deutsch\n"), std::string::npos);
    EXPECT_FALSE(o.entry_passwd.get_visibility());
    EXPECT_TRUE(o.radio_button_theme1.get_active());
    // Selecting the language the settings hold showed no notice and set nothing.
    pump();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(notices.shown.empty()) << notices.shown.front();
    EXPECT_EQ(config_->get("Settings", "lang"), "Deutsch");
}

TEST_F(OptionsTest, OpeningRunsTheThemeHandlerOnlyUnderTheDarkTheme)
{
    struct Case {
        const char* theme;
        std::vector<std::string> calls;  // the theme in memory and in the file at each call
    };
    // Under Light the callback does not run at all. Under Dark it runs twice, first with Light and
    // then with Dark, and each time memory and file already agree.
    for (const Case& c : {Case{"Light", {}}, Case{"Dark", {"Light/Light", "Dark/Dark"}}}) {
        SCOPED_TRACE(c.theme);
        write_settings(std::string("[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = ") + c.theme +
                       "\nlang = Polish\n");
        const std::string before = settings_text();
        // Read afresh for each case, since the file has just been replaced.
        config_ = std::make_unique<ConfigStore>(settings_path());
        std::vector<std::string> calls;
        Options& o = open(platform(), [&] {
            // Both places are read inside the callback, which proves that the theme is set and
            // saved before the callback runs.
            calls.push_back(config_->get("Settings", "theme").value_or("") + "/" +
                            theme_in(settings_text()));
            return true;
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(o.radio_button_theme2.get_active(), std::string(c.theme) == "Dark");
        // Opening under Light must leave the file exactly as it was, down to its formatting.
        if (c.calls.empty())
            EXPECT_EQ(settings_text(), before);
        // The window goes before the next round replaces config_, and before the list its callback
        // refers to goes out of scope.
        options_.reset();
    }
}

TEST_F(OptionsTest, ASettingsFileThatCannotBeWrittenKeepsTheThemeInMemoryWithoutTheCallback)
{
    // The settings folder cannot be made: a file stands where it belongs.
    ASSERT_TRUE(file_io::write_file_atomically(home.path() + "/blocker", "x"));
    // "blocker" is a regular file, so no folder can be made below it and every save fails. There
    // is nothing to load either, hence the values set by hand.
    config_ = std::make_unique<ConfigStore>(home.path() + "/blocker/varnolo/varnolo.ini");
    config_->set("Settings", "lang", "Polish");
    config_->set("Settings", "theme", "Dark");
    int calls = 0;
    Options& o = open(platform(), [&] { return ++calls, true; });
    // Under Dark the theme handler does run on opening, as the test above shows, so zero calls
    // means that the failed save held the callback back.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(config_->get("Settings", "theme"), "Dark");
    EXPECT_TRUE(o.radio_button_theme2.get_active());
}

TEST_F(OptionsTest, ALanguageChangeSetsTheSettingsObjectOnlyAndAsksForARestart)
{
    write_clients(kClients);
    // Kept to show that neither language change reaches the file.
    const std::string before = settings_text();
    Options& o = open(platform());
    const std::vector<std::string> texts = shown_texts(o);
    Notice notice;
    answer_notice(notice, &o);
    // The notice is shown and answered inside this call, so its contents can be checked on the
    // next line.
    o.language_combo.set_active(1);  // English (US)
    EXPECT_TRUE(notice.shown);
    // This notice leaves the Options window usable, unlike the one for an empty mail entry, which
    // disables it while it is up.
    EXPECT_TRUE(notice.caller_sensitive);
    EXPECT_EQ(notice.heading, "- Program notice -");  // already in the new language
    EXPECT_EQ(notice.body, "\nNote: \n\nFor the changes to take effect, restart the program.\n");
    EXPECT_EQ(config_->get("Settings", "lang"), "English (US)");
    EXPECT_EQ(settings_text(), before);
    EXPECT_NE(out.str().find("English (US)\nPolish\n"), std::string::npos);
    // The window keeps its own texts.
    EXPECT_EQ(shown_texts(o), texts);
    // Found by its Polish label, although the settings object already says English.
    ASSERT_NE(button_labelled(o, "Usuń"), nullptr);
    EXPECT_TRUE(button_labelled(o, "Usuń")->get_mapped());

    // Back to the first language: a second notice, in Polish now.
    Notice again;
    // The first handler was used up by the first notice, so the second needs its own.
    answer_notice(again, &o);
    o.language_combo.set_active(0);
    EXPECT_TRUE(again.shown);
    EXPECT_EQ(again.heading, "- Uwaga do programu -");
    EXPECT_EQ(again.body, "\nUwaga: \n\nŻeby zmiany zostały uwzględnione uruchom ponownie program.\n");
    EXPECT_EQ(config_->get("Settings", "lang"), "Polish");
    EXPECT_EQ(settings_text(), before);
}

TEST_F(OptionsTest, UsunRemovesExactlyTheChosenClient)
{
    write_clients(kClients);
    Options& o = open(platform());
    // The combo exists only when the clients file could be read.
    ASSERT_TRUE(o.del_client_combo);
    EXPECT_EQ(combo_names(*o.del_client_combo), (std::vector<std::string>{"Anna", "Bartek", "Cezary"}));
    // The first client is chosen from the start, so a press without any selection would delete
    // Anna.
    EXPECT_EQ(o.del_client, "Anna");

    o.del_client_combo->set_active(1);
    o.button_delete.clicked();
    pump();
    // Compared as parsed JSON, so spacing does not matter but the order of the remaining clients
    // does.
    EXPECT_EQ(nlohmann::ordered_json::parse(clients_text()),
              nlohmann::ordered_json::parse(
                  R"({"Anna": {"name": "Anna", "age": "34", "sex": "Kobieta", "kcal": 2000.0},)"
                  R"( "Cezary": {"name": "Cezary", "age": "51", "sex": "Mężczyzna", "kcal": 2100.0}})"));
    // The combo is reached through the window again after each deletion, so the test does not rely
    // on the old widget surviving.
    ASSERT_TRUE(o.del_client_combo);
    EXPECT_EQ(combo_names(*o.del_client_combo), (std::vector<std::string>{"Anna", "Cezary"}));
    EXPECT_EQ(o.del_client_combo->get_active_text(), "Anna");
    EXPECT_TRUE(o.del_client_combo->get_mapped());

    // Down to an empty store; a further press removes nothing.
    o.button_delete.clicked();
    // Nothing is selected between the two presses: the first removes Anna, the window then chooses
    // Cezary, and the second removes Cezary.
    o.button_delete.clicked();
    pump();
    // The last deletion leaves an empty JSON object behind, not an empty or missing file.
    EXPECT_EQ(nlohmann::ordered_json::parse(clients_text()), nlohmann::ordered_json::object());
    EXPECT_TRUE(combo_names(*o.del_client_combo).empty());
    const std::string empty = clients_text();
    o.button_delete.clicked();
    pump();
    EXPECT_EQ(clients_text(), empty);
}

TEST_F(OptionsTest, TheDeleteComboAsksTheWidthOfItsWidestNameAsAPlainComboWould)
{
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    std::vector<std::string> names;
    // The one long name sits at row 37 of 60, away from the chosen row and from both ends, so a
    // width taken from only those rows would come out too small.
    for (int i = 0; i < 60; ++i)
        names.push_back(i == 37 ? "Bardzo długie imię klientki Żaneta-Łucja" : "K" + std::to_string(i));
    for (const std::string& name : names)
        store[name] = {{"name", name}, {"kcal", 1800.0}};
    write_clients(store.dump());
    Options& o = open(platform());

    EXPECT_EQ(seen_in(*o.del_client_combo), seen_in_plain_combo(names, 0));
}

TEST_F(OptionsTest, AClientsStoreThatCannotBeReadOffersNoDeleteAndStaysAsItIs)
{
    // The JSON breaks off in the middle of a client, so it cannot be parsed.
    const std::string broken = R"({"Anna": {"name": "Anna", "kcal": )";
    write_clients(broken);
    Options& o = open(platform());
    EXPECT_FALSE(o.del_client_combo);
    EXPECT_TRUE(o.box_del_client->get_children().empty());
    EXPECT_EQ(button_labelled(o, "Usuń"), nullptr);
    // Not even a press that reached the handler would touch the file.
    o.clicked_button_del_client();
    EXPECT_EQ(clients_text(), broken);
    // No copy is set aside under this name either: a failed read leaves the folder as it was.
    EXPECT_FALSE(file_io::is_regular_file(clients_path() + ".unreadable"));
}

TEST_F(OptionsTest, AnEmptyMailEntryShowsItsNoticeAndWritesNothing)
{
    Platform p = platform();
    p.credentials = unreachable_credential_store();  // nothing may be stored anyway
    Options& o = open(p);
    // Each round leaves a different one of the five entries empty, so every entry is shown to be
    // required.
    for (int empty = 0; empty < 5; ++empty) {
        SCOPED_TRACE(empty);
        std::array<std::string, 5> texts{"a@example.invalid", "smtp.example.invalid", "465", "Ala",
                                         "hasło"};
        texts[empty] = "";
        fill(o, texts);
        Notice notice;
        answer_notice(notice, &o);
        o.button_ok.clicked();
        EXPECT_TRUE(notice.shown);
        // The window is disabled while the notice is up and enabled again afterwards, so the user
        // can go on filling it in.
        EXPECT_FALSE(notice.caller_sensitive);
        EXPECT_EQ(notice.heading, "- Uwaga do programu -");
        EXPECT_EQ(notice.body,
                  "\nUwaga: Uzupełnij dane.\n\n Nie wszystkie dane zostały wprowadzone przez użytkownika.\n");
        EXPECT_TRUE(o.get_sensitive());
        EXPECT_TRUE(o.get_visible());
        // The entries keep what was typed after the notice; in the round where the port is the
        // empty one, it stays empty.
        EXPECT_EQ(o.entry_port_smtp.get_text(), texts[2]);
        EXPECT_EQ(mail_text(), "<none>");
    }
}

TEST_F(OptionsTest, OkStoresTheMailSettingsWithThePasswordInTheKeyringAndNeverPrintsIt)
{
    // The space and the Polish letters check that the keyring returns the text unchanged.
    const std::string password = "Sekret-9 żółw";
    const std::string address = unique_address();
    Platform p = keyring_platform();
    // Started before the window opens, so that anything printed while it is built, used or closed
    // is caught.
    OutputCapture captured;
    {
        Options& o = open(p);
        // Two spaces count as a filled user name and are stored untrimmed; only an empty text
        // brings the notice.
        fill(o, {address, "smtp.example.invalid", "465", "  ", password});
        for (Gtk::Entry* entry : {&o.entry_adress_email, &o.entry_smtp, &o.entry_port_smtp,
                                  &o.entry_name_user, &o.entry_passwd})
            entry->activate();
        o.button_ok.clicked();
        pump();
        EXPECT_FALSE(o.get_visible());
    }
    // The keyring entry is found by the address together with the server.
    EXPECT_EQ(p.credentials->lookup(address, "smtp.example.invalid"), password);
    auto file = nlohmann::ordered_json::parse(mail_text());
    // The whole object is compared, so a password key in the file would fail the check.
    EXPECT_EQ(file, nlohmann::ordered_json::parse(R"({"adress_email": ")" + address +
                                                  R"(", "smtp": "smtp.example.invalid",)"
                                                  R"( "port_smtp": "465", "name_user": "  "})"));
    // The four Enter presses print their entries; the password's prints nothing.
    EXPECT_NE(out.str().find(address + "\nsmtp.example.invalid\n465\n  \n"), std::string::npos);

    // Opened again, the window shows what was stored, the password hidden.
    Options& again = open(p);
    EXPECT_EQ(again.entry_adress_email.get_text(), address);
    EXPECT_EQ(again.entry_name_user.get_text(), "  ");
    EXPECT_EQ(again.entry_passwd.get_text(), password);
    EXPECT_FALSE(again.entry_passwd.get_visibility());
    // Closed before the captured text is read, so that output from its destruction is included.
    options_.reset();

    // The window's output goes to two places, the string stream given by the platform and the
    // process's own descriptors, so both are searched.
    const std::string printed = captured.text() + out.str();
    EXPECT_EQ(printed.find(password), std::string::npos);
    // The plain first part would also reveal a password that was cut short or whose other letters
    // were escaped.
    EXPECT_EQ(printed.find("Sekret"), std::string::npos);
}

TEST_F(OptionsTest, AnOlderPasswordIsShownAndMovedIntoTheKeyringByOk)
{
    const std::string address = unique_address();
    // This settings file still has a "passwd" field, and the keyring holds nothing for the new
    // address.
    ASSERT_TRUE(file_io::write_file_atomically(
        mail_settings_path(home.path()),
        R"({"adress_email": ")" + address +
            R"(", "smtp": "old.example.invalid", "port_smtp": "465", "name_user": "u", "passwd": "stare hasło"})"));
    Platform p = keyring_platform();
    Options& o = open(p);
    EXPECT_EQ(o.entry_passwd.get_text(), "stare hasło");
    // Nothing is edited: pressing OK alone moves the password.
    o.button_ok.clicked();
    pump();
    EXPECT_FALSE(o.get_visible());
    EXPECT_EQ(p.credentials->lookup(address, "old.example.invalid"), "stare hasło");
    // Neither the field's name nor its value may remain in the file.
    EXPECT_EQ(mail_text().find("passwd"), std::string::npos);
    EXPECT_EQ(mail_text().find("stare"), std::string::npos);
}

TEST_F(OptionsTest, AFailedMailWriteKeepsTheWindowAndTheFileAndSaysWhichStepFailed)
{
    const std::string before =
        R"({"adress_email": "a@example.invalid", "smtp": "s", "port_smtp": "1", "name_user": "n"})";
    const std::string password = "Tajne-7 hasło";
    struct Case {
        const char* what;
        bool keyring;
        std::string address;
        std::string line;
    };
    const std::string address = unique_address();
    for (const Case& c : {
             Case{"no keyring", false, "b@example.invalid",
                  "varnolo: the mail password of \"b@example.invalid\" at \"t\" could not be kept "
                  "in the desktop's credential store\n"},
             // A folder stands where the file belongs, so the password is kept but the file is not.
             Case{"no file", true, address,
                  "varnolo: the mail settings of \"" + address + "\" could not be saved to " +
                      mail_settings_path(home.path()) + "\n"},
         }) {
        SCOPED_TRACE(c.what);
        err.str("");
        // Clears what the round before left at this path: the first leaves a file, the second
        // needs a folder there.
        file_io::remove_tree(mail_settings_path(home.path()));
        if (c.keyring)
            ASSERT_TRUE(file_io::make_folders(mail_settings_path(home.path())));
        else
            ASSERT_TRUE(file_io::write_file_atomically(mail_settings_path(home.path()), before));
        Platform p = c.keyring ? keyring_platform() : platform();
        if (!c.keyring)
            p.credentials = unreachable_credential_store();
        Options& o = open(p);
        if (!c.keyring)
            EXPECT_EQ(o.entry_passwd.get_text(), "");
        fill(o, {c.address, "t", "2", "m", password});
        o.button_ok.clicked();
        pump();
        EXPECT_TRUE(o.get_visible());
        EXPECT_EQ(mail_text(), c.keyring ? "<none>" : before);
        EXPECT_EQ(o.entry_adress_email.get_text(), c.address);
        // The whole error text is compared, so a second message would fail too. It was emptied at
        // the start of the round.
        EXPECT_EQ(err.str(), c.line);
        EXPECT_EQ((err.str() + out.str()).find("Tajne"), std::string::npos);
        // The window was given this round's platform, so it is closed before the platform goes out
        // of scope.
        options_.reset();
    }
}

// Opens the Options window from the main window. widget_options() returns only when that window
// has closed, so checks on the open window run in a when_shown callback, which must also close it
// or the test hangs. The ran flags prove that the callback was reached.
class OptionsLauncherTest : public OptionsTest {
protected:
    // Asks the style for the computed colour in the widget's present state, so it shows whether
    // the stylesheet has really been applied.
    Gdk::RGBA status_background()
    {
        auto context = s().box_data_status.get_style_context();
        GdkRGBA* colour = nullptr;
        gtk_style_context_get(context->gobj(), static_cast<GtkStateFlags>(context->get_state()),
                              "background-color", &colour, nullptr);
        // This makes a copy, so the colour allocated by GTK can be freed on the next line.
        Gdk::RGBA result(colour, true);
        gdk_rgba_free(colour);
        return result;
    }
    // A setting of the whole process rather than of one window, so a change outlives the test that
    // made it unless it is put back.
    static bool prefers_dark()
    {
        return Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().get_value();
    }
    static Glib::PropertyProxy<bool> animations()
    {
        return Gtk::Settings::get_default()->property_gtk_enable_animations();
    }

    // The main window's next painted frame: whether animations were on while it was
    // painted, and its pixels as painted. They are drawn again into an image of their own:
    // other tests' windows share the display, and one of them may lie over this one.
    struct Frame {
        bool animations = false;
        Glib::RefPtr<Gdk::Pixbuf> pixels;
    };
    Frame next_frame()
    {
        bool animations_at_paint = false;
        // Read while the frame is being painted, since the value may have changed again by the
        // time the call returns. The leading :: picks the shared helper, which this method's own
        // name would hide.
        EXPECT_TRUE(::next_frame(w(), [&] { animations_at_paint = animations().get_value(); }))
            << "no frame painted";
        const int width = w().get_allocated_width(), height = w().get_allocated_height();
        auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
        gtk_widget_draw(GTK_WIDGET(w().gobj()), Cairo::Context::create(image)->cobj());
        return {animations_at_paint, Gdk::Pixbuf::create(image, 0, 0, width, height)};
    }
    static bool same_pixels(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b)
    {
        if (a->get_width() != b->get_width() || a->get_height() != b->get_height())
            return false;
        // Only the pixels of a row are compared. A row may be padded, as when 10 pixels of 3 bytes
        // fill 30 bytes of a 32-byte row, and the padding has no defined content.
        const size_t row = size_t(a->get_width()) * a->get_n_channels();
        for (int y = 0; y < a->get_height(); ++y)
            if (!std::equal(a->get_pixels() + y * a->get_rowstride(),
                            a->get_pixels() + y * a->get_rowstride() + row,
                            b->get_pixels() + y * b->get_rowstride()))
                return false;
        return true;
    }
};

TEST_F(OptionsLauncherTest, SwitchingTheThemeWritesTheSettingsAndRestylesAtOnce)
{
    start();
    new_plan();
    ASSERT_EQ(status_background().to_string(), Gdk::RGBA("#cecfce").to_string());
    bool ran = false;
    when_shown<Options>([&](Options& o) {
        ran = true;
        // Repeated so that a switch which works only the first time is noticed.
        for (int round = 0; round < 3; ++round) {
            o.radio_button_theme2.set_active(true);
            pump();
            EXPECT_EQ(config_->get("Settings", "theme"), "Dark");
            EXPECT_EQ(theme_in(settings_text()), "Dark");
            EXPECT_TRUE(prefers_dark());
            EXPECT_EQ(status_background().to_string(), Gdk::RGBA("#4a4a4a").to_string());

            o.radio_button_theme1.set_active(true);
            pump();
            EXPECT_EQ(theme_in(settings_text()), "Light");
            EXPECT_FALSE(prefers_dark());
            EXPECT_EQ(status_background().to_string(), Gdk::RGBA("#cecfce").to_string());
        }
        // Cancel follows without running the main loop in between, so the restyle may still be
        // pending when the window closes.
        o.radio_button_theme2.set_active(true);
        o.button_cancel.clicked();
    });
    w().widget_options(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(w().get_sensitive());
    pump();  // the last choice shows before the next frame
    // The theme stays after Anuluj: it took effect when it was chosen.
    EXPECT_EQ(theme_in(settings_text()), "Dark");
    EXPECT_TRUE(prefers_dark());
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
}

TEST_F(OptionsLauncherTest, OpeningUnderTheDarkThemeLeavesTheLookOfTheMainWindowAlone)
{
    // Written before start(), so that the main window comes up dark from its first frame.
    write_settings("[Settings]\nsize_x = 1600\nsize_y = 900\ntheme = Dark\nlang = Polish\n");
    start();
    new_plan();
    pick("Jabłko");
    add();
    ASSERT_TRUE(prefers_dark());
    ASSERT_EQ(status_background().to_string(), Gdk::RGBA("#4a4a4a").to_string());
    // The window sets the light theme and the dark one again while it opens; the toolkit's
    // theme, reloaded, would restyle every widget of the main window.
    int reloads = 0;
    // Counts each change of the property that makes the toolkit reload its theme.
    sigc::connection counted =
        Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().signal_changed().connect(
            [&] { ++reloads; });
    bool ran = false;
    when_shown<Options>([&](Options& o) {
        ran = true;
        pump();
        EXPECT_EQ(reloads, 0);
        EXPECT_TRUE(prefers_dark());
        EXPECT_EQ(status_background().to_string(), Gdk::RGBA("#4a4a4a").to_string());
        EXPECT_TRUE(o.radio_button_theme2.get_active());
        o.button_cancel.clicked();
    });
    w().widget_options(nullptr);
    // The handler refers to a local counter, and the reset at the end of the test would count as
    // well.
    counted.disconnect();
    EXPECT_TRUE(ran);
    EXPECT_EQ(theme_in(settings_text()), "Dark");
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
}

// Each widget whose style changes would start its CSS transitions, which cost the
// switch more than the restyle itself; the new theme shows whole in the first frame.
TEST_F(OptionsLauncherTest, ASwitchPausesAnimationsUntilItsFrameIsPaintedAndGivesTheSessionsBack)
{
    start();
    new_plan();
    for (const char* name : {"Jabłko", "Chleb żytni", "Masło"}) {
        pick(name);
        add();
    }
    const bool before = animations().get_value();
    // With both values, a pause that simply switched animations on at its end would fail the
    // second round.
    for (bool session : {true, false}) {
        SCOPED_TRACE(session ? "animations on" : "animations off");
        animations() = session;
        bool ran = false;
        when_shown<Options>([&](Options& o) {
            ran = true;
            // Beside the main window, whose pixels are compared, with the busy spinner at
            // rest and the status line kept as it is: each goes by its own clock.
            o.set_position(Gtk::WIN_POS_NONE);
            o.move(w().get_width(), 0);
            w().stop_timer();
            w().stop_status_print();
            pump();
            o.radio_button_theme2.set_active(true);
            // Nothing is pumped after the switch, so this is the first frame painted under the new
            // theme.
            Frame first = next_frame();
            EXPECT_FALSE(first.animations);
            EXPECT_TRUE(prefers_dark());
            EXPECT_EQ(status_background().to_string(), Gdk::RGBA("#4a4a4a").to_string());
            // Once the session's setting is back and anything it started is over, the
            // screen is what the first frame showed.
            EXPECT_TRUE(pump_until([&] { return animations().get_value() == session; }));
            // Time for any transition to finish that began when animations came back.
            pump_for(1000);
            // Nothing on the screen is changing by now, so without this request there might be no
            // further frame to wait for.
            w().queue_draw();
            Frame settled = next_frame();
            EXPECT_EQ(settled.animations, session);
            EXPECT_TRUE(same_pixels(first.pixels, settled.pixels));

            // Switching back within the pause, and again, keeps them off until the last
            // switch's frame; the session's setting comes back, not the paused one.
            o.radio_button_theme1.set_active(true);
            // Only lets the light theme's frame be painted; the next two switches then follow
            // closely, with no wait for the setting to come back.
            next_frame();
            o.radio_button_theme2.set_active(true);
            pump();
            o.radio_button_theme1.set_active(true);
            EXPECT_FALSE(next_frame().animations);
            EXPECT_FALSE(prefers_dark());
            EXPECT_EQ(status_background().to_string(), Gdk::RGBA("#cecfce").to_string());
            EXPECT_TRUE(pump_until([&] { return animations().get_value() == session; }));
            pump_for(1000);
            // Checked again after a second, in case a timer left over from an earlier switch
            // changes the setting late.
            EXPECT_EQ(animations().get_value(), session);
            o.button_cancel.clicked();
        });
        w().widget_options(nullptr);
        EXPECT_TRUE(ran);
    }
    animations() = before;
}

// On a slow machine loading the theme alone may take longer than the pause waits for a
// frame that never comes; the frame that shows the theme is still painted without them.
TEST_F(OptionsLauncherTest, AThemeSlowerToLoadThanTheWaitForItsFrameStillPausesAnimations)
{
    start();
    new_plan();
    const bool before = animations().get_value();
    animations() = true;
    // Stands in for a slow theme: the handler blocks the main loop for 1.2 seconds inside the
    // property change itself.
    sigc::connection slow = Gtk::Settings::get_default()
                                ->property_gtk_application_prefer_dark_theme()
                                .signal_changed()
                                .connect([] { g_usleep(1200 * 1000); });
    // Goes through the main window's own settings and change_theme(), so no Options window is
    // needed here.
    w().config.set("Settings", "theme", "Dark");
    w().change_theme();
    const Frame first = next_frame();
    slow.disconnect();
    EXPECT_TRUE(prefers_dark());
    EXPECT_FALSE(first.animations);
    // The pause still has to end, even after the long block.
    EXPECT_TRUE(pump_until([&] { return animations().get_value(); }));
    animations() = before;
}

TEST_F(OptionsLauncherTest, AfterTheWindowTheSelectorLosesTheDeletedClientAndTheDefaultIsChosen)
{
    write_clients(kClients);
    start();
    new_plan();
    // Bartek is row 2 here because the selector lists Varnolo first; the delete combo below lacks
    // that row, so there he is row 1.
    w().client_selector.combo().set_active(2);  // Bartek
    pump();
    ASSERT_EQ(w().client, "Bartek");
    when_shown<Options>([&](Options& o) {
        // The main window takes no input while the Options window is open.
        EXPECT_FALSE(w().get_sensitive());
        o.del_client_combo->set_active(1);  // Bartek
        o.button_delete.clicked();
        o.clicked_button_cancel();
    });
    w().widget_options(nullptr);
    pump();
    EXPECT_TRUE(w().get_sensitive());
    EXPECT_EQ(combo_names(w().client_selector.combo()),
              (std::vector<std::string>{"Varnolo", "Anna", "Cezary"}));
    // The chosen client no longer exists, so the choice falls back to row 0, and the client name
    // and the title follow it.
    EXPECT_EQ(w().client_selector.combo().get_active_row_number(), 0);
    EXPECT_EQ(w().client, "Varnolo");
    EXPECT_EQ(w().get_title().substr(0, 7), "Varnolo");
}

// new_plan() is left out on purpose, so widget_options() has to finish with no work screen to
// update.
TEST_F(OptionsLauncherTest, TheWindowsCloseButtonEndsItsLoopWithoutAWorkScreen)
{
    start();
    // Closes the window as its title bar would, without Cancel's handler being called by the test;
    // the loop must end this way too.
    when_shown<Options>([](Options& o) { o.close(); });
    EXPECT_TRUE(w().widget_options(nullptr));
    EXPECT_TRUE(w().get_sensitive());
    EXPECT_FALSE(w().work_screen_exists());
}

}  // namespace

// The mail settings against the real credential store that the test command starts.
#include <glib.h>
#include <libsecret/secret.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "Main/ExternalFile/credential_store.h"
#include "Main/ExternalFile/file_io.h"
#include "Main/Files/mail_settings.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

// How many items of any schema the keyring holds for the pair.
int secrets_kept(const std::string& address, const std::string& server)
{
    // The table has no free functions: it borrows the strings of both arguments, which outlive the
    // search.
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, (gpointer) "address", (gpointer) address.c_str());
    g_hash_table_insert(attributes, (gpointer) "server", (gpointer) server.c_str());
    GError* error = nullptr;
    // The null schema lets items of any schema match. Without SECRET_SEARCH_ALL the search would
    // stop at one item, and a second secret for the same pair would go unnoticed.
    GList* items = secret_service_search_sync(
        nullptr, nullptr, attributes, SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK),
        nullptr, &error);
    g_hash_table_unref(attributes);
    if (error) {
        ADD_FAILURE() << "keyring search failed: " << error->message;
        g_error_free(error);
        // No real count is -1, so a test that compares the count fails as well.
        return -1;
    }
    int count = static_cast<int>(g_list_length(items));
    // The caller owns both the list and a reference to each item in it.
    g_list_free_full(items, g_object_unref);
    return count;
}

// status is the probe's exit code, or -1 when it could not be started; output joins its standard
// output and its error output.
struct ProbeResult {
    int status;
    std::string output;
};

// The probe run with no session bus that a credential store could be found on.
ProbeResult run_probe_without_store(const std::vector<std::string>& args)
{
    // The first entry is the program itself. The casts serve g_spawn_sync's signature; the
    // pointers borrow from args, which lives until the call returns.
    std::vector<char*> argv{const_cast<char*>(MAIL_SETTINGS_PROBE)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The null entry marks the end of the arguments.
    argv.push_back(nullptr);
    gchar** env = g_get_environ();
    // Changes a copy of the environment that goes to the child alone, so this process keeps its
    // own way to the real keyring.
    env = g_environ_setenv(env, "DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", TRUE);
    gchar *out = nullptr, *err = nullptr;
    gint status = -1;
    GError* error = nullptr;
    // Waits for the probe to end, so the exit status and both outputs are complete afterwards.
    g_spawn_sync(nullptr, argv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                 &status, &error);
    g_strfreev(env);
    ProbeResult result{-1, ""};
    if (error) {
        ADD_FAILURE() << "probe did not run: " << error->message;
        g_error_free(error);
    } else {
        // The check holds for exit code 0 alone; a probe that exits with 1 gives status 1.
        result.status = g_spawn_check_wait_status(status, nullptr) ? 0 : WEXITSTATUS(status);
        // With both streams in one text, a search for a leaked password covers them together.
        result.output = std::string(out ? out : "") + (err ? err : "");
    }
    g_free(out);
    g_free(err);
    return result;
}

// Gives each test a home folder of its own, while the keyring behind store is the real one and
// shared. What one test leaves in the keyring must not matter to another, so tests take their
// addresses from unique_address().
class MailSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // write_mail_settings() does not create this folder, so a test that expects a write to
        // succeed needs it made here.
        ASSERT_TRUE(file_io::make_folders(home.path() + "/.local/varnolo/dat"));
        // These tests need the keyring that tools/test starts; without it they fail, never pass.
        const std::string probe = unique_address();
        // Stores a secret and reads it back, since both directions are needed. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(store->store(probe, "probe.invalid", "probe") &&
                    store->lookup(probe, "probe.invalid") == "probe")
            << "no Secret Service reachable: run the tests through tools/test";
    }

    // Every test has pairs of its own: the tests share one keyring and run side by side.
    static std::string unique_address()
    {
        static std::atomic<int> counter{0};
        return "user" + std::to_string(getpid()) + "-" + std::to_string(counter++) +
               "@example.invalid";
    }

    std::string path() const { return mail_settings_path(home.path()); }
    std::string file_text() const { return file_io::read_file(path()).value_or("<none>"); }

    TempFolder home;
    std::shared_ptr<CredentialStore> store = desktop_credential_store();
};

TEST_F(MailSettingsTest, ThePathLiesInTheDataFolder)
{
    // The file name is pinned letter by letter; a change of its spelling fails here.
    EXPECT_EQ(mail_settings_path("/home/ala"),
              "/home/ala/.local/varnolo/dat/saved_dictionary_smpt.pk0");
}

TEST_F(MailSettingsTest, AWriteKeepsFourKeysInTheFileAndThePasswordInTheKeyring)
{
    const std::string address = unique_address();
    // Blanks, a letter outside ASCII, a percent sign and a quote must all come back unchanged.
    const std::string password = "tajne hasło 7%\"";
    ASSERT_TRUE(write_mail_settings(home.path(), *store,
                                    {address, "smtp.example.invalid", "465", " Ala ", password}));

    const std::string text = file_text();
    EXPECT_EQ(text.find(password), std::string::npos);
    // JSON would write the quote in the password as \", so the search for the whole password could
    // miss it. This plain first word has nothing to escape.
    EXPECT_EQ(text.find("tajne"), std::string::npos);
    // The ordered type keeps the keys as they stand in the file, so the comparison below checks
    // their order too.
    auto file = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"adress_email", "smtp", "port_smtp", "name_user"}));
    EXPECT_EQ(file["adress_email"], address);
    EXPECT_EQ(file["smtp"], "smtp.example.invalid");
    EXPECT_EQ(file["port_smtp"], "465");
    EXPECT_EQ(file["name_user"], " Ala ");  // as typed, blanks kept

    auto read = read_mail_settings(home.path(), *store);
    ASSERT_TRUE(read);
    // The result joins both places: four keys from the file and passwd from the keyring.
    EXPECT_EQ((*read)["passwd"], password);
    EXPECT_EQ((*read)["port_smtp"], "465");
    EXPECT_EQ(secrets_kept(address, "smtp.example.invalid"), 1);
}

TEST_F(MailSettingsTest, ASecondWriteForThePairKeepsOneSecretTheLaterOne)
{
    const std::string address = unique_address();
    ASSERT_TRUE(write_mail_settings(home.path(), *store,
                                    {address, "mail.example.invalid", "465", "a", "first"}));
    ASSERT_TRUE(write_mail_settings(home.path(), *store,
                                    {address, "mail.example.invalid", "587", "b", "second"}));
    // Port and name differ between the writes but are no part of the pair, so the second secret
    // replaces the first instead of joining it.
    EXPECT_EQ(secrets_kept(address, "mail.example.invalid"), 1);
    EXPECT_EQ(store->lookup(address, "mail.example.invalid"), "second");
    EXPECT_EQ((*read_mail_settings(home.path(), *store))["passwd"], "second");

    // Another server of the same address is another pair.
    EXPECT_EQ(store->lookup(address, "other.example.invalid"), std::nullopt);
}

TEST_F(MailSettingsTest, AnOlderFilesPasswordIsReadThenMovedIntoTheKeyring)
{
    const std::string address = unique_address();
    // Written by hand, because write_mail_settings() never puts passwd into the file.
    ASSERT_TRUE(file_io::write_file_atomically(
        path(), R"({"adress_email":")" + address +
                    R"(","smtp":"old.example.invalid","port_smtp":"465","name_user":"u","passwd":"stare"})"));

    auto read = read_mail_settings(home.path(), *store);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["passwd"], "stare");
    // Reading alone moves nothing: the keyring still has no secret for the pair.
    EXPECT_EQ(store->lookup(address, "old.example.invalid"), std::nullopt);

    // The move happens when the password just read is handed back to a write, which stores it in
    // the keyring and writes the file without it.
    ASSERT_TRUE(write_mail_settings(home.path(), *store,
                                    {address, "old.example.invalid", "465", "u", (*read)["passwd"]}));
    EXPECT_EQ(store->lookup(address, "old.example.invalid"), "stare");
    EXPECT_EQ(file_text().find("passwd"), std::string::npos);
    EXPECT_EQ(file_text().find("stare"), std::string::npos);
    // The file no longer holds the password, so this value comes from the keyring.
    EXPECT_EQ((*read_mail_settings(home.path(), *store))["passwd"], "stare");
}

TEST_F(MailSettingsTest, AKeptSecretWinsOverAnOlderFilesPassword)
{
    const std::string address = unique_address();
    // The two places get different passwords, so the result shows which one was used.
    ASSERT_TRUE(store->store(address, "s.example.invalid", "kept"));
    ASSERT_TRUE(file_io::write_file_atomically(
        path(), R"({"adress_email":")" + address + R"(","smtp":"s.example.invalid","passwd":"old"})"));
    auto read = read_mail_settings(home.path(), *store);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["passwd"], "kept");
    // A key the file lacks is absent, not made up.
    EXPECT_FALSE(read->contains("port_smtp"));
}

TEST_F(MailSettingsTest, FilesThatCannotBeReadGiveNoSettings)
{
    // The s suffix on the last text keeps the NUL byte and what follows it. Without it the string
    // would end at the NUL and be a valid map.
    const std::vector<std::string> texts = {
        "",                              // empty
        "{\"adress_email\": ",           // cut off
        "[\"a\", \"b\"]",                // not a map
        "{\"port_smtp\": 465}",          // a number where a text belongs
        "{\"smtp\": \"a\"}\0{}"s,  // more after a NUL byte
    };
    // Has to come before the loop, which puts a file in place.
    EXPECT_FALSE(read_mail_settings(home.path(), *store)) << "missing file";
    for (const std::string& text : texts) {
        ASSERT_TRUE(file_io::write_file_atomically(path(), text));
        EXPECT_FALSE(read_mail_settings(home.path(), *store)) << text;
    }
}

TEST_F(MailSettingsTest, AFileThatCannotBeReadIsMovedAsideNeverOverwritten)
{
    // Both texts mention a password, so overwriting them could lose something the user still
    // needs.
    const std::vector<std::string> broken = {
        "{\"adress_email\": \"a@b\", \"passwd\": ",
        "{\"smtp\": \"a\"}\0{\"passwd\": \"p\"}"s,
    };
    for (std::size_t i = 0; i < broken.size(); ++i) {
        ASSERT_TRUE(file_io::write_file_atomically(path(), broken[i]));
        const std::string address = unique_address();
        // A broken file does not block saving: the write still succeeds.
        ASSERT_TRUE(write_mail_settings(home.path(), *store,
                                        {address, "x.example.invalid", "465", "u", "p"}));
        // The first broken file goes to ".unreadable". That name is taken in the second round, so
        // the next goes to ".unreadable-2" and the earlier one survives.
        EXPECT_EQ(file_io::read_file(path() + (i ? ".unreadable-2" : ".unreadable")), broken[i]);
        EXPECT_EQ(nlohmann::ordered_json::parse(file_text())["adress_email"], address);
    }
}

TEST_F(MailSettingsTest, AWriteWithoutItsDataFolderFailsAndCreatesNothing)
{
    TempFolder bare;
    // The store works here, so the failure can be put down to the missing folder, and the result
    // must say so.
    EXPECT_EQ(write_mail_settings(bare.path(), *store,
                                  {unique_address(), "x.example.invalid", "465", "u", "p"})
                  .failure,
              MailSettingsWrite::Failure::file);
    EXPECT_FALSE(file_io::is_folder(bare.path() + "/.local"));
}

TEST_F(MailSettingsTest, WithNoStoreReachableAWriteFailsAndLeavesTheFile)
{
    const std::string before = R"({"adress_email":"a@example.invalid","smtp":"s","port_smtp":"1","name_user":"n"})";
    ASSERT_TRUE(file_io::write_file_atomically(path(), before));
    const std::string address = unique_address();

    // A separate process is needed because this one has already reached the real keyring in SetUp.
    ProbeResult write = run_probe_without_store(
        {"write", home.path(), address, "unreach.example.invalid", "465", "u", "nieosiągalne"});
    EXPECT_EQ(write.status, 1) << write.output;
    EXPECT_EQ(file_text(), before);
    // The failure message must not repeat the password on either stream.
    EXPECT_EQ(write.output.find("nieosiągalne"), std::string::npos);

    ProbeResult lookup = run_probe_without_store({"lookup", address, "unreach.example.invalid"});
    EXPECT_EQ(lookup.status, 1) << lookup.output;
    // Nothing reached the real keyring either.
    EXPECT_EQ(store->lookup(address, "unreach.example.invalid"), std::nullopt);

    // A missing file stays missing.
    ASSERT_TRUE(file_io::remove_tree(path()));
    // Covers the other starting point: a failed write must not leave a new file behind.
    EXPECT_EQ(run_probe_without_store({"write", home.path(), address, "u.example.invalid", "1",
                                       "u", "p"}).status, 1);
    EXPECT_FALSE(file_io::is_regular_file(path()));
}

}  // namespace

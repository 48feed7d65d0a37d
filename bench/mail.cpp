// The plan e-mail: building the message of a full day, one sending to a local
// SMTP server over implicit TLS (handshake and login included), and how soon
// a server that never answers is given up on with the program's own limits.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Main/Files/plan_mail.h"
#include "bench/bench_support.h"
#include "tests/unit/smtp_test_server.h"

namespace {

// One day's input for the message: `lists[m]` is flat, a name followed by its figure as text, so
// 45 lines make 90 entries. `shopping` has one name per line, 225 in all, repeats included.
struct Day {
    DishEmailLists lists;
    std::vector<std::string> shopping;
};

// Five meals of 45 lines each; names repeat across meals, as in a real plan.
Day full_day()
{
    Day day;
    for (int m = 0; m < 5; ++m)
        for (int k = 0; k < 45; ++k) {
            // 11 shares no factor with 120, so the 45 names within one meal all differ, while
            // meals further apart overlap: m = 2, k = 26 gives 360 % 120 = 0, the same name as m =
            // 0, k = 0.
            std::string name = "Produkt spożywczy numer " + std::to_string((m * 37 + k * 11) % 120) + " (świeży)";
            day.lists[m].push_back(name);
            day.lists[m].push_back(std::to_string(50 + k * 5));
            day.shopping.push_back(name);
        }
    return day;
}

// Sending is timed by the wall clock, because time spent waiting for the server does not show in
// the thread's CPU time.
double wall_ms() { return now_ms(CLOCK_MONOTONIC); }

// A temporary folder that lasts as long as the object. In `main` it is declared before the
// servers, so it is destroyed after them, and their logs keep their folder until then.
struct Folder {
    std::string path;
    Folder()
    {
        gchar* dir = g_dir_make_tmp("varnolo-bench-XXXXXX", nullptr);
        path = dir;
        // The string from GLib belongs to the caller; `path` already holds its own copy.
        g_free(dir);
    }
    ~Folder()
    {
        std::error_code error;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::filesystem::remove_all(path, error);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 25;
    const dictionary::Section section = dictionary::take_section(dictionary::display_languages()[0], "save_menu");
    const Day day = full_day();

    std::vector<double> build;
    std::size_t size = 0;
    for (int i = 0; i < runs * 4; ++i) {
        // Copied before the clock starts, so each pass begins with the same list and the copy is
        // not counted.
        std::vector<std::string> shopping = day.shopping;
        const double t0 = now_ms(CLOCK_THREAD_CPUTIME_ID);
        const std::string body = plan_mail_body(section, "na dzień: 2026/3/7", day.lists, shopping);
        const std::string message = build_plan_message(plan_mail_subject(section, "Jan Kowalski"),
                                                       "nadawca@example.com", "klient@example.com", body);
        build.push_back(now_ms(CLOCK_THREAD_CPUTIME_ID) - t0);
        size = message.size();
    }
    std::printf("mail_build_5x45: %.3f ms\n", median(build));
    std::printf("mail_build_5x45_size: %zu bytes\n", size);
    // Puts the build figures out before the network part, which may block or fail.
    std::fflush(stdout);

    Folder folder;
    const auto cert = smtp_test::make_certificate(folder.path, "bench", "localhost", "DNS:localhost,IP:127.0.0.1");
    smtp_test::ServerOptions options;
    options.login = "nadawca@example.com";
    options.password = "haslo-do-poczty";
    options.lifetime_s = 120;
    smtp_test::Server server(cert, folder.path + "/server.log", options);
    // The port is asked of the running server, so the settings can only be put together after it
    // is constructed.
    const nlohmann::ordered_json settings = {{"adress_email", "nadawca@example.com"}, {"smtp", "127.0.0.1"},
                                             {"port_smtp", std::to_string(server.port())},
                                             {"name_user", "Nadawca"}, {"passwd", "haslo-do-poczty"}};
    auto transport = std::make_shared<SmtpsTransport>(SmtpLimits(), cert.cert);

    std::vector<double> send;
    int sent = 0;
    for (int i = 0; i < runs; ++i) {
        std::ostringstream out;
        PlanMail mail(section, "PL: ", out, [&] { return std::optional(settings); }, transport);
        std::vector<std::string> shopping = day.shopping;
        const double t0 = wall_ms();
        const MailNotice notice = mail.clicked_button_email("klient@example.com", "Jan Kowalski",
                                                            std::string("na dzień: 2026/3/7"), day.lists, shopping);
        send.push_back(wall_ms() - t0);
        // A failed sending still adds its time to the median, so the delivered count printed below
        // shows whether that figure stands for real deliveries.
        sent += notice == MailNotice::EmailSent;
    }
    std::printf("mail_send_local_tls: %.2f ms\n", median(send));
    std::printf("mail_send_local_tls_delivered: %d of %d\n", sent, runs);
    std::fflush(stdout);

    // The program's own limits, against a server that accepts and stays silent.
    smtp_test::ServerOptions silent_options = options;
    silent_options.mode = "silent";
    smtp_test::Server silent(cert, folder.path + "/silent.log", silent_options);
    // Only the port differs from the settings above, so the silence of the server is what changes
    // the outcome.
    nlohmann::ordered_json silent_settings = settings;
    silent_settings["port_smtp"] = std::to_string(silent.port());
    auto program_transport = std::make_shared<SmtpsTransport>(SmtpLimits(), cert.cert);
    std::ostringstream out;
    // Declared outside any loop because the failure kind is read from this object after the call;
    // this wait is measured once, not as a median.
    PlanMail mail(section, "PL: ", out, [&] { return std::optional(silent_settings); }, program_transport);
    std::vector<std::string> shopping = day.shopping;
    const double t0 = wall_ms();
    mail.clicked_button_email("klient@example.com", "Jan Kowalski", std::string("na dzień: 2026/3/7"), day.lists,
                              shopping);
    std::printf("mail_silent_server_return: %.0f ms\n", wall_ms() - t0);
    std::printf("mail_connect_limit: %ld ms\n", program_transport->limits().connect_ms);
    std::printf("mail_silent_server_failure: %s\n", to_string(mail.last_transport_failure()));
    return 0;
}

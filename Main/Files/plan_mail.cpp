/*
 * Turns a click on the send button into one plain-text mail, or into a recorded reason why none
 * went out. Settings are read first, then the entry and the settings are checked in a fixed order,
 * and only when these checks pass are the body, subject and message built and given to the
 * transport. The address check also serves the entry on its own, and what it accepts stays in
 * members that outlive a failed sending.
 */
#include "Main/Files/plan_mail.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>

#include "Main/Files/text_format.h"

namespace {

struct MissingKey {
    const char* key;
    const char* line;
};

// The keys whose absence gets a line, in the order the lines are written. A missing name_user or
// passwd is reported but does not stop the sending.
constexpr std::array<MissingKey, 5> missing_key_lines{{
    {"adress_email", "Brak adresu emmail - uzupełnij dane"},
    {"smtp", "Brak danych servera smtp - uzupełnij dane"},
    {"port_smtp", "Brak danych portu smtp - uzupełnij dane"},
    {"name_user", "Brak nazwy użytkownika - uzupełnij dane"},
    {"passwd", "Brak hasła - uzupełnij dane"},
}};

// Yields a setting only when it is a JSON string: a port stored as the number 587 counts as
// missing, while the text "587" is found.
std::optional<std::string> text_of(const nlohmann::ordered_json& settings, const char* key)
{
    if (!settings.is_object())
        return std::nullopt;
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// A decimal whole number with blanks around its digits, as a port.
std::optional<int> read_port(std::string_view text)
{
    std::string digits = trim_white_space(text);
    // from_chars would take a leading minus, so the text must consist of digits first. The empty
    // text needs its own test because all_of holds for it.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // A number too big for int arrives as an error, not as a wrapped value. " 587 " gives 587; "0"
    // and "65536" fall outside the range.
    if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

}  // namespace

PlanMail::PlanMail(dictionary::Section section, std::string prefix, std::ostream& out, ReadMailSettings read_settings,
                   std::shared_ptr<MailTransport> transport)
    : section_(std::move(section)), prefix_(std::move(prefix)), out_(out), read_settings_(std::move(read_settings)),
      transport_(std::move(transport))
{
}

AddressVerdict PlanMail::entry_email_get_text(const std::string& text)
{
    AddressCheck check = check_address(text);
    if (check.verdict == AddressVerdict::Accepted) {
        // Both forms change together, so the recipient of a later sending matches what email()
        // returns.
        email_ = text;
        email_addr_spec_ = std::move(check.addr_spec);
    } else if (check.verdict == AddressVerdict::Refused) {
        out_ << "Invalid e-mail address" << std::endl;
    }
    return check.verdict;
}

MailNotice PlanMail::clicked_button_email(const std::string& entry_text, const std::string& client,
                                          const std::optional<std::string>& date, const DishEmailLists& dish_email,
                                          std::vector<std::string>& shopping_product)
{
    // Cleared first, so that a sending stopped before the transport does not show the transport
    // failure of an earlier one.
    last_transport_failure_ = MailFailure::None;
    auto fail = [this](PlanMailFailure why) {
        last_failure_ = why;
        return MailNotice::None;
    };

    // An empty reader counts as having no settings. Without settings the entry is not checked and
    // email() stays as it was.
    dict_data_smtp_ = read_settings_ ? read_settings_() : std::nullopt;
    if (!dict_data_smtp_) {
        last_failure_ = PlanMailFailure::NoMailSettings;
        return MailNotice::NoMailSettings;
    }
    const nlohmann::ordered_json& settings = *dict_data_smtp_;

    // Only the entry's own text is the recipient: the address accepted before may have
    // been typed for another client's plan.
    const bool entry_accepted = entry_email_get_text(entry_text) == AddressVerdict::Accepted;

    for (const auto& [key, line] : missing_key_lines)
        if (!text_of(settings, key))
            out_ << prefix_ << line << std::endl;
    const std::optional<std::string> sender = text_of(settings, "adress_email");
    const std::optional<std::string> server = text_of(settings, "smtp");
    const std::optional<std::string> port_text = text_of(settings, "port_smtp");

    // The first failing check is the one recorded: with both the date and the recipient missing,
    // last_failure() gives NoDate.
    if (!date)
        return fail(PlanMailFailure::NoDate);
    if (!sender)
        return fail(PlanMailFailure::MissingSender);
    if (!server)
        return fail(PlanMailFailure::MissingServer);
    if (!port_text)
        return fail(PlanMailFailure::MissingPort);
    const std::optional<int> port = read_port(*port_text);
    if (!port)
        return fail(PlanMailFailure::BadPort);
    if (!entry_accepted)
        return fail(PlanMailFailure::NoRecipient);
    // The sender passes the same check as the recipient, with its diagnostic.
    AddressCheck from = check_address(*sender);
    if (from.verdict != AddressVerdict::Accepted) {
        if (from.verdict == AddressVerdict::Refused)
            out_ << "Invalid e-mail address" << std::endl;
        return fail(PlanMailFailure::BadSender);
    }

    // This call already sorts shopping_product and drops its duplicates, so the caller's list
    // stays changed even if the transport then fails.
    const std::string body = plan_mail_body(section_, *date, dish_email, shopping_product);
    const std::string subject = plan_mail_subject(section_, client);

    OutgoingMail mail;
    mail.host = *server;
    mail.port = *port;
    mail.user = *sender;
    mail.password = text_of(settings, "passwd");
    mail.sender = from.addr_spec;
    mail.recipient = email_addr_spec_;
    mail.message = build_plan_message(subject, mail.sender, mail.recipient, body);

    last_transport_failure_ = transport_ ? transport_->send(mail) : MailFailure::Other;
    if (last_transport_failure_ != MailFailure::None)
        return fail(PlanMailFailure::Transport);

    last_failure_ = PlanMailFailure::None;
    out_ << "send email" << std::endl;
    return MailNotice::EmailSent;
}

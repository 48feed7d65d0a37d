#pragma once
// The sending of the plan e-mail of the two calendar windows, without any
// display: the address check of the entry, the mail settings with their
// diagnostic lines, the message (plan_message.h) and its transport. The
// windows own a PlanMail, hand it their entry's text and their lists, and
// only grey themselves and show the notice that the sending asks for.

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Main/ExternalFile/smtp_transport.h"
#include "Main/Files/dictionary.h"
#include "Main/Files/mail_address.h"
#include "Main/Files/plan_message.h"

// What the window must do once clicked_button_email has returned.
enum class MailNotice {
    None,            // nothing (sent nothing, or failed: the window stays usable)
    NoMailSettings,  // grey itself, show win_Message_NoneSmpt, ungrey
    EmailSent,       // grey itself, show win_Message_SendOk, ungrey
};

// Why the last sending ended without a message sent (None after a sending
// that went through, or before any sending).
enum class PlanMailFailure {
    None,
    NoMailSettings,
    NoDate,             // the open window before any day was shown
    MissingSender,      // adress_email
    MissingServer,      // smtp
    MissingPort,        // port_smtp
    BadPort,            // port_smtp is not a whole number from 1 to 65535
    BadSender,          // adress_email fails the address check
    NoRecipient,        // the entry's text fails the address check
    Transport,          // see last_transport_failure()
};

class PlanMail {
public:
    // The mail settings (adress_email, smtp, port_smtp, name_user and passwd,
    // all texts), or none when there are none. Read afresh at every sending.
    using ReadMailSettings = std::function<std::optional<nlohmann::ordered_json>()>;

    // section: the window's language section (open_menu or save_menu).
    // prefix: the start of the diagnostic lines, "PL " (open window) or
    // "PL: " (save window). out: standard output. transport: Platform::mail.
    PlanMail(dictionary::Section section, std::string prefix, std::ostream& out, ReadMailSettings read_settings,
             std::shared_ptr<MailTransport> transport);

    // The address check of the entry's text (Enter in the entry): an accepted
    // text becomes email(); a refused one leaves it and, unless refused
    // silently, writes "Invalid e-mail address". Returns the verdict.
    AddressVerdict entry_email_get_text(const std::string& text);

    // The send button: reads the mail settings, checks the entry's text (a
    // refused one sends nothing), writes the diagnostic line of each missing
    // key, builds the body (which replaces shopping_product with the shopping
    // list; a sending that ends before the body leaves it as it was), the
    // subject and the message, and sends it; on success writes "send email".
    // date: the window's date text, none while it has none. client: the
    // window's client at the moment of sending.
    MailNotice clicked_button_email(const std::string& entry_text, const std::string& client,
                                    const std::optional<std::string>& date, const DishEmailLists& dish_email,
                                    std::vector<std::string>& shopping_product);

    // The last text accepted by the address check, as typed; none until one is.
    const std::optional<std::string>& email() const { return email_; }
    // The mail settings read at the start of the last sending.
    const std::optional<nlohmann::ordered_json>& dict_data_smtp() const { return dict_data_smtp_; }
    PlanMailFailure last_failure() const { return last_failure_; }
    MailFailure last_transport_failure() const { return last_transport_failure_; }

private:
    dictionary::Section section_;
    std::string prefix_;
    std::ostream& out_;
    ReadMailSettings read_settings_;
    std::shared_ptr<MailTransport> transport_;

    std::optional<std::string> email_;
    std::string email_addr_spec_;  // the bare form of email_
    std::optional<nlohmann::ordered_json> dict_data_smtp_;
    PlanMailFailure last_failure_ = PlanMailFailure::None;
    MailFailure last_transport_failure_ = MailFailure::None;
};

#pragma once
// The plan e-mail of the two calendar windows, without any display: the
// address check, the body with its shopping list, the subject, the message
// and the whole sending. The windows own a PlanMail, hand it their entry's
// text and their lists, and only grey themselves and show the notice that
// the sending asks for.

#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Main/ExternalFile/smtp_transport.h"
#include "Main/Files/dictionary.h"

// ---- Address check ----

enum class AddressVerdict {
    Accepted,
    Refused,          // the caller writes "Invalid e-mail address"
    RefusedSilently,  // no local part at all, or an empty domain or domain label
};

struct AddressCheck {
    AddressVerdict verdict = AddressVerdict::RefusedSilently;
    // Accepted only: the bare addr-spec, without the blanks and comments
    // around it (and with folded line breaks taken out), its domain in its
    // ASCII form; what the envelope and the headers carry. It is printable
    // ASCII, never a control character.
    std::string addr_spec;
};

// Parses the whole text as one RFC 5322 addr-spec with blanks and comments
// around it allowed; the local part must be ASCII, the domain need not hold
// a dot. A domain name may be international: it is accepted when it converts
// (IDNA) to a host name of ASCII letters, digits, hyphens and dots, and that
// form is the address's. A domain literal must be ASCII. No display name, no
// angle brackets, no obsolete syntax.
AddressCheck check_address(std::string_view text);

// ---- Texts of the message ----

// The e-mail list of one meal: product name, mass text, product name, mass
// text ..., as the day view gathers it.
using MealEmailList = std::vector<std::string>;
using DishEmailLists = std::array<MealEmailList, 5>;

// The body: the date piece, one piece per meal with products, the shopping
// piece. Replaces shopping_product with its distinct names sorted by code
// point, which is the list the body shows.
std::string plan_mail_body(const dictionary::Section& section, std::string_view date,
                           const DishEmailLists& dish_email, std::vector<std::string>& shopping_product);

// "<Jadłospis dla> <client> <przygotowany przez> Varnolo", with every control
// character of the client's name turned into a blank, so that a name can
// never end the header.
std::string plan_mail_subject(const dictionary::Section& section, std::string_view client);

// The whole message as it goes on the wire (CRLF line ends): headers Subject,
// From and To and the MIME headers of its one text/plain UTF-8 part; the body
// in 7bit, quoted-printable or base64, whichever fits it. The subject stands
// as it is when it is plain ASCII words that fold within 78 characters a line,
// otherwise as RFC 2047 encoded words that hold all of it, so that every
// reader decodes exactly the subject. The addresses are addr-specs from
// check_address, written as they are.
std::string build_plan_message(const std::string& subject, const std::string& from, const std::string& to,
                               const std::string& body);

// ---- The sending ----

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
    NoRecipient,        // no address accepted yet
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

    // The send button: reads the mail settings, checks the entry's text, writes
    // the diagnostic line of each missing key, builds the body (which replaces
    // shopping_product with the shopping list; a sending that ends before the
    // body leaves it as it was), the subject and the message, and sends it; on
    // success writes "send email". date: the window's date text, none while it
    // has none. client: the window's client at the moment of sending.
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

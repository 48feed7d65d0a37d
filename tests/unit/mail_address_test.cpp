// The address check: which texts are one address, their bare ASCII form, and
// what the window's check makes of each.

#include "Main/Files/mail_address.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/unit/plan_mail_examples.h"

namespace {

using namespace mail_examples;

struct AddressCase {
    std::string text;
    AddressVerdict verdict;
    std::string bare;  // accepted only
};

TEST(AddressCheck, Table)
{
    using V = AddressVerdict;
    // The length limits count octets of the form that goes on the wire.
    const std::string local_64(64, 'a');
    // 63 + 1 + 63 + 1 + 61 = 189 octets; with the local part and "@", 254.
    const std::string domain_189 = std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(61, 'd');
    std::string full_width_61_d;  // "ｄ" is 3 octets in UTF-8 and maps to "d"
    for (int k = 0; k < 61; ++k)
        full_width_61_d += "ｄ";
    const std::vector<AddressCase> cases = {
        {"jan@example.com", V::Accepted, "jan@example.com"},
        {"  jan@example.com\t", V::Accepted, "jan@example.com"},
        {"(biuro) jan@example.com (Jan (K.))", V::Accepted, "jan@example.com"},
        {"jan@example.com\r\n (folded)", V::Accepted, "jan@example.com"},
        {"jan.kowalski+plan@poczta.example.pl", V::Accepted, "jan.kowalski+plan@poczta.example.pl"},
        {"jan@localhost", V::Accepted, "jan@localhost"},
        {"\"jan kowalski\"@example.com", V::Accepted, "\"jan kowalski\"@example.com"},
        // An international domain name in its one ASCII form (punycode of
        // "żółw" is "w-uga1v8h", of "bücher" "bcher-kva"), mapped to small
        // letters, ideographic full stops read as dots.
        {"jan@żółw.example", V::Accepted, "jan@xn--w-uga1v8h.example"},
        {"jan@Bücher.Example", V::Accepted, "jan@xn--bcher-kva.example"},
        {"jan@xn--bcher-kva.example", V::Accepted, "jan@xn--bcher-kva.example"},
        {"jan@żółw。example", V::Accepted, "jan@xn--w-uga1v8h.example"},
        {"jan@[127.0.0.1]", V::Accepted, "jan@[127.0.0.1]"},
        {"jan @ example.com", V::Accepted, "jan@example.com"},
        // At the limits: 64 octets in the local part (76 in all), 64 with a
        // quoted local part's quotes, 254 in all.
        {local_64 + "@example.com", V::Accepted, local_64 + "@example.com"},
        {"\"" + std::string(62, 'a') + "\"@example.com", V::Accepted, "\"" + std::string(62, 'a') + "\"@example.com"},
        // A quoted pair goes on the wire as typed, its backslash an octet: a
        // quote, 30 letters, the pair \", 30 letters, a quote: 1 + 30 + 2 + 30 + 1 = 64.
        {"\"" + std::string(30, 'a') + "\\\"" + std::string(30, 'b') + "\"@example.com", V::Accepted,
         "\"" + std::string(30, 'a') + "\\\"" + std::string(30, 'b') + "\"@example.com"},
        {local_64 + "@" + domain_189, V::Accepted, local_64 + "@" + domain_189},
        // What the limits do not count: the comment and blanks around the
        // address (271 octets typed), and the typed form of a domain: 376
        // octets typed, the 254 of the bare address on the wire.
        {" (" + std::string(13, 'x') + ") " + local_64 + "@" + domain_189, V::Accepted, local_64 + "@" + domain_189},
        {local_64 + "@" + std::string(63, 'b') + "." + std::string(63, 'c') + "." + full_width_61_d, V::Accepted,
         local_64 + "@" + domain_189},
        // "ł" (2 octets) travels as "xn--tfa" (7): 249 octets typed, 64 + 1 +
        // 7 + 1 + 63 + 1 + 63 + 1 + 53 = 254 on the wire.
        {local_64 + "@ł." + std::string(63, 'c') + "." + std::string(63, 'd') + "." + std::string(53, 'e'),
         V::Accepted, local_64 + "@xn--tfa." + std::string(63, 'c') + "." + std::string(63, 'd') + "." + std::string(53, 'e')},

        {"Jan Kowalski <jan@example.com>", V::Refused, ""},
        {"Wpisz adres e-mail i wyślij jadłospis", V::Refused, ""},
        {"jan", V::Refused, ""},
        {"jan@example.com x", V::Refused, ""},
        {"jan@example.com>", V::Refused, ""},
        {"jan@exa mple.com", V::Refused, ""},
        {"żaneta@example.com", V::Refused, ""},
        {"jan..k@example.com", V::Refused, ""},
        {"jan.@example.com", V::Refused, ""},
        {"jan@example.com (unclosed", V::Refused, ""},
        {"\"jan@example.com", V::Refused, ""},
        {"jan@example.com\nBcc: x@example.com", V::Refused, ""},
        {"jan@example.com\r\nBcc: x@example.com", V::Refused, ""},
        {"\"jan\tk\"@example.com", V::Refused, ""},
        {"jan@exam\xc2\x85ple.com", V::Refused, ""},
        {"jan@example.\xff", V::Refused, ""},
        {"jan@[1.2.3.4", V::Refused, ""},
        // Domains with no host-name form: mapped to punctuation, a label that
        // is not letters, digits and hyphens, an xn-- label that does not
        // decode, an empty or overlong label after mapping, a literal that
        // is not ASCII.
        {"x@b，evil＠c.com", V::Refused, ""},
        {"a@⒬", V::Refused, ""},
        {"jan@exa_mple.com", V::Refused, ""},
        {"jan@-example.com", V::Refused, ""},
        {"x@xn--a.org", V::Refused, ""},
        {"x@xn--ss-.de", V::Refused, ""},
        {"jan@example。", V::Refused, ""},
        {"jan@" + std::string(64, 'a') + ".com", V::Refused, ""},
        {"jan@[ł]", V::Refused, ""},
        // Past the limits: 65 octets in the local part, with or without
        // quotes, or 1,000; 64 + 1 + 63 + 1 + 63 + 1 + 62 = 255 in all; 255 on
        // the wire from 250 octets typed.
        {std::string(65, 'a') + "@example.com", V::Refused, ""},
        {"\"" + std::string(63, 'a') + "\"@example.com", V::Refused, ""},
        // With 31 letters after the quoted pair: 1 + 30 + 2 + 31 + 1 = 65.
        {"\"" + std::string(30, 'a') + "\\\"" + std::string(31, 'b') + "\"@example.com", V::Refused, ""},
        {std::string(1000, 'a') + "@example.com", V::Refused, ""},
        {local_64 + "@" + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(62, 'd'),
         V::Refused, ""},
        {local_64 + "@ł." + std::string(63, 'c') + "." + std::string(63, 'd') + "." + std::string(54, 'e'),
         V::Refused, ""},

        {"", V::RefusedSilently, ""},
        {"   ", V::RefusedSilently, ""},
        {"@example.com", V::RefusedSilently, ""},
        {" @example.com", V::RefusedSilently, ""},
        {"<jan@example.com>", V::RefusedSilently, ""},
        {"jan@", V::RefusedSilently, ""},
        {"jan@  ", V::RefusedSilently, ""},
        {"jan@.example.com", V::RefusedSilently, ""},
        {"jan@example.com.", V::RefusedSilently, ""},
        {"jan@example..com", V::RefusedSilently, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: [" + c.text + "]");
        const AddressCheck check = check_address(c.text);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.addr_spec, c.bare);

        // The window's check: email takes the text as typed; the line only for a refusal that has one.
        std::ostringstream out;
        PlanMail mail(polish("open_menu"), "PL ", out, nullptr, nullptr);
        mail.entry_email_get_text(c.text);
        EXPECT_EQ(mail.email(), c.verdict == V::Accepted ? std::optional<std::string>(c.text) : std::nullopt);
        EXPECT_EQ(out.str(), c.verdict == V::Refused ? "Invalid e-mail address\n" : "");
    }
}

}  // namespace

#pragma once
// The address check of the plan e-mail: whether a text is one e-mail address,
// and the bare form of it that the envelope and the headers carry, its domain
// in ASCII (IDNA). No display, no output.

#include <string>
#include <string_view>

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
// angle brackets, no obsolete syntax. An address is refused when its bare
// addr-spec, the form that goes on the wire, holds over 64 octets in its
// local part (a quoted one with its quotes) or over 254 in all.
AddressCheck check_address(std::string_view text);

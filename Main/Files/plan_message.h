#pragma once
// The texts of the plan e-mail and its wire form: the body with its shopping
// list, the subject, and the whole message. No display, no sending.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Main/Files/dictionary.h"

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
// as subject_header writes it. The addresses are addr-specs from
// check_address, written as they are.
std::string build_plan_message(const std::string& subject, const std::string& from, const std::string& to,
                               const std::string& body);

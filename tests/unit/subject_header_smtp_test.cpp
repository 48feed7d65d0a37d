// The Subject header as two readers decode it from what a real SMTP server
// received: Python's e-mail package in the test server, and GMime's parser.

#include <gtest/gtest.h>

#include "tests/unit/plan_mail_smtp.h"
#include "tests/unit/mail_reader.h"

namespace {

using namespace plan_mail_smtp;
using mail_examples::worked_body;

// The header block of a raw message, one string per line, without CRLF.
std::vector<std::string> header_lines(const std::string& raw)
{
    // Folded lines stay separate and keep their leading blank, because the caller measures
    // physical lines, not whole headers.
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = raw.find("\r\n", at);
        if (end == std::string::npos || end == at)
            return lines;
        lines.push_back(raw.substr(at, end - at));
        at = end + 2;
    }
}

// The std::string constructor repeats a single char, which is not enough for "€" or "🍎" with their
// several bytes.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text;
    return out;
}

// Sends every client name in two languages through one server, then checks the same received
// message with both parsers and by its raw form.
TEST_F(PlanMailSmtp, EveryReaderDecodesExactlyTheSubject)
{
    struct Case {
        const char* what;
        std::string client;
        std::string shown;  // the client as the subject shows it; empty: the name itself
    };
    // The rows aim at places where encoding or folding can go wrong. Names that look like encoded
    // words must come back as typed, not decoded. Sixteen euro signs are 48 bytes, hence 64
    // characters of base64; with the 12 of "=?UTF-8?B?" and "?=" that makes 76, one over the limit
    // of 75. The 1200 letters offer no blank to fold at.
    const std::vector<Case> cases = {
        {"plain words", "Jan Kowalski", ""},
        {"the default client", "Varnolo", ""},
        {"an encoded-word start, twenty blanks, non-ASCII", "=?x?q? ł" + std::string(20, ' ') + "ł", ""},
        {"a whole encoded word", "=?UTF-8?B?SGk=?=", ""},
        {"an encoded word of a line break", "=?UTF-8?Q?Jan=0D=0ABcc:_x@y?=", ""},
        {"an encoded-word start inside a word", "Ala=?Kot", ""},
        {"sixteen euro signs", repeated("€", 16), ""},
        {"characters of four bytes", repeated("🍎", 30) + " Ala", ""},
        {"Cyrillic", "Олена Шевченко", ""},
        {"a long name without blanks", repeated("x", 1200), ""},
        {"a long name of ASCII words", repeated("Anna Maria ", 40) + "Nowak", ""},
        {"a long name of Polish words", repeated("Łucja Żółć ", 60) + "Ęą", ""},
        {"blanks at both ends and doubled", "  Ala  Ola ", ""},
        {"question marks, underscores and equals signs", "_?= a_b ?=?", ""},
        {"control characters are blanked", "Jan\r\nBcc: x@example.com\t\x7f\xc2\x85.\xe2\x80\xa8|",
         "Jan  Bcc: x@example.com   . |"},
    };
    // The server has to run before the loops, which take its port from server_.
    start();
    for (const char* language : {"Polish", "English (UK)"}) {
        // The std::string makes this a comparison of contents; two const char* would compare
        // addresses.
        const std::string before = language == std::string("Polish") ? "Jadłospis dla " : "Meal plan for ";
        const std::string after = language == std::string("Polish") ? " przygotowany przez Varnolo" : " prepared by Varnolo";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            const std::string expected = before + (c.shown.empty() ? c.client : c.shown) + after;
            const Result r = send(settings(server_->port()), trusting(good_), "klient@example.com", c.client,
                                  open_menu(language));
            // This must stop the test: after a failed send, back() below could return the record
            // of the message before.
            ASSERT_EQ(r.notice, MailNotice::EmailSent) << to_string(last_failure_);
            // Records come in the order they were logged, so the last one belongs to the message
            // just sent.
            const nlohmann::json m = server_->records("data").back();

            // Python's e-mail package, default policy.
            EXPECT_EQ(m["subject"], expected);
            EXPECT_EQ(m["defects"], nlohmann::json::array());
            EXPECT_EQ(m["header_names"], message_header_names);
            EXPECT_EQ(m["to"], "klient@example.com");
            EXPECT_EQ(m["rcpt_tos"], nlohmann::json::array({"klient@example.com"}));
            // worked_body is the Polish text, so the English round has nothing to compare it with
            // here.
            if (language == std::string("Polish"))
                EXPECT_EQ(without_cr(m["body"]), worked_body);

            // GMime's parser.
            const std::string raw = m["raw"];
            const mail_reader::ReadMessage g = mail_reader::read(raw);
            EXPECT_EQ(g.subject, expected) << raw.substr(0, raw.find("\r\n\r\n"));
            EXPECT_EQ(g.header_names, message_header_names);
            EXPECT_EQ(g.to, std::vector<std::string>{"klient@example.com"});
            EXPECT_EQ(g.body, without_cr(m["body"]));

            // The form readers rely on: short lines, folds that begin with a
            // blank, encoded words of at most 75 characters, "=?" only in them.
            for (const std::string& line : header_lines(raw)) {
                // The size leaves out the CRLF, which header_lines has cut off.
                EXPECT_LE(line.size(), 78u) << line;
                std::istringstream words(line);
                std::string word;
                while (words >> word) {
                    if (word.rfind("=?", 0) == 0) {
                        EXPECT_LE(word.size(), 75u) << word;
                        EXPECT_TRUE(word.rfind("=?UTF-8?Q?", 0) == 0 || word.rfind("=?UTF-8?B?", 0) == 0) << word;
                        // The search starts at 10, just behind the prefix, because in Q encoding
                        // the text may begin with "=" and form a "?=" with the prefix's last
                        // character. The first "?=" found must end the word, so nothing is glued
                        // to it.
                        EXPECT_EQ(word.find("?=", 10), word.size() - 2) << word;
                    } else {
                        // A name such as "Ala=?Kot" therefore has to travel encoded, although it
                        // is plain ASCII.
                        EXPECT_EQ(word.find("=?"), std::string::npos) << word;
                    }
                }
            }
        }
    }
}

}  // namespace

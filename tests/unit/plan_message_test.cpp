// The texts of the plan e-mail: body, subject, and the wire form of the
// message as a reader reads it back.

#include "Main/Files/plan_message.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/unit/mail_reader.h"
#include "tests/unit/plan_mail_examples.h"

namespace {

using namespace mail_examples;

// The call changes its last argument as well as returning the text: the second "A" is gone from
// the shopping list afterwards.
TEST(PlanMailBody, WorkedExampleByteForByteInBothWindows)
{
    for (const char* section : {"open_menu", "save_menu"}) {
        SCOPED_TRACE(section);
        // The list is built anew for each section, since the call removes its duplicate; a shared
        // one would reach the second section already reduced.
        std::vector<std::string> shopping = {"A", "B", "C", "A"};
        EXPECT_EQ(plan_mail_body(polish(section), worked_date, worked_lists(), shopping), worked_body);
        EXPECT_EQ(shopping, (std::vector<std::string>{"A", "B", "C"}));
    }
}

TEST(PlanMailBody, EdgeCases)
{
    const auto& s = polish("save_menu");
    {
        SCOPED_TRACE("a day without products: the date piece and an empty shopping list");
        std::vector<std::string> shopping;
        // With no meals and nothing to buy, both date lines and the blank lines around them still
        // stand.
        EXPECT_EQ(plan_mail_body(s, worked_date, {}, shopping),
                  "Jadłospis na dzień: 2026/3/7\n\n\n\n\nProdukty potrzebne do jadłospisu na dzień: 2026/3/7\n\n\n");
    }
    {
        SCOPED_TRACE("meals 1 to 3 with their words, a b.d mass, code-point order of the shopping list");
        DishEmailLists lists;
        // A list alternates name and mass, so two entries make one product line. The index picks
        // the meal title: 1 gives "Śniadanie 2", 2 "Obiad", 3 "Podwieczorek". List 0 stays empty,
        // and the expected text has no title for it.
        lists[1] = {"żurek", "b.d"};
        lists[2] = {"Zupa", "250", "arbuz", "80"};
        lists[3] = {"Ćwikła", "30", "Banan", "120"};
        // Code-point order puts capitals before small letters and accented letters after both: B
        // (U+0042), Z (U+005A), a (U+0061), Ć (U+0106), ż (U+017C). A Polish dictionary order
        // would differ.
        std::vector<std::string> shopping = {"żurek", "Zupa", "arbuz", "Ćwikła", "Banan"};
        EXPECT_EQ(plan_mail_body(s, worked_date, lists, shopping), join_lines({
            "Jadłospis na dzień: 2026/3/7", "", "",
            "Śniadanie 2", "",
            "żurek - b.d - Gram", "",
            "Obiad", "",
            "Zupa - 250 - Gram",
            "arbuz - 80 - Gram", "",
            "Podwieczorek", "",
            "Ćwikła - 30 - Gram",
            "Banan - 120 - Gram", "", "", "",
            "Produkty potrzebne do jadłospisu na dzień: 2026/3/7", "",
            "Banan", "Zupa", "arbuz", "Ćwikła", "żurek",
        }));
        EXPECT_EQ(shopping, (std::vector<std::string>{"Banan", "Zupa", "arbuz", "Ćwikła", "żurek"}));
    }
}

TEST(PlanMailSubject, ClientBetweenTheWordsAndNoLineBreakReachesIt)
{
    EXPECT_EQ(plan_mail_subject(polish("open_menu"), "Varnolo"), "Jadłospis dla Varnolo przygotowany przez Varnolo");
    EXPECT_EQ(plan_mail_subject(polish("save_menu"), "Ala"), "Jadłospis dla Ala przygotowany przez Varnolo");
    // Each control character becomes one blank. CR and LF give two; tab, DEL and U+0085 give
    // three, though U+0085 takes two bytes in UTF-8. Without this a client name could begin a
    // header line of its own.
    EXPECT_EQ(plan_mail_subject(polish("save_menu"), "Jan\r\nBcc: x@example.com\t\x7f\xc2\x85."),
              "Jadłospis dla Jan  Bcc: x@example.com   . przygotowany przez Varnolo");
}

// The message as it goes on the wire.
std::vector<std::string> header_names(const std::string& message)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = message.find("\r\n", at);
        // An empty line, where the next CRLF stands right at the start, ends the header block, so
        // the body is not scanned.
        if (end == std::string::npos || end == at)
            break;
        // A line that begins with a blank continues the folded header before it and has no name of
        // its own.
        if (message[at] != ' ' && message[at] != '\t')
            names.push_back(message.substr(at, message.find(':', at) - at));
        at = end + 2;
    }
    return names;
}

TEST(PlanMessage, WireFormOfEachKindOfBodyAndWhatAReaderReadsFromIt)
{
    // An empty encoding means that no Content-Transfer-Encoding header is expected at all.
    struct Case {
        std::string subject, body, encoding;
        std::string read_body;  // empty: the body itself
    };
    // The four rows cover a plain ASCII body with a line that starts with a dot, stray carriage
    // returns, mostly Latin text with some accents, and mostly Cyrillic text. In the second row CR
    // and CRLF each count as one line end, so the reader gets "A\nB\n.\nC\n".
    const std::vector<Case> cases = {
        {"Plan for Ala prepared by Varnolo", "Plan for: 2026/3/7\n\n\nBreakfast\n\n.A - 100 - Gram\n", "", ""},
        {"Lone carriage returns", "A\rB\r\n.\r\nC\r", "", "A\nB\n.\nC\n"},
        {"Jadłospis dla Żaneta przygotowany przez Varnolo", worked_body + "Źdźbło żółci\n", "quoted-printable", ""},
        {"Меню для Олена підготовлено Varnolo", "Меню на день: 2026/3/7\n\n\nСніданок\n\nБорщ - 100 - Грам\n", "base64",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        const std::string wire = build_plan_message(c.subject, "nadawca@example.com", "klient@example.com", c.body);
        // CRLF line ends only, 7-bit only.
        for (std::size_t k = 0; k < wire.size(); ++k) {
            // The cast matters where char is signed: a byte such as 0xC5 would be negative there
            // and pass as less than 0x80. A failed ASSERT leaves the whole test, so later rows do
            // not run.
            ASSERT_LT(static_cast<unsigned char>(wire[k]), 0x80) << "at " << k;
            if (wire[k] == '\n')
                ASSERT_TRUE(k > 0 && wire[k - 1] == '\r') << "bare line feed at " << k;
            if (wire[k] == '\r')
                ASSERT_TRUE(k + 1 < wire.size() && wire[k + 1] == '\n') << "bare carriage return at " << k;
        }
        std::vector<std::string> expected = {"Subject", "From", "To", "MIME-Version", "Content-Type"};
        if (!c.encoding.empty())
            expected.push_back("Content-Transfer-Encoding");
        EXPECT_EQ(header_names(wire), expected);
        // The CRLF in front ties the match to the start of a line; it can be asked for because
        // Subject, not From, is the first header.
        EXPECT_NE(wire.find("\r\nFrom: nadawca@example.com\r\n"), std::string::npos);
        EXPECT_NE(wire.find("\r\nTo: klient@example.com\r\n"), std::string::npos);
        EXPECT_NE(wire.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
        if (!c.encoding.empty())
            EXPECT_NE(wire.find("Content-Transfer-Encoding: " + c.encoding + "\r\n"), std::string::npos);
        const bool ascii_subject = std::all_of(c.subject.begin(), c.subject.end(), [](char ch) { return (unsigned char)ch < 0x80; });
        // Both directions are checked: an ASCII subject stands verbatim at the very start of the
        // message, and any other subject must not.
        EXPECT_EQ(wire.find("Subject: " + c.subject + "\r\n") == 0, ascii_subject);
        EXPECT_EQ(wire.find("=?UTF-8?") != std::string::npos, !ascii_subject);

        // A reader gets back the texts that went in.
        const mail_reader::ReadMessage read = mail_reader::read(wire);
        // The parser must find the same headers in the same order as the plain scan by
        // header_names.
        EXPECT_EQ(read.header_names, expected);
        EXPECT_EQ(read.subject, c.subject);
        EXPECT_EQ(read.from, std::vector<std::string>{"nadawca@example.com"});
        EXPECT_EQ(read.to, std::vector<std::string>{"klient@example.com"});
        EXPECT_EQ(read.content_type, "text/plain");
        EXPECT_EQ(read.charset, "utf-8");
        EXPECT_EQ(read.body, c.read_body.empty() ? c.body : c.read_body);
    }
}

}  // namespace

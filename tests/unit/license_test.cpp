#include "Main/Widget/win_License.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(License, NineCodesWithUkAndUsEnglishSharingOneText)
{
    std::set<std::string> codes;
    for (const auto& [code, text] : licenses())
        codes.insert(code);
    const std::set<std::string> expected = {"pl",    "en_US", "en_UK", "de_DE", "it_IT",
                                            "fr_FR", "es_ES", "pt_BR", "uk_UA"};
    EXPECT_EQ(codes, expected);
    ASSERT_TRUE(licenses().count("en_UK") && licenses().count("en_US"));
    EXPECT_EQ(licenses().at("en_UK"), licenses().at("en_US"));
}

// The about dialog shows the text as plain text: markup or a link would show
// literally, and invalid UTF-8 would not show at all.
TEST(License, EveryTextIsDistinctPlainValidUtf8)
{
    std::set<std::string> distinct;
    for (const auto& [code, text] : licenses()) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr));
        EXPECT_EQ(text.find('<'), std::string::npos);
        EXPECT_EQ(text.find("http"), std::string::npos);
        if (code != "en_UK") {
            EXPECT_TRUE(distinct.insert(text).second) << "text repeats another language's";
        }
    }
    EXPECT_EQ(distinct.size(), 8u);
}

}  // namespace

// Every picture that the code names is shipped beside it, as a PNG file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "Main/ExternalFile/file_io.h"
#include "Main/Files/dictionary.h"

namespace {

namespace fs = std::filesystem;

std::string source_dir() { return VARNOLO_SOURCE_DIR; }

bool is_png(const std::string& path)
{
    auto data = file_io::read_file(path);
    return data && data->size() > 8 && data->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

TEST(Pictures, EveryNamedPictureIsAPng)
{
    const fs::path top = source_dir();
    std::set<std::string> named;
    // Paths written out in the code: under the program's folder, or under
    // Main/Widget/ for the secondary windows.
    const std::regex literal(R"re("((?:Main/|Icons/|Graphics/)[^"]*\.png)")re");
    std::vector<fs::path> sources;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(top / "Main", error))
        sources.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(top, error))
        if (entry.path().filename().string().starts_with("varnolo"))
            sources.push_back(entry.path());
    for (const auto& source : sources) {
        if (source.extension() != ".cpp" && source.extension() != ".h")
            continue;
        std::string text = file_io::read_file(source.string()).value_or("");
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            std::string path = (*it)[1];
            named.insert(path.starts_with("Main/") ? path : "Main/Widget/" + path);
        }
    }
    // Paths the code builds from codes.
    for (const auto& language : dictionary::display_languages())
        named.insert("Main/Widget/Icons/flags/" + std::string(language.flag_code) + ".png");
    for (int i = 0; i < 8; ++i)
        named.insert("Main/Widget/Graphics/girls/dish_" + std::to_string(i) + ".png");

    EXPECT_GE(named.size(), 9u + 8u + 7u + 1u);
    for (const auto& path : named)
        EXPECT_TRUE(is_png((top / path).string())) << path;
}

}  // namespace

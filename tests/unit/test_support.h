#pragma once
// Small helpers shared by the tests.

#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <clocale>
#include <filesystem>
#include <string>

// A fresh folder that is removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder()
    {
        gchar* dir = g_dir_make_tmp("varnolo-test-XXXXXX", nullptr);
        path_ = dir;
        g_free(dir);
    }
    ~TempFolder() { remove_tree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Links are removed, never followed.
    static void remove_tree(const std::string& path)
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }

private:
    std::string path_;
};

// Number handling runs under a decimal-comma locale, as GTK sets it in the program. Without
// that locale the test fails: in "C" it could not tell a decimal comma from a point.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        old_ = old ? old : "C";
        ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr)
            << "locale pl_PL.UTF-8 is missing: run the tests through tools/test, which makes it";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",")
            << "pl_PL.UTF-8 does not write a decimal comma here";
    }
    void TearDown() override { std::setlocale(LC_ALL, old_.c_str()); }

private:
    std::string old_;
};

#pragma once
// Small helpers shared by the tests.

#include <glib.h>
#include <glib/gstdio.h>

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

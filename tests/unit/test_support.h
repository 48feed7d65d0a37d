#pragma once
// Small helpers shared by the tests.

#include <glib.h>
#include <glib/gstdio.h>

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

    static void remove_tree(const std::string& path)
    {
        if (GDir* dir = g_dir_open(path.c_str(), 0, nullptr)) {
            while (const gchar* name = g_dir_read_name(dir))
                remove_tree(path + "/" + name);
            g_dir_close(dir);
            g_rmdir(path.c_str());
        } else {
            g_remove(path.c_str());
        }
    }

private:
    std::string path_;
};

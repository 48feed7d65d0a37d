/*
 * Wraps GLib and std::filesystem calls so that failure comes back as an empty optional or false,
 * without a reason. The functions share no state.
 */
#include "Main/ExternalFile/file_io.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <filesystem>

namespace file_io {

std::optional<std::string> read_file(const std::string& path)
{
    gchar* data = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &data, &length, nullptr))
        return std::nullopt;
    // Built from the length, so zero bytes inside the file are kept.
    std::string contents(data, length);
    g_free(data);
    return contents;
}

bool write_file_atomically(const std::string& path, const std::string& contents)
{
    return g_file_set_contents(path.c_str(), contents.data(), static_cast<gssize>(contents.size()),
                               nullptr);
}

bool make_folders(const std::string& path, int mode)
{
    // A folder that already exists counts as success and keeps its mode; the mode applies to
    // folders created here.
    return g_mkdir_with_parents(path.c_str(), mode) == 0 &&
           g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

bool is_regular_file(const std::string& path)
{
    return g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR);
}

bool is_folder(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

bool remove_tree(const std::string& path)
{
    // With an error code the removal reports failure without throwing. A path that was never there
    // counts as gone.
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error && !std::filesystem::exists(path, error);
}

}  // namespace file_io

#pragma once
// Whole-file reads and atomic whole-file writes, reporting failure by result.

#include <optional>
#include <string>

namespace file_io {

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

// Replaces the file by writing a sibling and renaming it over the old one,
// so that a failed or interrupted write leaves the old file whole.
bool write_file_atomically(const std::string& path, const std::string& contents);

// Creates the folder with any missing parents; true when it exists afterwards.
bool make_folders(const std::string& path, int mode = 0700);

bool is_regular_file(const std::string& path);
bool is_folder(const std::string& path);

// Removes the folder with everything in it; true when it is gone afterwards.
bool remove_tree(const std::string& path);

}  // namespace file_io

#pragma once
// Pictures shipped beside the program, loaded at the size they are shown at.

#include <gdkmm/pixbuf.h>

#include <string>

// The picture scaled to fit width × height (keeping its aspect ratio) or to
// exactly that size; nothing when the file is missing or unreadable.
Glib::RefPtr<Gdk::Pixbuf> load_picture(const std::string& path, int width, int height,
                                       bool keep_aspect = true);

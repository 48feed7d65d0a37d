/*
 * Loads an image scaled to the wanted size and passes its ownership to a smart pointer.
 */
#include "Main/ExternalFile/picture.h"

Glib::RefPtr<Gdk::Pixbuf> load_picture(const std::string& path, int width, int height,
                                       bool keep_aspect)
{
    // GdkPixbuf reads -1 as "no limit", so such sizes stop here.
    if (width < 1 || height < 1)
        return {};
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_file_at_scale(path.c_str(), width, height, keep_aspect, nullptr);
    return pixbuf ? Glib::wrap(pixbuf) : Glib::RefPtr<Gdk::Pixbuf>{};
}

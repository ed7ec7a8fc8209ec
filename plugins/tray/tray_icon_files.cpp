/*
 * Maps an application asset name to a set of square PNG files, one per tray size, and loads them
 * as pixmaps; the load fails as a whole if any size is missing or malformed.
 */
#include "plugins/tray/tray_icon_files.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace zephra::plugins::tray {

std::optional<std::string> trayIconName(const std::string& assetName) {
    const std::string prefix = "assets/", suffix = ".ico";
    // The length test rejects an empty name: "assets/.ico" is 11 characters, exactly prefix plus
    // suffix.
    if (assetName.size() <= prefix.size() + suffix.size() || assetName.rfind(prefix, 0) != 0 ||
        assetName.compare(assetName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string name = assetName.substr(prefix.size(), assetName.size() - prefix.size() - suffix.size());
    // Only a-z, 0-9, '_' and '-' pass, so a name never holds '/' or '.', and the path built from
    // it stays inside the tray folder.
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return std::nullopt;
    }
    return name;
}

std::string trayIconFile(const std::string& assetFolder, const std::string& name, int size) {
    // For example, folder "/opt/z", name "tray_icon_light" and size 22 give
    // "/opt/z/tray/tray_icon_light-22.png".
    return assetFolder + "/tray/" + name + "-" + std::to_string(size) + ".png";
}

LoadedIcon loadTrayIcon(const std::string& assetFolder, const std::string& assetName) {
    LoadedIcon icon;
    const auto name = trayIconName(assetName);
    if (!name) {
        icon.error = "not a tray icon asset: " + assetName;
        return icon;
    }
    for (int size : trayIconSizes) {
        const std::string file = trayIconFile(assetFolder, *name, size);
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.c_str(), &error);
        if (!pixbuf) {
            icon.error = "cannot read " + file + ": " + (error ? error->message : "unknown error");
            if (error) g_error_free(error);
            // Sizes already read are dropped, so a caller never gets a partial set.
            icon.pixmaps.clear();
            return icon;
        }
        const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
        // Each file must match its size exactly; the row stride and channel count go along because
        // pixbuf rows may be padded and may lack alpha.
        if (width != size || height != size || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
            icon.error = file + " is not an 8-bit " + std::to_string(size) + " px square";
            g_object_unref(pixbuf);
            icon.pixmaps.clear();
            return icon;
        }
        icon.pixmaps.push_back(pixmapFromRgba(gdk_pixbuf_read_pixels(pixbuf), width, height, gdk_pixbuf_get_rowstride(pixbuf),
                                              gdk_pixbuf_get_n_channels(pixbuf)));
        g_object_unref(pixbuf);
    }
    return icon;
}

}  // namespace zephra::plugins::tray

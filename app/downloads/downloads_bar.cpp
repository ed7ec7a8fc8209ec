/*
 * Shows the `Downloads` model as rows of widgets, rebuilt from scratch each time the model
 * notifies its listeners. The constructor registers that listener and builds once, and the
 * destructor removes it, so the model never calls into a destroyed bar. Each rebuild empties the
 * box, adds one row per running download with a cancel button, then one row per kept partial file
 * with show and dismiss buttons, and hides the box when both lists are empty. Buttons capture an
 * id or a path by value rather than the item itself, so a click still names the right download
 * after the lists change.
 */
#include "app/downloads/downloads_bar.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <functional>

#include "app/downloads/show_in_folder.h"

namespace zephra::app {
namespace {

// A managed widget: the box it is appended to owns it, so the returned raw pointer is never
// deleted here.
Gtk::Button* flatIconButton(const char* icon, const char* tooltip, std::function<void()> onClick) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_icon_name(icon);
    button->set_tooltip_text(tooltip);
    button->add_css_class("flat");
    button->signal_clicked().connect(std::move(onClick));
    return button;
}

}  // namespace

DownloadsBar::DownloadsBar(Downloads& downloads) : Gtk::Box(Gtk::Orientation::VERTICAL), downloads_(downloads) {
    add_css_class("zephra-downloads");
    listener_ = downloads_.addListener([this] { rebuild(); });
    // Builds the current state at once instead of waiting for the first change.
    rebuild();
}

DownloadsBar::~DownloadsBar() { downloads_.removeListener(listener_); }

void DownloadsBar::rebuild() {
    while (Gtk::Widget* child = get_first_child()) remove(*child);
    // Every child was removed just above, so no stale row survives; each rebuild is a full redraw
    // of both lists.
    for (const DownloadItem& item : downloads_.running()) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row->add_css_class("zephra-download");
        auto* name = Gtk::make_managed<Gtk::Label>(item.name);
        // A file name comes from the page, so it is shown as plain text and never parsed as Pango
        // markup.
        name->set_use_markup(false);
        name->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
        name->set_max_width_chars(40);
        auto* progress = Gtk::make_managed<Gtk::ProgressBar>();
        progress->set_fraction(item.fraction);
        progress->set_hexpand(true);
        progress->set_valign(Gtk::Align::CENTER);
        auto* cancel = flatIconButton("process-stop-symbolic", cancelDownloadTooltip, [this, id = item.id] { downloads_.cancel(id); });
        row->append(*name);
        row->append(*progress);
        row->append(*cancel);
        append(*row);
    }
    for (const KeptDownload& kept : downloads_.kept()) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row->add_css_class("zephra-download");
        // The text after the last slash, e.g. "/home/u/a.zip.part" gives "a.zip.part"; with no
        // slash, rfind's npos plus one wraps to 0 and the whole path is used.
        const std::string name = kept.partialPath.substr(kept.partialPath.rfind('/') + 1);
        auto* note = Gtk::make_managed<Gtk::Label>(name + keptDownloadNote);
        note->set_use_markup(false);
        note->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
        note->set_hexpand(true);
        note->set_xalign(0);
        note->set_tooltip_text(kept.partialPath);
        auto* show = Gtk::make_managed<Gtk::Button>(showDownloadLabel);
        show->add_css_class("flat");
        show->signal_clicked().connect([path = kept.partialPath] { showDownloadInFolder(path); });
        auto* dismiss =
            flatIconButton("window-close-symbolic", dismissKeptTooltip, [this, id = kept.id] { downloads_.dismissKept(id); });
        row->append(*note);
        row->append(*show);
        row->append(*dismiss);
        append(*row);
    }
    // Shown only while at least one row exists.
    set_visible(!downloads_.running().empty() || !downloads_.kept().empty());
}

}  // namespace zephra::app

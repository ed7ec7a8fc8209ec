/*
 * Shows the permission store's remembered decisions as a list that rebuilds itself whenever the
 * store reports a change, inside a window that is made once and then kept. The list adds its store
 * listener in its constructor and removes it in its destructor, so the store must outlive the
 * list. A Reset button calls the store's forget, and the change notice that follows rebuilds the
 * whole list, so no row is ever updated in place.
 */
#include "app/permissions/site_permissions_window.h"

#include <gtkmm/button.h>

#include "app/widgets/accessible.h"

namespace zephra::app {
namespace {

constexpr int windowWidth = 460;
constexpr int windowHeight = 420;
constexpr const char* emptyText = "No site has asked for anything yet.";
constexpr const char* allowedText = "Allowed";
constexpr const char* deniedText = "Not allowed";

}  // namespace

SitePermissionsList::SitePermissionsList(PermissionStore& store)
    : Gtk::Box(Gtk::Orientation::VERTICAL), store_(store), rows_(Gtk::Orientation::VERTICAL) {
    add_css_class("zephra-site-permissions");
    rows_.set_spacing(4);
    append(rows_);
    // Every store change, including one caused by a Reset button below, rebuilds all rows from
    // scratch.
    listener_ = store_.addListener([this] { _rebuild(); });
    _rebuild();
}

SitePermissionsList::~SitePermissionsList() { store_.removeListener(listener_); }

void SitePermissionsList::_rebuild() {
    while (Gtk::Widget* child = rows_.get_first_child()) rows_.remove(*child);
    const auto decisions = store_.all();
    // With no decisions, only the empty text is shown.
    if (decisions.empty()) {
        auto* empty = Gtk::make_managed<Gtk::Label>(emptyText);
        empty->set_xalign(0);
        rows_.append(*empty);
        return;
    }
    for (const auto& [origin, kinds] : decisions) {
        auto* site = Gtk::make_managed<Gtk::Label>(originForPeople(origin));
        // The origin is shown as plain text, so markup characters in it are never read as
        // formatting.
        site->set_use_markup(false);
        site->set_xalign(0);
        site->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
        site->add_css_class("zephra-dialog-title");
        // Middle ellipsizing can hide part of a long origin, so the tooltip gives it whole.
        site->set_tooltip_text(origin);
        rows_.append(*site);
        for (const auto& [kind, decision] : kinds) {
            auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
            auto* name = Gtk::make_managed<Gtk::Label>(permissionTitle(kind));
            name->set_xalign(0);
            name->set_hexpand(true);
            auto* state = Gtk::make_managed<Gtk::Label>(decision == Decision::allow ? allowedText : deniedText);
            auto* reset = Gtk::make_managed<Gtk::Button>(resetLabel);
            reset->add_css_class("zephra-text-button");
            // Read as "Reset Microphone for 127.0.0.1:8080", not as one of many "Reset".
            setAccessibleLabel(*reset, std::string(resetLabel) + " " + permissionTitle(kind) + " for " + originForPeople(origin));
            // origin and kind are copied into the handler because the loop's bindings refer into
            // the local decisions, which are gone once the rows are built.
            reset->signal_clicked().connect([this, origin, kind] { store_.forget(origin, kind); });
            row->append(*name);
            row->append(*state);
            row->append(*reset);
            rows_.append(*row);
        }
    }
}

SitePermissionsWindow::SitePermissionsWindow(PermissionStore& store)
    : root_(Gtk::Orientation::VERTICAL, 12), list_(store) {
    set_title(sitePermissionsTitle);
    set_default_size(windowWidth, windowHeight);
    // Closing only hides the window, so the unique_ptr held for showSitePermissionsWindow keeps
    // the same window for the next call.
    set_hide_on_close(true);
    root_.add_css_class("zephra-root");
    root_.set_margin(16);
    title_.set_text(sitePermissionsTitle);
    title_.add_css_class("zephra-dialog-title");
    title_.set_xalign(0);
    root_.append(title_);
    scroller_.set_child(list_);
    scroller_.set_vexpand(true);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    root_.append(scroller_);
    set_child(root_);
}

void showSitePermissionsWindow(std::unique_ptr<SitePermissionsWindow>& window, Gtk::Widget& near, PermissionStore& store) {
    // A window is built only on the first call; later calls reuse it, with its list still tied to
    // the store given then.
    if (!window) window = std::make_unique<SitePermissionsWindow>(store);
    // Transience is set on every call, so the window follows whichever window holds `near` now; a
    // root that is not a Gtk::Window leaves the earlier setting as it was.
    if (auto* parent = dynamic_cast<Gtk::Window*>(near.get_root())) window->set_transient_for(*parent);
    window->present();
}

}  // namespace zephra::app

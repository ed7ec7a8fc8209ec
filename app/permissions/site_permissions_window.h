#pragma once
// "Site Permissions": every origin's remembered decisions, each with "Reset", which
// forgets it so that the site asks again.
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "app/permissions/permission_store.h"

namespace zephra::app {

inline constexpr const char* sitePermissionsTitle = "Site Permissions";
inline constexpr const char* resetLabel = "Reset";

// The list, kept up to date with the store.
class SitePermissionsList : public Gtk::Box {
public:
    explicit SitePermissionsList(PermissionStore& store);
    ~SitePermissionsList() override;

private:
    void _rebuild();

    PermissionStore& store_;
    Gtk::Box rows_;
    Observable::ListenerId listener_ = 0;
};

class SitePermissionsWindow : public Gtk::Window {
public:
    explicit SitePermissionsWindow(PermissionStore& store);
    SitePermissionsList& list() { return list_; }

private:
    Gtk::Box root_;
    Gtk::Label title_;
    Gtk::ScrolledWindow scroller_;
    SitePermissionsList list_;
};

// Makes `window` when there is none yet and shows it in front of `near`'s window.
void showSitePermissionsWindow(std::unique_ptr<SitePermissionsWindow>& window, Gtk::Widget& near, PermissionStore& store);

}  // namespace zephra::app

#include "app/dialogs/server_base_dialog.h"

#include "app/settings/build_settings.h"

namespace zephra::app {

ServerBaseDialog::ServerBaseDialog(ServerConfig& config, std::function<void()> close)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      config_(config),
      close_(std::move(close)),
      title_("Server base URL"),
      presets_(Gtk::Orientation::HORIZONTAL),
      production_("Production"),
      staging_("Staging"),
      actions_(Gtk::Orientation::HORIZONTAL),
      cancel_("Cancel"),
      save_("Save") {
    add_css_class("zephra-dialog");
    set_size_request(420, -1);

    title_.add_css_class("zephra-dialog-title");
    title_.set_halign(Gtk::Align::START);
    append(title_);

    field_.add_css_class("zephra-outlined-field");
    field_.set_text(config.baseUrl());
    field_.set_placeholder_text(settings::productionBaseUrl);
    field_.set_activates_default(false);
    field_.signal_activate().connect([this] { _apply(field_.get_text()).detach(); });
    append(field_);

    presets_.add_css_class("zephra-dialog-presets");
    for (auto* preset : {&production_, &staging_}) {
        preset->add_css_class("zephra-outlined-button");
        presets_.append(*preset);
    }
    production_.signal_clicked().connect([this] { field_.set_text(settings::productionBaseUrl); });
    staging_.signal_clicked().connect([this] { field_.set_text(settings::stagingBaseUrl); });
    append(presets_);

    actions_.add_css_class("zephra-dialog-actions");
    actions_.set_halign(Gtk::Align::END);
    cancel_.add_css_class("zephra-text-button");
    save_.add_css_class("zephra-filled-button");
    cancel_.signal_clicked().connect([this] { close_(); });
    save_.signal_clicked().connect([this] { _apply(field_.get_text()).detach(); });
    actions_.append(cancel_);
    actions_.append(save_);
    append(actions_);
}

Task<void> ServerBaseDialog::_apply(std::string text) {
    auto mounted = lifetime_.watch();
    auto close = close_;
    co_await config_.update(std::move(text));
    // Closes also when the text was blank or unchanged and nothing was stored.
    if (mounted.alive()) close();
}

Task<void> showServerBaseDialog(ModalHost& dialogs, ServerConfig& config) {
    if (!dialogs.mounted()) co_return;
    co_await Callback<bool>([&dialogs, &config](std::function<void(bool)> done) {
        auto route = std::make_shared<ModalRoute*>(nullptr);
        auto* dialog = Gtk::make_managed<ServerBaseDialog>(config, [route] {
            if (*route) (*route)->close();
        });
        *route = dialogs.showModal(*dialog, [done] { done(true); });
        if (!*route) done(false);
        dialog->field().grab_focus();
    });
}

}  // namespace zephra::app

#pragma once
// The instance name and its launch interface on the session bus (GDBus).
#include <gio/gio.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "common/lifetime_token.h"
#include "host/linux/instance_launch.h"

namespace zephra::host {

class SessionInstanceBus : public InstanceBus {
public:
    // Runs on the main loop for each launch handed over by another process; false means
    // this instance is quitting, and the caller is told to claim the name again.
    using LaunchHandler = std::function<bool(const LaunchRequest&)>;

    // Launches are taken only from programs of `user` (as the bus daemon names the caller).
    explicit SessionInstanceBus(LaunchHandler onLaunch, uid_t user = ::getuid());
    ~SessionInstanceBus() override;
    SessionInstanceBus(const SessionInstanceBus&) = delete;
    SessionInstanceBus& operator=(const SessionInstanceBus&) = delete;

    bool connect(std::chrono::milliseconds timeout, std::string& error) override;
    Claim claimName(std::chrono::milliseconds timeout, std::string& error) override;
    Forward forward(const LaunchRequest& request, std::chrono::milliseconds timeout, std::string& error) override;

    // Gives the name up and takes no more launches, so that the next launch owns it at once.
    void release();

private:
    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    void unregister();
    void answerLaunch(GDBusMethodInvocation* invocation, const LaunchRequest& request);

    LaunchHandler onLaunch_;
    uid_t user_;
    LifetimeToken lifetime_;  // for the callers' checks in flight
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0;
    bool owned_ = false;
};

}  // namespace zephra::host

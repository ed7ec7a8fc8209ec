/*
 * Picks this launch's role from one shared deadline: it connects to the session bus, tries to
 * claim the instance name, and if another process holds it, forwards the request there. When the
 * owner disappears mid-call, it pauses and claims again. Every failure or timeout ends as a
 * standalone decision with a tagged log line. It also reads the activation token from an injected
 * environment lookup.
 */
#include "host/linux/instance_launch.h"

#include <algorithm>
#include <thread>

#include "host/linux/host_identity.h"

namespace zephra::host {

namespace {

constexpr const char* logTag = "[instance] ";

// The reason is wrapped with the tag and suffix, e.g. "no session bus (x)" becomes "[instance] no
// session bus (x); starting on its own".
LaunchDecision standalone(const std::string& why) {
    return {LaunchDecision::Role::standalone, logTag + why + "; starting on its own"};
}

// Truncates to tenths and drops a zero tenth: 5000 ms gives 50 tenths and "5 s", 1250 ms gives 12
// and "1.2 s", and anything under 100 ms gives "0 s".
std::string seconds(std::chrono::milliseconds timeout) {
    const auto tenths = timeout.count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

// The Wayland token wins over the X11 id; a variable that is set but empty counts as absent, so
// the next name is tried.
std::string launchActivationToken(const std::function<const char*(const char*)>& environment) {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = environment(name);
        if (value && *value) return value;
    }
    return {};
}

std::chrono::steady_clock::time_point SteadyLaunchClock::now() { return std::chrono::steady_clock::now(); }

void SteadyLaunchClock::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

LaunchDecision decideLaunch(InstanceBus& bus, const LaunchRequest& request, LaunchClock& clock,
                            std::chrono::milliseconds timeout) {
    // One deadline covers connect, every claim and every forward, so retries share the budget
    // instead of each getting the full timeout.
    const auto deadline = clock.now() + timeout;
    // Clamped at zero so a passed deadline never yields a negative timeout for the bus calls.
    const auto remaining = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock.now()));
    };
    const std::string tooLate = "the running instance did not answer within " + seconds(timeout);

    std::string error;
    if (!bus.connect(remaining(), error)) return standalone("no session bus (" + error + ")");
    // The owner can quit between our claim and our call; then the name is free to claim.
    for (;;) {
        // Checked at the top of each round so an owner that keeps vanishing cannot keep the loop
        // going past the deadline.
        if (remaining().count() == 0) return standalone(tooLate);
        switch (bus.claimName(remaining(), error)) {
            case InstanceBus::Claim::owned: return {LaunchDecision::Role::owner, {}};
            case InstanceBus::Claim::failed: return standalone(std::string("cannot claim ") + applicationId + " (" + error + ")");
            // Someone else owns the name: fall through and hand the request to them.
            case InstanceBus::Claim::taken: break;
        }
        if (remaining().count() == 0) return standalone(tooLate);
        switch (bus.forward(request, remaining(), error)) {
            case InstanceBus::Forward::delivered: return {LaunchDecision::Role::forwarded, {}};
            case InstanceBus::Forward::noAnswer: return standalone(tooLate);
            case InstanceBus::Forward::refused: return standalone("the running instance refused the launch (" + error + ")");
            // The owner quit or is quitting: loop round to claim the now free name.
            case InstanceBus::Forward::ownerGone: break;
        }
        // Capped by what is left, so the pause never overshoots; if it uses the rest, the next
        // check returns standalone.
        clock.sleepFor(std::min(instanceRetryPause, remaining()));
    }
}

}  // namespace zephra::host

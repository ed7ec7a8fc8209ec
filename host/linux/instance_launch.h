#pragma once
// The decision every launch makes before it builds anything: become the running instance,
// hand the launch to the one that already runs, or start on its own when that one cannot
// be reached in time. The bus and the clock are seams so the rules run without a display.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zephra::host {

// Longest a launch waits for the running instance before it starts on its own.
inline constexpr std::chrono::milliseconds instanceAnswerTimeout{5000};
// Pause before claiming again after the running instance went away mid-call.
inline constexpr std::chrono::milliseconds instanceRetryPause{50};

// What a second launch hands to the running instance.
struct LaunchRequest {
    std::vector<std::string> arguments;  // after the program path, UTF-8
    std::string activationToken;         // focus-stealing-prevention token; empty when none
};

// The token this process was launched with: the Wayland activation token, else the X11
// startup id; empty when the launcher gave neither.
std::string launchActivationToken(const std::function<const char*(const char*)>& environment);

class InstanceBus {
public:
    enum class Claim { owned, taken, failed };
    enum class Forward {
        delivered,
        ownerGone,  // the owner quit or is quitting: claim again
        noAnswer,   // the owner did not answer in time
        refused,    // any other error
    };

    virtual ~InstanceBus() = default;
    // False when there is no usable session bus; `error` says why.
    virtual bool connect(std::chrono::milliseconds timeout, std::string& error) = 0;
    // Ready to take launches first, then claims the instance name without queueing.
    virtual Claim claimName(std::chrono::milliseconds timeout, std::string& error) = 0;
    virtual Forward forward(const LaunchRequest& request, std::chrono::milliseconds timeout, std::string& error) = 0;
};

class LaunchClock {
public:
    virtual ~LaunchClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

class SteadyLaunchClock : public LaunchClock {
public:
    std::chrono::steady_clock::time_point now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

struct LaunchDecision {
    enum class Role {
        owner,       // the running instance: start, and take later launches
        forwarded,   // handed over: exit 0 without a window
        standalone,  // start without taking later launches
    };
    Role role;
    std::string logLine;  // one line for stderr; empty when there is nothing to say
};

LaunchDecision decideLaunch(InstanceBus& bus, const LaunchRequest& request, LaunchClock& clock,
                            std::chrono::milliseconds timeout = instanceAnswerTimeout);

}  // namespace zephra::host

// Stand-in for the push-notification plug-in. The game only starts it; nothing is ever sent
// or received, so the stand-in only remembers that it was started.
#pragma once

namespace platform::push {

class PushPlugin {
public:
    static PushPlugin& getInstance();
    void init();
    bool isInitialised() const { return initialised_; }
    // Back to a fresh process (tests).
    void reset() { initialised_ = false; }

private:
    PushPlugin() = default;
    bool initialised_ = false;
};

}  // namespace platform::push

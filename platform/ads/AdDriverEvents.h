// The driver's host events answered by the advertising plug-ins' stand-ins: when one of them has
// an advertisement on screen, "reward-earned", "reward-failed" and "interstitial-closed" close it
// (with or without the reward). Events they do not take stay with the host stand-in.
#pragma once
#include <string>

namespace platform::ads {

// True when a plug-in advertisement on screen took the event.
bool handleAdDriverEvent(const std::string& event, const std::string& arg);

}  // namespace platform::ads

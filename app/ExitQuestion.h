// The host's exit question as the desktop shows it: a panel over the running scene with "Yes"
// and "No", which answers the host stand-in. It never blocks the frame loop, so scripts and the
// driver's `host exit-yes|exit-no` can answer it too.
#pragma once

namespace engine {
class Node;
}

class ExitQuestion {
public:
    // Puts the panel over the running scene (once; a second call while it shows does nothing).
    static void show();
    // Takes it away (the host was answered, whoever answered it).
    static void hide();
    static bool isShown();
    static constexpr const char* kNodeName = "ExitQuestion";
};

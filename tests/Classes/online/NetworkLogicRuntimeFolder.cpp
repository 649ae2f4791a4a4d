// No test of the game's classes may start a private multiplayer server in the user's folder, nor
// leave one running.
#include "online/NetworkLogic.h"
#include "Classes/support/FakeMultiplayerClient.h"
#include "platform/multiplayer/PrivateRuntimeFolder.h"

namespace {

// A screen may have asked the shared NetworkLogic to connect just before the program ends: its
// client's worker could still be starting a server. Replacing it waits for that worker.
const bool privateRuntimeFolder = testsupport::usePrivateRuntimeFolderForEveryTest([] {
    NetworkLogic::resetInstanceForTests([](platform::multiplayer::Listener& listener) {
        return std::make_unique<testsupport::FakeMultiplayerClient>(listener);
    });
});

}  // namespace

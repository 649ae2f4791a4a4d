// The `ludo` programs these tests start inherit a private runtime folder: one that goes online with
// no "MultiplayerServer" set starts its private server there, and the server is shut down as the
// test ends, never left running in the user's folder.
#include "platform/multiplayer/PrivateRuntimeFolder.h"

namespace {
const bool privateRuntimeFolder = testsupport::usePrivateRuntimeFolderForEveryTest();
}

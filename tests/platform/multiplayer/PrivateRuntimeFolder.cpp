// No platform test may start a private multiplayer server in the user's folder.
#include "platform/multiplayer/PrivateRuntimeFolder.h"

namespace {
const bool privateRuntimeFolder = testsupport::usePrivateRuntimeFolderForEveryTest();
}

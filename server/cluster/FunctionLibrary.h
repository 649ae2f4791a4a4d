// A Redis function library as the router loads it: its source and the version it reports through
// a key-less call. A node is given the library only when it has none, or an older version: a
// gateway built before a newer one never takes the newer library away.
#pragma once
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"

namespace server::cluster {

struct FunctionLibrary {
    std::string source;  // "#!lua name=... "
    int version = 0;
    std::vector<std::string> versionCall;  // e.g. FCALL ludo_version 0; its answer is the version
};

// The room functions of the online service; the version is the one the source itself reports.
FunctionLibrary roomFunctionLibrary();
// "local VERSION = N" in a library's source; 0 when absent.
int versionInSource(const std::string& source);

enum class LibraryCheck { AlreadyCurrent, Loaded, Unreachable, Refused };

// Brings one primary's library up to `library` unless it is already as new. Unreachable: the
// connection failed (it is closed; try again later). Refused: the node would not load it.
LibraryCheck ensureLibrary(platform::multiplayer::RedisConnection& connection, const FunctionLibrary& library,
                           std::string& error);

}  // namespace server::cluster

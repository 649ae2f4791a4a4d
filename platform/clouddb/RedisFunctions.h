// The cloud store's library of server functions, loaded with FUNCTION LOAD by the first client
// that finds it missing or older. Each function touches the keys of one hash tag only.
#pragma once

namespace platform::clouddb {

extern const int kRedisLibraryVersion;
extern const char* const kRedisLibrarySource;

}  // namespace platform::clouddb

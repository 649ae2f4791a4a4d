// Redis's notices of stream appends (keyspace events "Et", channel "__keyevent@0__:xadd"): one
// message per entry naming the stream, so a follower reads only the rooms that got something.
#pragma once
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"

namespace server {

enum class NoticesSubscription { Subscribed, Failed, Refused };

// Opens `connection` to `address`, switches the notices on unless they already are (Refused when the
// server does not allow it: read every room instead) and subscribes.
NoticesSubscription subscribeToStreamNotices(platform::multiplayer::RedisConnection& connection,
                                             const platform::multiplayer::ServerAddress& address, int timeoutMs,
                                             std::string& error);

// Adds the room key of every notice that came, waiting up to `waitMs` for the first. False when
// the connection failed (it is then closed).
bool takeStreamNotices(platform::multiplayer::RedisConnection& connection, int waitMs, std::vector<std::string>& out,
                       std::string& error);

}  // namespace server

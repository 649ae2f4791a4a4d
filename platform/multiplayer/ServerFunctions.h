// The service's server side: one Lua library of Redis functions, loaded with FUNCTION LOAD, that
// makes every room step atomic. A room's keys share one hash tag ("{...}"), so each function
// touches one cluster slot; the lobby index (open rooms by seat count) is a separate key the client
// keeps beside the rooms. The one exception is matchmaking (ludo_match), which reads the lobby index
// and the rooms it names in one step, so it needs the rooms on one server.
//
// Room keys, for base = "ludo:<ns>:{<ns>/<room>}": base:m (attributes), base:pl (number -> user
// id), base:p:<nr> (member state and secret), base:pp:<nr> (member properties), base:rp (room
// properties), base:s (the room's stream: events, property changes, joins, leaves and master
// changes, in one order).
#pragma once
#include <string>

namespace platform::multiplayer {

inline constexpr int kServerFunctionsVersion = 6;

// The library's source text ("#!lua name=ludo ...").
const std::string& serverFunctionsSource();

}  // namespace platform::multiplayer

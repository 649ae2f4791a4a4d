// The service's server side: one Lua library of Redis functions, loaded with FUNCTION LOAD, that
// makes every room step atomic and checks every argument it is given. A room's keys share one hash
// tag ("{...}"), so each room function touches one cluster slot. The lobby index (open rooms by
// seat count, "ludo:{<ns>}:lobby:<max>") is kept by the functions alone; ludo_lobby reads it. The
// one function that spans keys of several rooms is matchmaking (ludo_match): it reads the lobby and
// the rooms it names in one step, so it needs them on one server. Over a cluster, rooms are created
// as listed by their caller instead, and the lobby is split into shards of their own hash tags
// ("ludo:{<ns>/lobby/<max>/<shard>}") that the gateway keeps through ludo_shard.
//
// Room keys, for base = "ludo:<ns>:{<ns>/<room>}": base:m (attributes), base:pl (number -> user
// id), base:p:<nr> (member state and secret), base:pp:<nr> (member properties), base:rp (room
// properties), base:s (the room's stream: events, property changes, joins, leaves and master
// changes, in one order), base:once (once keys of events).
//
// Game clients never load the library: the room gateway does at start-up, an operator does for a
// private network, and the game does for the private server it starts itself.
#pragma once
#include <string>

namespace platform::multiplayer {

class RedisConnection;

// The one version number of the library: the Lua source reports this one (ludo_version).
inline constexpr int kServerFunctionsVersion = 9;

// The library's source text ("#!lua name=ludo ...").
const std::string& serverFunctionsSource();

enum class FunctionsInstall { Loaded, Current, Newer, Failed };
// Loads the library unless the server holds this version or a newer one (never replaced by an
// older one).
FunctionsInstall installServerFunctions(RedisConnection& connection, std::string& error);

}  // namespace platform::multiplayer

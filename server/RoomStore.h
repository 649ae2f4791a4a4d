// Everything the room gateway asks of the data store goes through this one interface, keyed by the
// key of the room (or of the lobby) a command is about. The gateway never talks to Redis past it,
// so a store over a single server and one over a cluster are interchangeable.
//
// Contract of every implementation:
// - call(key, args): runs `args` (a whole command, e.g. FCALL ludo_raise 1 <room key> ...) on the
//   server that holds `key`. Every key the command touches shares `key`'s hash tag ("{...}"), except
//   the lobby functions (ludo_lobby, ludo_match), which are sent keyed by the lobby key and read the
//   rooms it names on the same server. True with the answer, which may be an error the command itself
//   gave; false when no answer came (the server could not be reached in time: the command may or may
//   not have run). Safe from any thread; the calls of one thread run in the order made.
// - read(cursors, blockMs, out): the entries of each room's stream ("<room key>:s") after its
//   cursor's id, at most `count` per room, waiting up to blockMs while there are none at all. `out`
//   gets one batch per room that had entries, in any order. False when the store could not be read;
//   one thread at a time reads (the gateway's stream follower). An implementation may split the
//   rooms into several reads (one per server, or per slot) as long as it waits at most blockMs in all.
// - changedRooms(blockMs, out): optional. The rooms whose streams got entries since the last call,
//   as the store learns of them (waiting up to blockMs for the first); a store may name rooms that
//   got nothing. False when it cannot tell: the follower then reads every room each time. One
//   thread at a time (the follower).
// - loadFunctions(error): puts the room functions on every server unless one holds the same or a
//   newer version; false with `error` when a server refused them.
// - lobbyShards(): 0 when the room functions keep the lobby themselves (one server: ludo_lobby and
//   ludo_match work). Otherwise rooms are spread over servers, the lobby is split into that many
//   shards per seat count that the gateway keeps (see ShardedLobby), and rooms are created as
//   listed by the caller.
// - A store keeps nothing of the rooms itself: several gateways, each with its own store, may serve
//   one data store at once.
#pragma once
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"

namespace server {

using platform::multiplayer::Reply;

struct StreamCursor {
    std::string roomKey;
    std::string lastId;  // "ms-seq"; entries after this one are wanted
};

struct StreamBatch {
    std::string roomKey;
    // Each entry as Redis gives it: an array of its id and the array of its fields and values.
    std::vector<Reply> entries;
};

class RoomStore {
public:
    virtual ~RoomStore() = default;
    virtual bool call(const std::string& key, const std::vector<std::string>& args, Reply& reply) = 0;
    virtual bool read(const std::vector<StreamCursor>& cursors, int count, int blockMs,
                      std::vector<StreamBatch>& out) = 0;
    virtual bool loadFunctions(std::string& error) = 0;
    virtual int lobbyShards() const { return 0; }
    virtual bool changedRooms(int /*blockMs*/, std::vector<std::string>& /*out*/) { return false; }
};

}  // namespace server

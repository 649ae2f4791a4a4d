/*
 * Turns Redis's own keyspace events into a list of rooms that got new entries. The first function
 * readies a connection, checking the server's event flags before it subscribes; the second is then
 * called again and again on that same connection to drain what has arrived.
 */
#include "server/StreamNotices.h"

namespace server {

using platform::multiplayer::RedisConnection;
using platform::multiplayer::Reply;

NoticesSubscription subscribeToStreamNotices(RedisConnection& connection,
                                             const platform::multiplayer::ServerAddress& address, int timeoutMs,
                                             std::string& error) {
    if (!connection.open(address, timeoutMs, error)) return NoticesSubscription::Failed;
    Reply reply;
    if (!connection.command({"CONFIG", "GET", "notify-keyspace-events"}, reply, error))
        return NoticesSubscription::Failed;
    std::string flags = reply.isArray() && reply.elements.size() == 2 ? reply.elements[1].str : "";
    const bool all = flags.find('A') != std::string::npos;
    // 'E' turns on the keyevent channels and 't' the stream commands; 'A' includes 't' but not
    // 'E'. CONFIG SET replaces the whole value, so missing letters are appended to those found:
    // "Kx" becomes "KxEt", "AK" becomes "AKE".
    if (flags.find('E') == std::string::npos || (!all && flags.find('t') == std::string::npos)) {
        flags += flags.find('E') == std::string::npos ? "E" : "";
        flags += all || flags.find('t') != std::string::npos ? "" : "t";
        if (!connection.command({"CONFIG", "SET", "notify-keyspace-events", flags}, reply, error) || reply.isError()) {
            connection.close();
            return reply.isError() ? NoticesSubscription::Refused : NoticesSubscription::Failed;
        }
    }
    if (!connection.command({"SUBSCRIBE", "__keyevent@0__:xadd"}, reply, error) || reply.isError()) {
        connection.close();
        return NoticesSubscription::Failed;
    }
    return NoticesSubscription::Subscribed;
}

bool takeStreamNotices(RedisConnection& connection, int waitMs, std::vector<std::string>& out, std::string& error) {
    // The first notice may take up to waitMs; the ones already here come with it.
    for (int wait = waitMs;; wait = 0) {
        Reply notice;
        const int got = connection.receive(notice, wait, error);
        if (got < 0) return false;
        if (got == 0) return true;
        // The third element is the stream's key, less its last two characters. Repeats stay: three
        // appends to one room add it three times.
        if (notice.isArray() && notice.elements.size() == 3 && notice.elements[2].str.size() > 2)
            out.push_back(notice.elements[2].str.substr(0, notice.elements[2].str.size() - 2));
    }
}

}  // namespace server

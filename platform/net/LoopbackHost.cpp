/*
 * Judges a host by its text alone: the name first, then IPv4, then IPv6; text that fits none is
 * not loopback.
 */
#include "platform/net/LoopbackHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

namespace platform {

bool isLoopbackHost(const std::string& host) {
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    if (::strcasecmp(bare.c_str(), "localhost") == 0) return true;
    in_addr a4;
    if (::inet_pton(AF_INET, bare.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
    in6_addr a6;
    if (::inet_pton(AF_INET6, bare.c_str(), &a6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&a6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&a6) && a6.s6_addr[12] == 127;
}

}  // namespace platform

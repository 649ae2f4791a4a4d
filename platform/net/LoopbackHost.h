// Whether a host names this machine itself, so that only programs running on it can reach a
// server there: "localhost", an IPv4 address in 127.0.0.0/8, or ::1 (IPv6 with or without its
// brackets, also as an IPv4-mapped loopback address). No name is looked up: any other name, and
// every address of a network interface, may be reached from other machines.
#pragma once
#include <string>

namespace platform {

bool isLoopbackHost(const std::string& host);

}  // namespace platform

#pragma once

#include "net/NetAddress.hpp"

#include <cstdint>
#include <vector>

/// The addresses of this machine a friend could reach it on, each with `port`: its global IPv6
/// addresses (unique local ones in fd00::/8 included) first, then its IPv4 addresses. Loopback,
/// link-local (fe80::/10, 169.254.0.0/16), multicast and unspecified addresses are left out, and
/// each address appears once, in the system's order. Empty when the system lists none.
std::vector<NetAddress> hostAddresses(std::uint16_t port);

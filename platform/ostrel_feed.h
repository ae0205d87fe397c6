// For tests and fuzz targets: datagrams handed to the kernel as if the host had received
// them, so that a receive path runs without a peer and without host socket calls. The
// programs themselves never feed.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Replaces what is fed with these datagrams, delivered in order, one to each datagram read
// (or wait, which reads ahead) on a descriptor with a host socket before anything the
// host holds; each from the IPv4 sender addr (network order) and port (host order).
// False, feeding nothing, when there are more than feed_max or one is longer than a
// datagram can be.
struct fed_datagram {
    const uint8_t* data;
    size_t len;
};
inline constexpr size_t feed_max = 4;
bool ostrel_feed(const fed_datagram* datagrams, size_t count, uint32_t addr, uint16_t port);

// Datagrams still fed and not yet read.
size_t ostrel_fed_left();

// While on, every datagram sent is taken whole and goes nowhere: no host call, no peer
// needed for the requests whose replies are fed. Off at start.
void ostrel_swallow_sends(bool on);

}  // namespace platform

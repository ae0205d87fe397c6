// Fed datagrams (ostrel_feed.h): each in turn becomes the kept datagram of the first
// datagram descriptor read or waited for, the read-ahead that a host wait would have made;
// and sends that go nowhere.
#include "platform/ostrel_feed.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/ostrel_internal.h"

namespace platform {

namespace {

struct feed_queue {
    std::vector<uint8_t> bytes[feed_max];
    size_t count = 0;
    size_t next = 0;
    source_end from{};
};
feed_queue fed;
bool swallowing = false;

}  // namespace

bool ostrel_feed(const fed_datagram* datagrams, size_t count, uint32_t addr, uint16_t port) {
    fed.count = fed.next = 0;
    if (count > feed_max) return false;
    for (size_t i = 0; i < count; ++i) {
        if (datagrams[i].len > static_cast<size_t>(ostrel::datagram_max)) return false;
    }
    for (size_t i = 0; i < count; ++i) {
        fed.bytes[i].assign(datagrams[i].data, datagrams[i].data + datagrams[i].len);
    }
    fed.from = source_end{};
    std::memcpy(fed.from.addr, &addr, sizeof addr);
    fed.from.port = port;
    fed.count = count;
    return true;
}

size_t ostrel_fed_left() {
    return fed.count - fed.next;
}

void take_fed(uint32_t mask) {
    if (fed.next == fed.count || kept.desc >= 0) return;
    uint32_t dgram = mask & kernel_masks.with_socket & kernel_masks.dgram;
    int desc = -1;
    for_each_desc(dgram, [&](int i) {
        if (desc < 0 && !kernel_table[i].inet6) desc = i;  // the senders are IPv4
    });
    if (desc < 0) return;
    const std::vector<uint8_t>& bytes = fed.bytes[fed.next++];
    if (!bytes.empty()) std::memcpy(kept_bytes, bytes.data(), bytes.size());
    kept = kept_datagram{desc, 0, static_cast<int32_t>(bytes.size()), fed.from, 0};
}

void ostrel_swallow_sends(bool on) {
    swallowing = on;
}

bool sends_swallowed() {
    return swallowing;
}

void reset_fed() {
    fed.count = fed.next = 0;
    swallowing = false;
}

}  // namespace platform

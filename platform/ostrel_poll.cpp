// Readiness of held descriptors: an immediate look (net_poll) and the host wait.
#include <poll.h>

#include <cerrno>

#include "platform/ostrel_table.h"

namespace platform {

namespace {

// Builds the poll set for the descriptors in the masks that have a host socket.
int poll_set(uint32_t read_mask, uint32_t write_mask, pollfd* fds, int* descs) {
    int count = 0;
    for (int i = 0; i < kernel_descriptors; ++i) {
        uint32_t bit = 1u << i;
        const kernel_desc& d = kernel_table[i];
        if (!d.held || d.fd < 0 || ((read_mask | write_mask) & bit) == 0) continue;
        short events = 0;
        if (read_mask & bit) events |= POLLIN;
        if (write_mask & bit) events |= POLLOUT;
        fds[count] = pollfd{d.fd, events, 0};
        descs[count] = i;
        ++count;
    }
    return count;
}

uint32_t upto_mask(int32_t highest) {
    if (highest < 0) return 0;
    if (highest >= kernel_descriptors - 1) return 0xFFFFFFFFu;
    return (1u << (highest + 1)) - 1;
}

}  // namespace

void op_poll(int_regs& regs) {
    auto* read_mask = static_cast<uint32_t*>(regs.ds);
    auto* write_mask = static_cast<uint32_t*>(regs.es);
    uint32_t wanted = upto_mask(regs.bx);
    pollfd fds[kernel_descriptors];
    int descs[kernel_descriptors];
    int count = poll_set(wanted, wanted, fds, descs);
    regs.ax = 0;
    if (count == 0 || ::poll(fds, static_cast<nfds_t>(count), 0) <= 0) return;
    for (int k = 0; k < count; ++k) {
        uint32_t bit = 1u << descs[k];
        // A pending error or hang-up makes a read or a write return at once, so it counts
        // for both (and a host wait woken by it always finds a ready bit).
        bool failed = (fds[k].revents & (POLLERR | POLLHUP)) != 0;
        if (read_mask && (failed || (fds[k].revents & POLLIN))) *read_mask |= bit;
        if (write_mask && (failed || (fds[k].revents & POLLOUT))) *write_mask |= bit;
    }
}

int ostrel_wait(uint32_t read_mask, uint32_t write_mask, int32_t ms) {
    pollfd fds[kernel_descriptors];
    int descs[kernel_descriptors];
    int count = poll_set(read_mask, write_mask, fds, descs);
    int timeout = ms < 0 ? -1 : static_cast<int>(ms);
    if (::poll(fds, static_cast<nfds_t>(count), timeout) < 0 && errno == EINTR) return -1;
    return 0;
}

}  // namespace platform

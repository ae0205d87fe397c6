// A SIGINT during a wait ends the wait at once.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "net/socket.h"

namespace {

volatile sig_atomic_t interrupted = 0;

void on_sigint(int) {
    interrupted = 1;
}

// Sends SIGINT to the calling thread after a short delay, from a helper thread.
std::thread interrupt_soon() {
    struct sigaction sa {};
    sa.sa_handler = on_sigint;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    pthread_t target = pthread_self();
    return std::thread([target] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pthread_kill(target, SIGINT);
    });
}

TEST(Interrupt, EndsALongSelect) {
    int16_t s = net::socket(2, 2, 17);
    net::sockaddr_in local{};
    local.sin_family = 2;
    local.sin_addr = 0x0100007Fu;
    ASSERT_EQ(net::bsd_bind(s, &local, 16), 0);
    std::thread t = interrupt_soon();
    auto start = std::chrono::steady_clock::now();
    uint32_t rset = 1u << s;
    net::timeval limit{60, 0};
    EXPECT_EQ(net::select(32, &rset, nullptr, nullptr, &limit), 0);
    t.join();
    EXPECT_EQ(interrupted, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(Interrupt, EndsASelectWithoutLimit) {
    int16_t s = net::socket(2, 2, 17);
    net::sockaddr_in local{};
    local.sin_family = 2;
    ASSERT_EQ(net::bsd_bind(s, &local, 16), 0);
    std::thread t = interrupt_soon();
    uint32_t rset = 1u << s;
    EXPECT_EQ(net::select(32, &rset, nullptr, nullptr, nullptr), 0);
    t.join();
    EXPECT_EQ(interrupted, 1);
}

TEST(Interrupt, EndsASleep) {
    std::thread t = interrupt_soon();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::sock_sleep(60), 0);
    t.join();
    EXPECT_EQ(interrupted, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(Sleep, WaitsPastTheGivenSeconds) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::sock_sleep(1), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

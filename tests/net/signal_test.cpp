// A SIGINT during a wait ends the wait at once.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "net/socket.h"

namespace {

volatile sig_atomic_t interrupted = 0;

void on_sigint(int) {
    interrupted = 1;
}

// Sends SIGINT to the thread that makes it, from a helper thread, after a short delay and
// then again every 100 ms until stop: the wait may begin late on a loaded machine, and a
// signal before it would be lost on the wait. stop restores the default action.
class interrupter {
public:
    interrupter() {
        interrupted = 0;
        struct sigaction sa {};
        sa.sa_handler = on_sigint;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        pthread_t target = pthread_self();
        helper_ = std::thread([this, target] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            while (!stopped_) {
                pthread_kill(target, SIGINT);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    void stop() {
        stopped_ = true;
        if (helper_.joinable()) helper_.join();
        signal(SIGINT, SIG_DFL);
    }
    ~interrupter() { stop(); }

private:
    std::atomic<bool> stopped_{false};
    std::thread helper_;
};

TEST(Interrupt, EndsALongSelect) {
    int16_t s = net::socket(2, 2, 17);
    net::sockaddr_in local{};
    local.sin_family = 2;
    local.sin_addr = 0x0100007Fu;
    ASSERT_EQ(net::bsd_bind(s, &local, 16), 0);
    interrupter signals;
    auto start = std::chrono::steady_clock::now();
    uint32_t rset = 1u << s;
    net::timeval limit{60, 0};
    EXPECT_EQ(net::select(32, &rset, nullptr, nullptr, &limit), 0);
    signals.stop();
    EXPECT_EQ(interrupted, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(Interrupt, EndsASelectWithoutLimit) {
    int16_t s = net::socket(2, 2, 17);
    net::sockaddr_in local{};
    local.sin_family = 2;
    ASSERT_EQ(net::bsd_bind(s, &local, 16), 0);
    interrupter signals;
    uint32_t rset = 1u << s;
    EXPECT_EQ(net::select(32, &rset, nullptr, nullptr, nullptr), 0);
    signals.stop();
    EXPECT_EQ(interrupted, 1);
}

TEST(Interrupt, EndsASleep) {
    interrupter signals;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::sock_sleep(60), 0);
    signals.stop();
    EXPECT_EQ(interrupted, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(Sleep, WaitsPastTheGivenSeconds) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::sock_sleep(1), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

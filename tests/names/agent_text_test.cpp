// Agent texts: what each form means, and the texts that fit none.
#include <gtest/gtest.h>
#include <string>
#include "snmp/transport/agent_text.h"

namespace {

struct split_case {
    const char* text;
    agent_transport transport;
    agent_host_form form;
    const char* host;
    uint16_t port;
    bool plain;
};

TEST(AgentText, EveryForm) {
    const split_case cases[] = {
        {"127.0.0.1", AGENT_UDP, AGENT_HOST_DOTTED, "127.0.0.1", 161, true},
        {"localhost", AGENT_UDP, AGENT_HOST_NAME, "localhost", 161, true},
        {"127.0.0.1:1161", AGENT_UDP, AGENT_HOST_DOTTED, "127.0.0.1", 1161, false},
        {"udp:127.0.0.1", AGENT_UDP, AGENT_HOST_DOTTED, "127.0.0.1", 161, false},
        {"UDP:127.0.0.1:65535", AGENT_UDP, AGENT_HOST_DOTTED, "127.0.0.1", 65535, false},
        {"tcp:127.0.0.5:16100", AGENT_TCP, AGENT_HOST_DOTTED, "127.0.0.5", 16100, false},
        {"tcp:router", AGENT_TCP, AGENT_HOST_NAME, "router", 161, false},
        {"router:1", AGENT_UDP, AGENT_HOST_NAME, "router", 1, false},
        {"::1", AGENT_UDP6, AGENT_HOST_IPV6, "::1", 161, false},
        {"fe80::1%lo", AGENT_UDP6, AGENT_HOST_IPV6, "fe80::1%lo", 161, false},
        {"[::1]", AGENT_UDP6, AGENT_HOST_IPV6, "::1", 161, false},
        {"[::1]:16142", AGENT_UDP6, AGENT_HOST_IPV6, "::1", 16142, false},
        {"udp6:[2001:db8::1]:1161", AGENT_UDP6, AGENT_HOST_IPV6, "2001:db8::1", 1161, false},
        {"udp6:::1", AGENT_UDP6, AGENT_HOST_IPV6, "::1", 161, false},
        {"tcp6:::1", AGENT_TCP6, AGENT_HOST_IPV6, "::1", 161, false},
        {"tcp6:[::1]:16143", AGENT_TCP6, AGENT_HOST_IPV6, "::1", 16143, false},
        {"udp6:localhost", AGENT_UDP6, AGENT_HOST_NAME, "localhost", 161, false},
        {"tcp6:ip6-localhost:2000", AGENT_TCP6, AGENT_HOST_NAME, "ip6-localhost", 2000, false},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(c.text);
        agent_text t{};
        ASSERT_TRUE(agent_text_split(c.text, &t));
        EXPECT_EQ(t.transport, c.transport);
        EXPECT_EQ(t.form, c.form);
        EXPECT_EQ(std::string(t.host), c.host);
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.plain, c.plain);
    }
}

TEST(AgentText, TextsThatFitNoForm) {
    const std::string long_host(AGENT_HOST_MAX, 'h');
    const char* refused[] = {
        "",
        "tcp:",
        "udp6:",
        "127.0.0.1:0",
        "127.0.0.1:65536",
        "host:",
        "host:16x",
        "host:-1",
        "host:+161",
        "[::1",
        "[::1]x",
        "[::1]:",
        "[]:161",
        "udp:[::1]",
        "tcp:::1",
        "udp:fe80::1",
        "udp6:127.0.0.1",
        "tcp6:10.0.0.1:1161",
        "sctp:127.0.0.1:1",
        "[::g]",
        "fe80::1%",
        "::1%",
        long_host.c_str(),
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        agent_text t{};
        EXPECT_FALSE(agent_text_split(text, &t));
    }
}

}  // namespace

// The parts both front ends share: the shown part of a name, letters, agent addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "net/socket.h"
#include "snmp/session/agent_address.h"
#include "snmp/names/names.h"

namespace {

// The internet node's prefix is dropped only where the name ends or an underscore follows, and
// letter case does not matter: _ISO_org_dod_Internet_99.1 gives _99.1. The prefix alone gives an
// empty text.
TEST(SharedNames, ShownName) {
    struct row {
        const char* name;
        const char* shown;
    } rows[] = {
        {"_iso_org_dod_internet_mgmt_mib_system_sysDescr_0", "_mgmt_mib_system_sysDescr_0"},
        {"_iso_org_dod_internet", ""},
        {"_ISO_org_dod_Internet_99.1", "_99.1"},
        {"_iso_org_dod", "_iso_org_dod"},
        {"", ""},
        {"_iso_org_dod_2.1.1.1.1.1.1.1.1", "_iso_org_dod_2.1.1.1.1.1.1.1.1"},
        // A sibling whose name begins like the internet node's is not below it.
        {"_iso_org_dod_internetwork_1", "_iso_org_dod_internetwork_1"},
        {"_iso_org_dod_internet2", "_iso_org_dod_internet2"},
    };
    for (auto& r : rows) {
        EXPECT_STREQ(shown_name(r.name, std::strlen(r.name)), r.shown) << r.name;
    }
    // Only len characters are looked at: a cut name is not taken as the prefix.
    const char* cut = "_iso_org_dod_internet_mgmt";
    // The prefix has 21 characters, so a length of 20 stops before its final t. The result still
    // runs to the end of the string, past those 20.
    EXPECT_STREQ(shown_name(cut, 20), cut);
}

TEST(SharedNames, LettersAreAsciiOnly) {
    // Counted in an int, since a char could not reach 256 and end the loop. Where char is signed,
    // the cast makes 128 to 255 negative, and these must be refused too.
    for (int c = 0; c < 256; c++) {
        bool want = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        EXPECT_EQ(is_letter(static_cast<char>(c)), want) << c;
    }
}

TEST(AgentAddress, DottedTexts) {
    struct row {
        const char* text;
        const char* address;  // nullptr: refused as no address
    } rows[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"10.1.2.3", "10.1.2.3"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.254", "255.255.255.254"},
        {"010.1.2.3", "10.1.2.3"},
        {"10.258", "10.0.1.2"},
        {"10.16777215", "10.255.255.255"},
        {"128.1.258", "128.1.1.2"},
        {"128.1.65535", "128.1.255.255"},
        {"255.255.255.255", nullptr},
        {"127.0.0.300", nullptr},
        {"999.1.1.1", nullptr},
        {"256.1.1.1", nullptr},
        {"1.300.2.3", nullptr},
        {"1.2.256.4", nullptr},
        {"1.2.65536", nullptr},
        {"1.256.3", nullptr},
        {"10.16777216", nullptr},
        {"256.1", nullptr},
        {"1.2.3.4294967297", nullptr},  // wraps to 1 in the helper
        {"1.2.3.99999999999999999999", nullptr},
        {"1.2.3.4.5", nullptr},
        {"10", nullptr},
        {"1.2.3.", nullptr},
        {"::1", nullptr},
        {"", nullptr},
    };
    for (auto& r : rows) {
        // The nines show whether a refused text wrote to the address.
        uint8_t address[4] = {9, 9, 9, 9};
        agent_lookup got = agent_address(r.text, address);
        if (r.address == nullptr) {
            EXPECT_EQ(got, AGENT_NOT_ADDRESS) << r.text;
            const uint8_t untouched[4] = {9, 9, 9, 9};
            EXPECT_EQ(std::memcmp(address, untouched, 4), 0) << r.text;
        } else {
            ASSERT_EQ(got, AGENT_FOUND) << r.text;
            uint32_t value = 0;
            std::memcpy(&value, address, 4);
            EXPECT_STREQ(net::inet_ntoa(value), r.address) << r.text;
        }
    }
}

TEST(AgentAddress, HostNames) {
    uint8_t address[4] = {9, 9, 9, 9};
    // This is no dotted text, so the name has to be looked up; the machine must know localhost as
    // 127.0.0.1.
    ASSERT_EQ(agent_address("localhost", address), AGENT_FOUND);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    EXPECT_EQ(std::memcmp(address, loopback, 4), 0);
}

}  // namespace

// Names from the configuration record, and the "$ipcust" device behind it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "net/kernel_binding.h"
#include "net/socket.h"
#include "platform/dos.h"
#include "platform/ostrel.h"
#include "platform/ostrel_internal.h"
#include "platform/test_reset.h"
#include "net/test_reset.h"

namespace {

// Exercises the host, domain and user name calls against an 888-byte configuration record, which
// get_ipconfig reads from the device and set_ipconfig writes back. The name calls keep the fields
// they have read, so a test that plants a name in the record does so before the first name call.
// Other tests make the device absent or cut its reads short at a byte limit, then lift the
// condition to see the call recover. Expected offsets follow from the layout: host name at 24,
// domain name at 88, user name at 152.
void set_record_name(const char* name) {
    uint8_t rec[888];
    ASSERT_TRUE(net::get_ipconfig(rec));
    // Clearing all 64 bytes first removes the tail of a longer old name and leaves a zero after
    // the new one.
    std::memset(rec + 24, 0, 64);
    // At most 63 bytes are copied, so byte 87, the last of the field, stays zero: "short" copies
    // 5, a name of 70 would copy 63.
    std::memcpy(rec + 24, name, std::strlen(name) < 63 ? std::strlen(name) : 63);
    ASSERT_TRUE(net::set_ipconfig(rec));
}

TEST(Ipconfig, RecordHoldsTheHostsNames) {
    uint8_t rec[888];
    ASSERT_TRUE(net::get_ipconfig(rec));
    char host[256] = {};
    // The array starts zeroed and the call is told one byte less than its size, so the name ends
    // in a zero even if the system cuts it.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 24)), std::string(host).substr(0, 63));
    EXPECT_EQ(rec + 87 - rec, 87);
    // Bytes 87 and 151 are the last of the two 64-byte name fields (24 + 63 and 88 + 63). A zero
    // in both means each name ends inside its own field.
    EXPECT_EQ(rec[87], 0);
    EXPECT_EQ(rec[151], 0);
}

TEST(Ipconfig, ShortReadIsAFailure) {
    uint8_t rec[888];
    // One byte less than the 888-byte record is already a failure, and a limit of -1 removes the
    // limit again.
    platform::ipcust_set_limit(887);
    EXPECT_FALSE(net::get_ipconfig(rec));
    platform::ipcust_set_limit(-1);
    EXPECT_TRUE(net::get_ipconfig(rec));
}

TEST(Ipconfig, WriteChangesOnlyThisProcessesCopy) {
    char before[256] = {};
    ::gethostname(before, sizeof before - 1);
    // The result is the number of characters kept, 9 for "elsewhere". The calls with a leading ::
    // go to the system, and they show that its own name is untouched.
    EXPECT_EQ(net::sethostname("elsewhere"), 9);
    uint8_t rec[888];
    ASSERT_TRUE(net::get_ipconfig(rec));
    EXPECT_STREQ(reinterpret_cast<char*>(rec + 24), "elsewhere");
    char after[256] = {};
    ::gethostname(after, sizeof after - 1);
    EXPECT_STREQ(after, before);
}

TEST(GetIpc, FailedReadPrintsAndIsRetried) {
    platform::ipcust_set_absent(true);
    // The printed line is built from these two codes. Zero in both gives "No error" and no ICMP
    // part, so the expected text does not depend on earlier tests.
    net::kernel_error = 0;
    net::icmp_error = 0;
    testing::internal::CaptureStderr();
    char buf[32];
    // The name call has nothing cached and must read the record, so the line names get_ipc, not
    // gethostname.
    EXPECT_EQ(net::gethostname(buf, sizeof buf), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "get_ipc: get_ipconfig: No error\n");
    EXPECT_EQ(net::net_errno, -1);
    platform::ipcust_set_absent(false);
    // 100 bytes reach past the host name, which ends at 88, but get_ipc asks for the whole record
    // and so still fails.
    platform::ipcust_set_limit(100);
    testing::internal::CaptureStderr();
    EXPECT_EQ(net::get_ipc(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "get_ipc: get_ipconfig: No error\n");
    platform::ipcust_set_limit(-1);
    EXPECT_EQ(net::get_ipc(), 0);  // the device is read again
    EXPECT_GE(net::gethostname(buf, sizeof buf), 0);
}

TEST(Gethostname, LongNameFillsTheBufferWithoutTerminator) {
    std::string name(40, 'h');
    set_record_name(name.c_str());
    char buf[33];
    // The marker sits just behind the 32 bytes the call may use. A terminator written after a full
    // buffer would overwrite it.
    buf[32] = '#';
    EXPECT_EQ(net::gethostname(buf, 32), 32);
    // The buffer holds no terminator here, so the length is given explicitly.
    EXPECT_EQ(std::string(buf, 32), std::string(32, 'h'));
    EXPECT_EQ(buf[32], '#');
}

TEST(Gethostname, ShortNameIsNulFilled) {
    set_record_name("short");
    char buf[32];
    // Filling with a non-zero character first proves that the zeros from index 5 to 31 come from
    // the call.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(net::gethostname(buf, 32), 5);
    EXPECT_STREQ(buf, "short");
    for (int i = 5; i < 32; ++i) EXPECT_EQ(buf[i], 0) << i;
}

TEST(Gethostname, BadArguments) {
    char buf[4];
    EXPECT_EQ(net::gethostname(buf, -1), -1);
    EXPECT_EQ(net::net_errno, net::NET_EINVAL);
    // A null buffer is refused when there is room to fill, but accepted with length 0, where
    // nothing would be written.
    EXPECT_EQ(net::gethostname(nullptr, 4), -1);
    EXPECT_EQ(net::net_errno, net::NET_EFAULT);
    EXPECT_EQ(net::gethostname(nullptr, 0), 0);
}

TEST(Sethostname, KeepsTheFirst63Characters) {
    std::string name;
    // The letters run through the alphabet, so a name cut at the wrong place or shifted would not
    // compare equal.
    for (int i = 0; i < 70; ++i) name += static_cast<char>('a' + i % 26);
    EXPECT_EQ(net::sethostname(name.c_str()), 63);
    // 64 bytes hold the 63 characters and the terminator, so the buffer can be read as a string.
    char buf[64];
    EXPECT_EQ(net::gethostname(buf, 64), 63);
    EXPECT_EQ(std::string(buf), name.substr(0, 63));
}

TEST(Setdomainname, KeepsTheFirst63CharactersAndTheHostName) {
    // The host name lies just before the domain name in the record. Setting it first lets the last
    // two checks show that writing the domain leaves it alone.
    ASSERT_EQ(net::sethostname("myhost"), 6);
    std::string name(70, 'd');
    EXPECT_EQ(net::setdomainname(name.c_str()), 63);
    char buf[64];
    EXPECT_EQ(net::getdomainname(buf, 64), 63);
    EXPECT_EQ(std::string(buf), std::string(63, 'd'));
    EXPECT_EQ(net::gethostname(buf, 64), 6);
    EXPECT_STREQ(buf, "myhost");
}

TEST(Sethostname, FailedWriteKeepsTheCachedName) {
    // The whole record must be cached before the device goes away. Otherwise the setters would
    // fail while reading, and the line would come from get_ipc.
    ASSERT_EQ(net::get_ipc(), 0);
    platform::ipcust_set_absent(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(net::sethostname("newname"), -1);
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests for a prefix. The rest of the line comes from the error state,
    // which this test does not set.
    EXPECT_EQ(err.rfind("sethostname: set_ipconfig: ", 0), 0u) << err;
    EXPECT_EQ(net::net_errno, -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(net::setdomainname("dom"), -1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("setdomainname: set_ipconfig: ", 0), 0u) << err;
    char buf[16];
    // The new name is in the cache although the write failed, so it is read back with its 7
    // characters while the device is still absent.
    EXPECT_EQ(net::gethostname(buf, 16), 7);
    EXPECT_STREQ(buf, "newname");
    platform::ipcust_set_absent(false);
}

TEST(GetUserName, FromTheEnvironmentOrTheRecord) {
    ::setenv("USER", "abcdefghijklmnopqrstuvwxyz", 1);
    // The name from the environment is cut to 16 characters: 26 letters go in and "a" to "p" come
    // out.
    EXPECT_STREQ(net::get_user_name(), "abcdefghijklmnop");
    ::unsetenv("USER");
    uint8_t rec[888];
    ASSERT_TRUE(net::get_ipconfig(rec));
    // The 11 bytes are the ten letters of "recorduser" and its terminator.
    std::memcpy(rec + 152, "recorduser", 11);
    ASSERT_TRUE(net::set_ipconfig(rec));
    EXPECT_STREQ(net::get_user_name(), "recorduser");
    std::memcpy(rec + 152, "sixteencharsuser", 16);  // no terminator in the field
    ASSERT_TRUE(net::set_ipconfig(rec));
    EXPECT_STREQ(net::get_user_name(), "recorduser");  // the record is read once
}

// The record is read only as far as the fields a call needs, and the kernel fills only
// the fields a read reaches: the user name (the password database) only for a call that
// takes it from the record.
char name_buf[64];

TEST(GetIpc, ReadsOnlyAsFarAsTheCallNeeds) {
    using platform::config_field_domain, platform::config_field_host, platform::config_field_user;
    constexpr unsigned all = config_field_host | config_field_domain | config_field_user;
    struct row {
        const char* call;
        void (*run)();
        // Mask of the fields the device filled while the call ran; 0 means that none was needed.
        unsigned filled;
    } rows[] = {
        {"gethostname", [] { net::gethostname(name_buf, 32); }, config_field_host},
        {"the transport's local address",
         [] {
             char name[32] = {};
             net::gethostname(name, 32);
             // The name may fill all 32 bytes without a terminator, so strnlen bounds it. Looking
             // up the host's own name must not read further into the record.
             net::gethostbyname(std::string(name, strnlen(name, 32)).c_str());
         },
         config_field_host},
        {"getdomainname", [] { net::getdomainname(name_buf, 64); },
         config_field_host | config_field_domain},
        {"get_user_name with USER",
         [] {
             ::setenv("USER", "someone", 1);
             net::get_user_name();
         },
         0},
        {"get_user_name without USER",
         [] {
             ::unsetenv("USER");
             net::get_user_name();
         },
         all},
        {"sethostname", [] { net::sethostname("other"); }, all},
        {"setdomainname", [] { net::setdomainname("other"); }, all},
        {"get_ipc", [] { net::get_ipc(); }, all},
    };
    const char* user = std::getenv("USER");
    // The string is copied because the rows below change USER, after which the pointer from getenv
    // may no longer be valid.
    std::string saved_user = user != nullptr ? user : "";
    for (const row& r : rows) {
        // Both the cached record and the device's mask start afresh for each row. Otherwise a row
        // would find fields left by the one before it and report the wrong mask.
        net::reset_for_tests();
        platform::reset_for_tests();
        r.run();
        EXPECT_EQ(platform::ostrel_config_filled(), r.filled) << r.call;
    }
    if (user != nullptr) ::setenv("USER", saved_user.c_str(), 1);
}

// Reading further later takes only the bytes not yet cached: a name read before stays as
// it was read, even when the device holds another one now.
TEST(GetIpc, ReadingFurtherKeepsWhatWasRead) {
    char buf[64];
    ASSERT_GE(net::gethostname(buf, 64), 0);
    std::string first(buf);
    uint8_t rec[888];
    ASSERT_TRUE(net::get_ipconfig(rec));
    // Both copies include the terminator: 8 bytes for "changed", 10 for "newdomain".
    std::memcpy(rec + 24, "changed", 8);
    std::memcpy(rec + 88, "newdomain", 10);
    ASSERT_TRUE(net::set_ipconfig(rec));
    // The domain name was not cached yet, so this call reads on from the device and sees the new
    // value, 9 characters long.
    EXPECT_EQ(net::getdomainname(buf, 64), 9);
    EXPECT_STREQ(buf, "newdomain");
    EXPECT_EQ(net::gethostname(buf, 64), static_cast<int16_t>(first.size()));
    EXPECT_EQ(std::string(buf), first);
}

// A read that stops short of the fields asked for fails as a short whole read does; what
// was read before stays cached.
TEST(GetIpc, ShortReadOfTheFieldsAskedForFails) {
    char buf[64];
    // The host field ends at byte 88, so 87 is one byte short and 88 just enough. The domain name
    // needs 152 and still fails at 88.
    platform::ipcust_set_limit(87);
    testing::internal::CaptureStderr();
    EXPECT_EQ(net::gethostname(buf, 64), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "get_ipc: get_ipconfig: No error\n");
    EXPECT_EQ(net::net_errno, -1);
    platform::ipcust_set_limit(88);
    EXPECT_GE(net::gethostname(buf, 64), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(net::getdomainname(buf, 64), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "get_ipc: get_ipconfig: No error\n");
    EXPECT_GE(net::gethostname(buf, 64), 0);  // cached
    platform::ipcust_set_limit(-1);
    EXPECT_GE(net::getdomainname(buf, 64), 0);
}

}  // namespace

// agentfetch's stages in-process: arguments, request building, reply printing.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "fetch/agentfetch.h"

namespace {

// A FILE* that collects what is written to it.
struct capture {
    // open_memstream allocates this buffer and brings data and size up to date at a flush or
    // close; the struct has to free it.
    char* data = nullptr;
    size_t size = 0;
    // Declared after data and size: their own initialisers have to run first, or they would wipe
    // what open_memstream stores there.
    FILE* stream = open_memstream(&data, &size);
    std::string text() {
        std::fflush(stream);
        return std::string(data, size);
    }
    ~capture() {
        // Closing comes first because it may still write to the buffer and move it.
        std::fclose(stream);
        std::free(data);
    }
};

// Builds an argv whose pointers lead into words, so words must outlive it and stay unchanged. The
// closing null is not part of the count, which the callers take from words.
std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    return argv;
}

objid oid_of(std::initializer_list<uint32_t> arcs) {
    objid id{};
    for (uint32_t a : arcs) {
        id.subid[id.count++] = a;
    }
    return id;
}

TEST(FetchArgs, OptionsAgentAndVariables) {
    struct row {
        std::vector<std::string> words;
        const char* community;
        int32_t timeout;
        int16_t retries;
        const char* agent;
        int variables;
    } rows[] = {
        {{"agentfetch", "10.0.0.1", "_a", "_b"}, "public", 60, 0, "10.0.0.1", 2},
        {{"agentfetch", "-c", "secret", "host", "_a"}, "secret", 60, 0, "host", 1},
        {{"agentfetch", "-cxyz", "s", "host", "_a"}, "s", 60, 0, "host", 1},
        {{"agentfetch", "-t", "5", "h", "_a"}, "public", 5, 0, "h", 1},
        {{"agentfetch", "-t5", "-r3", "h", "_a", "_b"}, "public", 5, 3, "h", 2},
        {{"agentfetch", "-r", "32767", "-t0", "-c", "x", "h", "_a"}, "x", 0, 32767, "h", 1},
        {{"agentfetch", "-t", "007", "-r", "0", "h", "_a"}, "public", 7, 0, "h", 1},
    };
    for (auto& r : rows) {
        auto argv = argv_of(r.words);
        fetch_args args{};
        capture err;
        ASSERT_EQ(
            parse_fetch_args(static_cast<int>(r.words.size()), argv.data(), &args, err.stream), 0);
        EXPECT_EQ(args.action, FETCH_QUERY);
        EXPECT_STREQ(args.community, r.community);
        EXPECT_EQ(args.timeout, r.timeout);
        EXPECT_EQ(args.retries, r.retries);
        EXPECT_STREQ(args.agent, r.agent);
        EXPECT_EQ(args.variable_count, r.variables);
        EXPECT_EQ(args.variables[0], argv[argv.size() - 1 - static_cast<size_t>(r.variables)]);
        EXPECT_EQ(err.text(), "");
    }
}

TEST(FetchArgs, WrongCounts) {
    std::vector<std::vector<std::string>> rows = {{"agentfetch"},
                                                  {"agentfetch", "a"},
                                                  {"agentfetch", "-c", "x"},
                                                  {"agentfetch", "-c", "x", "a"}};
    // What remains after the program name and the options; an agent and at least one variable, so
    // two words, are needed.
    int counts[] = {0, 1, 0, 1};
    for (size_t i = 0; i < rows.size(); i++) {
        auto argv = argv_of(rows[i]);
        fetch_args args{};
        capture err;
        EXPECT_EQ(
            parse_fetch_args(static_cast<int>(rows[i].size()), argv.data(), &args, err.stream), 1);
        EXPECT_EQ(err.text(), "wrong number of command line arguments " +
                                  std::to_string(counts[i]) +
                                  "\nusage agentfetch [-c community] agent variable\n");
    }
}

TEST(FetchRequest, SixteenBindingsAtMost) {
    std::vector<std::string> words;
    for (int i = 1; i <= 18; i++) {
        words.push_back("_mgmt_mib_system_sysDescr_" + std::to_string(i));
    }
    words.push_back("-nounderscore");  // neither a name form nor an option here
    auto argv = argv_of(words);
    static pdu request;
    capture err;
    int refused = 0;
    // Returns 0 although three words are refused: 17 and 18 find no room and the last is no name.
    ASSERT_EQ(fetch::build_request(4242, argv.data(), static_cast<int>(words.size()), &request,
                                   &refused, err.stream),
              0);
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(request.req_id, 4242);
    EXPECT_EQ(request.error_status, 0);
    EXPECT_EQ(request.error_index, 0);
    ASSERT_EQ(request.vars.count, 16);
    for (int i = 0; i < 16; i++) {
        const var_bind& b = request.vars.binds[i];
        EXPECT_EQ(b.value.type, VT_NULL);
        ASSERT_EQ(b.name.count, 9);
        EXPECT_EQ(b.name.subid[7], 1u);
        EXPECT_EQ(b.name.subid[8], static_cast<uint32_t>(i + 1));
    }
    const std::string too_many = "asn function error: variable list has too many variables\n";
    // The last word gets the converter's message although the list is already full, so a name is
    // converted before room is looked for.
    EXPECT_EQ(err.text(), too_many + "variable _mgmt_mib_system_sysDescr_17 ignored\n" + too_many +
                              "variable _mgmt_mib_system_sysDescr_18 ignored\n" +
                              "converter error: unknown variable\n"
                              "variable -nounderscore ignored\n");
}

TEST(FetchReply, LinesAndShortNames) {
    static pdu reply;
    std::memset(&reply, 0, sizeof reply);
    reply.vars.count = 4;
    reply.vars.binds[0].name = oid_of({1, 3, 6, 1, 2, 1, 1, 1, 0});
    reply.vars.binds[0].value.type = VT_INTEGER;
    reply.vars.binds[0].value.integer = 10;
    // A name count of zero gives no output line, just a message with the zero-based index 1, and
    // printing goes on.
    reply.vars.binds[1].value.type = VT_NULL;  // empty name
    reply.vars.binds[2].name = oid_of({1, 3});
    reply.vars.binds[2].value.type = VT_NULL;
    reply.vars.binds[3].name = oid_of({1, 3, 6, 1, 70000});
    reply.vars.binds[3].value.type = VT_TIMETICKS;
    reply.vars.binds[3].value.unsigned32 = 0;
    capture out, err;
    print_reply(&reply, out.stream, err.stream);
    EXPECT_EQ(out.text(), "_mgmt_mib_system_sysDescr_0\t0xa   10\n"
                          "_iso_org\tNULL\n"
                          "_70000\t0x0   0\n");
    EXPECT_EQ(err.text(), "name of variable 1 impossibly short\n");
}

}  // namespace

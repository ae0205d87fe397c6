// The whole receive path of agentfetch, in-process: the fuzz input is the agent's reply,
// handed to the emulated kernel (platform/ostrel_feed.h) as a datagram from 127.0.5.1:161,
// while agentfetch's own stages run as the program runs them: the agent text resolved,
// the request sent and its reply awaited (fetch_query), the reply printed (print_reply)
// and released. The variables are converted into the GetRequest once, and the transport
// stays open from one input to the next (it is closed at exit): every input would convert
// and open alike. Every printed line must be one binding's "name<TAB>value".
//
// The request id is fixed (7) so that inputs can match it. After the fuzz input comes one
// octet that no message header accepts, so a wait that drops the input (another id,
// another version, a PDU that does not decode) ends at once instead of running into its
// time-out. The request is encoded and sent as always, but the kernel takes it without
// the host: nothing leaves the process. Host lookups go to a stub: the local host's name,
// the only name looked up here, is 127.0.0.1, and the machine's resolver is never asked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "fetch/agentfetch.h"
#include "net/hostlookup.h"
#include "platform/ostrel_feed.h"
#include "snmp/names/varcvt.h"

// The transport's closing call (snmp/transport/snmptrans.h, which is not included here: it brings
// the socket layer's names, which must not meet the host's socket headers).
int16_t snmpclose();

namespace {
void close_transport() {
    snmpclose();
}
}  // namespace

namespace {

constexpr int32_t kRequestId = 7;
constexpr uint16_t kAgentPort = 161;
constexpr char kAgent[] = "127.0.5.1";
constexpr size_t kDatagramMax = 65507;  // the most a UDP datagram carries

FILE* null_stream = nullptr;
pdu request_record;
pdu reply_record;

uint32_t stub_resolve(const char*, char* buf, int16_t size) {
    if (size > 0) std::snprintf(buf, static_cast<size_t>(size), "localhost");
    return htonl(INADDR_LOOPBACK);
}

int16_t stub_resolve_addr(uint32_t, char*, int16_t) {
    return -1;
}

// The definitions file of the source tree, else the usual places.
void use_source_definitions() {
    std::string here = __FILE__;
    std::string root = here.substr(0, here.rfind('/'));
    root = root.substr(0, root.rfind('/'));
    std::string path = root + "/snmp.var";
    if (access(path.c_str(), R_OK) == 0) cvt_use_paths(path.c_str(), "snmp.var");
}

// Lines print_reply must write: one per binding with a name that converts.
int expected_lines(const pdu& reply) {
    int lines = 0;
    int count = reply.vars.count > VARS_MAX ? VARS_MAX : reply.vars.count;
    for (int i = 0; i < count; ++i) {
        if (reply.vars.binds[i].name.count < 1) continue;
        octet_string name{0, nullptr};
        if (cvt_num_to_sym(&reply.vars.binds[i].name, &name) == 0) ++lines;
        std::free(name.data);
    }
    return lines;
}

void check_printed(const pdu& reply) {
    char* text = nullptr;
    size_t len = 0;
    FILE* out = open_memstream(&text, &len);
    if (out == nullptr) std::abort();
    print_reply(&reply, out, null_stream);
    std::fclose(out);
    int lines = 0;
    for (size_t start = 0; start < len;) {
        const char* end = static_cast<const char*>(std::memchr(text + start, '\n', len - start));
        if (end == nullptr) std::abort();  // a line without its newline
        if (std::memchr(text + start, '\t', static_cast<size_t>(end - (text + start))) == nullptr) {
            std::abort();
        }
        ++lines;
        start = static_cast<size_t>(end - text) + 1;
    }
    if (lines != expected_lines(reply)) std::abort();
    std::free(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    net::resolve_name = stub_resolve;
    net::resolve_addr = stub_resolve_addr;
    null_stream = std::fopen("/dev/null", "w");
    FILE* err = std::fopen("/dev/null", "w");
    if (null_stream == nullptr || err == nullptr) std::abort();
    stderr = err;  // the library's messages; sanitizer reports write to the descriptor
    use_source_definitions();
    platform::ostrel_swallow_sends(true);
    std::atexit(close_transport);
    static char sys_descr[] = "_mgmt_mib_system_sysDescr_0";
    static char up_time[] = "_mgmt_mib_system_sysUpTime_0";
    char* const variables[] = {sys_descr, up_time};
    int refused = 0;
    if (fetch::build_request(kRequestId, variables, 2, &request_record, &refused, null_stream) != 0 ||
        refused != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t sentinel = 0x00;
    const platform::fed_datagram reply[] = {
        {data, size > kDatagramMax ? kDatagramMax : size}, {&sentinel, 1}};
    if (!platform::ostrel_feed(reply, 2, inet_addr(kAgent), kAgentPort)) std::abort();
    snmp_agent agent{};
    if (resolve_agent(kAgent, &agent, null_stream) != 0) std::abort();

    // Version 1 or 2c, as the input's version octet asks, so that both decoders are fed.
    int32_t version = size > 4 && data[4] == SNMP_VERSION_2C ? SNMP_VERSION_2C : SNMP_VERSION_1;
    int16_t kind = fetch_query(agent, "public", &request_record, &reply_record, 2, version);
    if (kind >= 0) {
        if (reply_record.error_status != 0) {
            std::fprintf(null_stream, "error in variable. error status= %d\n",
                         static_cast<int>(reply_record.error_status));
        }
        check_printed(reply_record);
        pdu_release(&reply_record);
    }
    return 0;
}

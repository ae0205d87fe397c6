// agentfetch's command line: arbitrary arguments (the input split at zero bytes) through
// the option parser. Whatever it accepts must name an agent and at least one variable
// among the arguments, with the time-out and retries in their range; whatever it
// refuses must have said why. The agent argument then goes through the agent-text parser
// (agent_text_checks.h): a text with a colon, a transport or brackets is one of the
// other forms, never a plain address.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "fetch/agentfetch.h"
#include "fuzz/agent_text_checks.h"

namespace {

FILE* null_stream = nullptr;

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    null_stream = std::fopen("/dev/null", "w");
    require(null_stream != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"agentfetch"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 64; i++) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    fetch_args args{};
    char* text = nullptr;
    size_t text_size = 0;
    FILE* err = open_memstream(&text, &text_size);
    require(err != nullptr);
    int rc = parse_fetch_args(argc, argv.data(), &args, err);
    std::fclose(err);
    if (rc != 0) {
        require(rc == 1 && text_size > 0 && text[text_size - 1] == '\n');
    } else {
        require(text_size == 0);
        if (args.action == FETCH_QUERY) {
            require(args.agent != nullptr && args.agent[0] != '-');
            require(args.variable_count >= 1);
            require(args.variables + args.variable_count == argv.data() + argc);
            require(args.agent == args.variables[-1]);
            require(args.timeout >= 0 && args.timeout <= 32767);
            require(args.retries >= 0 && args.retries <= 32767);
            require(args.community != nullptr);
            agent_text parts{};
            agent_text_checks::check_split(args.agent, &parts);
        }
    }
    std::free(text);
    return 0;
}

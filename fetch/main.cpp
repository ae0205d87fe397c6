// agentfetch [-c community] agent variable...
#include <cstdio>
#include "fetch/agentfetch.h"
#include "platform/util/private_memory.h"
#include "platform/util/stdfds.h"

int main(int argc, char** argv) {
    platform::open_standard_descriptors();
    // Passphrases may be in the arguments or the environment from the first instruction on,
    // and the keys made from them follow: no core file or other process gets to read them.
    platform::keep_memory_private();
    return cli_output_status(agentfetch_run(argc, argv, stdout, stderr), stdout, stderr);
}

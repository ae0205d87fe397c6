// agentfetch [-c community] agent variable...
#include <cstdio>
#include "fetch/agentfetch.h"
#include "platform/stdfds.h"

int main(int argc, char** argv) {
    platform::open_standard_descriptors();
    return cli_output_status(agentfetch_run(argc, argv, stdout, stderr), stdout, stderr);
}

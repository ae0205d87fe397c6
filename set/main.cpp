// agentset [options] agent variable type value [variable type value]...
#include <cstdio>
#include "platform/util/stdfds.h"
#include "set/agentset.h"

int main(int argc, char** argv) {
    platform::open_standard_descriptors();
    return cli_output_status(agentset_run(argc, argv, stdout, stderr), stdout, stderr);
}

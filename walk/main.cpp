// agentwalk [options] agent [variable]
#include <cstdio>
#include "platform/util/stdfds.h"
#include "walk/agentwalk.h"

int main(int argc, char** argv) {
    platform::open_standard_descriptors();
    cli_buffer_output(stdout);
    return cli_output_status(agentwalk_run(argc, argv, stdout, stderr), stdout, stderr);
}

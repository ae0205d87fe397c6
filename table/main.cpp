// agenttable [options] agent TABLE
#include <cstdio>
#include "platform/util/stdfds.h"
#include "table/agenttable.h"

int main(int argc, char** argv) {
    platform::open_standard_descriptors();
    return cli_output_status(agenttable_run(argc, argv, stdout, stderr), stdout, stderr);
}

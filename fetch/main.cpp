// agentfetch [-c community] agent variable...
#include <cstdio>
#include "fetch/agentfetch.h"

int main(int argc, char** argv) {
    return agentfetch_run(argc, argv, stdout, stderr);
}

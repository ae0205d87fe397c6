// agentshell: the interactive SNMP query shell.
#include <cstdio>
#include "shell/shell.h"

int main() {
    return shell_main(stdin);
}

#!/usr/bin/env bash
# The main job: build, make sure an agent answers on 127.0.0.1, and query it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the programs: the test suites are test.sh's business.
cmake --build build/release --target agentfetch agentshell -j"$(nproc)"

# Debian's snmpd with the project's own configuration, unless an agent already answers;
# state and pid files in a temporary folder, and it is stopped when this script ends.
source scripts/agent.sh
local_agent_for_script 600

# From the repository root, so that the shipped snmp.var is found.
echo "\$ agentfetch 127.0.0.1 _mgmt_mib_system_sysDescr_0 _mgmt_mib_system_sysUpTime_0"
build/release/fetch/agentfetch 127.0.0.1 _mgmt_mib_system_sysDescr_0 _mgmt_mib_system_sysUpTime_0

# The shell, fed its commands on standard input: a walk of the system group.
walk='agent 127.0.0.1\nmquery _mgmt_mib_system\nquit\n'
echo "\$ printf '$walk' | agentshell"
printf "$walk" | build/release/shell/agentshell
echo

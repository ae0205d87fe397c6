// The commands that change the settings. arg is the command's argument, or null. Each
// returns 0, or -1 after the message of an argument it refused (the setting kept).
#pragma once
#include "shell/settings.h"

int cmd_agent(shell_settings* settings, const char* arg);
int cmd_community(shell_settings* settings, const char* arg);
int cmd_timeout(shell_settings* settings, const char* arg);
int cmd_retry(shell_settings* settings, const char* arg);
int cmd_version(shell_settings* settings, const char* arg);
int cmd_bulk(shell_settings* settings, const char* arg);

// The commands that change the settings. arg is the command's argument, or null.
#pragma once
#include "shell/settings.h"

void cmd_agent(shell_settings* settings, const char* arg);
void cmd_community(shell_settings* settings, const char* arg);
void cmd_timeout(shell_settings* settings, const char* arg);
void cmd_retry(shell_settings* settings, const char* arg);
void cmd_version(shell_settings* settings, const char* arg);
void cmd_bulk(shell_settings* settings, const char* arg);

// The commands of version 3: user, level and key, and the display lines of version 3.
#pragma once
#include "shell/settings.h"

void cmd_user(shell_settings* settings, const char* arg);
void cmd_level(shell_settings* settings, const char* arg);
// arg: "auth|priv PROTOCOL PASSPHRASE"; the passphrase (the rest of the line) is wiped
// in place once its key is made.
void cmd_key(shell_settings* settings, char* arg);
// The lines display adds while the version is 3; never a passphrase or a key.
void print_v3_display(const shell_settings* settings);

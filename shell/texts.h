// The shell's fixed output: banner, prompt, help text and the settings display.
#pragma once
#include "shell/settings.h"

inline constexpr const char* SHELL_VERSION = "3.1b";

void print_banner(const shell_settings* settings);
// Writes the prompt and flushes, so that it is out before the shell waits for input.
void print_prompt();
void print_help();
void print_display(const shell_settings* settings);

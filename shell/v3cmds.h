// The commands of version 3: user, level and key, and the display lines of version 3.
#pragma once
#include <cstddef>
#include <cstdint>
#include "shell/settings.h"

// How key makes a user's key from a passphrase: the library's functions, whose million
// octets of digest a fuzz target replaces with a cheap stand-in.
using key_maker = int16_t (*)(v3_user* user, int16_t protocol, const char* passphrase,
                              std::size_t len);
extern key_maker make_auth_key;
extern key_maker make_priv_key;

// Each returns 0, or -1 after the message of what it refused (the setting kept).
int cmd_user(shell_settings* settings, const char* arg);
int cmd_level(shell_settings* settings, const char* arg);
// arg: "auth|priv PROTOCOL PASSPHRASE"; the passphrase is the rest of the line after the
// blanks that follow the protocol, inner and trailing blanks included. The whole argument
// is wiped in place once the key is made (or refused), and no message shows a word of it.
int cmd_key(shell_settings* settings, char* arg);
// The lines display adds while the version is 3; never a passphrase or a key.
void print_v3_display(const shell_settings* settings);

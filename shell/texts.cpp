#include "shell/texts.h"

#include <cstdio>
#include <cstring>
#include "net/socket.h"
#include "shell/command_table.h"
#include "shell/v3cmds.h"
#include "snmp/snmp.h"

void print_banner(const shell_settings* settings) {
    std::printf("\t\tagentshell Version %s\n", SHELL_VERSION);
    std::fputs("\tSNMP query shell for versions 1, 2c and 3\n", stdout);
    std::fputs("\ttype help for the commands\n\n", stdout);
    std::printf("default community name is %s\n", settings->community);
    std::printf("default timeout is %d seconds\n", static_cast<int>(settings->timeout));
    std::printf("default number of recv retries is %d \n", static_cast<int>(settings->retries));
    std::fputs("\n", stdout);
}

void print_prompt() {
    std::fputs("lookup > ", stdout);
    std::fflush(stdout);
}

void print_help() {
    std::fputs("\nLegal commands are:\n\n", stdout);
    std::fputs("Shortest unique begining is all that is necssary\n", stdout);
    for (std::size_t i = 0; i < shell_command_count; ++i) {
        if (shell_commands[i].help != nullptr) std::fputs(shell_commands[i].help, stdout);
    }
    std::fputs("\n\n", stdout);
}

namespace {

// The community as received from agents: a byte that is no printable ASCII character
// (terminal control sequences among them), and the backslash that would make the
// result ambiguous, is shown as \xHH.
void print_shown_text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        // Unsigned, so that a byte from 0x80 up prints as two digits (\x80) where a negative char
        // would be widened to \xffffff80. An ESC comes out as \x1b and a backslash as \x5c.
        auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte > 0x7E || byte == '\\')
            std::printf("\\x%02x", byte);
        else
            std::putchar(byte);
    }
}

}  // namespace

void print_display(const shell_settings* settings) {
    if (settings->agent_text[0] != '\0') {
        std::printf("     agent              %s\n", settings->agent_text);
    } else {
        uint32_t agent = 0;
        std::memcpy(&agent, settings->agent.address, sizeof agent);
        std::printf("     agent              %s\n", net::inet_ntoa(agent));
    }
    std::fputs("     community id       ", stdout);
    print_shown_text(settings->community);
    std::fputc('\n', stdout);
    std::printf("     maxretries         %d times\n", static_cast<int>(settings->retries));
    std::printf("     timeout            %d seconds\n", static_cast<int>(settings->timeout));
    // The version 1 display stays as it always was.
    if (settings->protocol.version == SNMP_VERSION_3) return print_v3_display(settings);
    if (settings->protocol.version != SNMP_VERSION_2C) return;
    std::printf("     version            2c\n");
    std::printf("     max-repetitions    %d\n",
                static_cast<int>(settings->protocol.max_repetitions));
}

/*
 * Prints to standard output through stdio and only reads the settings it is given. The banner,
 * prompt and help text are fixed, apart from the version and the few settings that the banner
 * fills in. The settings display starts with four lines shared by all versions and then goes by
 * the protocol version: version 3 continues in print_v3_display, version 2c adds two lines here,
 * and anything else ends after the four.
 */
#include "shell/texts.h"

#include <cstdio>
#include <cstring>
#include "net/socket.h"
#include "shell/v3cmds.h"
#include "snmp/snmp.h"

void print_banner(const shell_settings* settings) {
    std::printf("\t\tagentshell Version %s\n", SHELL_VERSION);
    std::fputs("\tSNMP version 1 query shell\n", stdout);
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
    static const char* const lines[] = {
        "\nLegal commands are:\n\n",
        "Shortest unique begining is all that is necssary\n",
        "? or help                     print this message\n",
        "agent machine                 set machine to be queried(same as gateway)\n",
        "community community_name      set community name\n",
        "display                       display settings\n",
        "gateway machine               set machine to be queried (same as agent\n",
        "mquery variable_class\t      query for a variable class\n",
        "next                          query for next variable\n",
        "query variable                query for this variable\n",
        "retry maxretries\t      retry maxtries times\n",
        "timeout <integer>\t      set timeout to <integer>\n",
        "^Z, quit, or exit             quit\n",
        "\n\n",
    };
    // fputs adds no newline, so each string carries its own.
    for (const char* line : lines) std::fputs(line, stdout);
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
    uint32_t agent = 0;
    // The four bytes are copied in memory order with no swap, just as agent_address copies out the
    // value that inet_addr gave.
    std::memcpy(&agent, settings->agent, sizeof agent);
    std::printf("     agent              %s\n", net::inet_ntoa(agent));
    std::fputs("     community id       ", stdout);
    print_shown_text(settings->community);
    std::fputc('\n', stdout);
    std::printf("     maxretries         %d times\n", static_cast<int>(settings->retries));
    std::printf("     timeout            %d seconds\n", static_cast<int>(settings->timeout));
    // The version 1 display stays as it always was.
    if (settings->protocol.version == SNMP_VERSION_3) return print_v3_display(settings);
    // Version 3 has returned by now, so only 2c gets past this test.
    if (settings->protocol.version != SNMP_VERSION_2C) return;
    std::printf("     version            2c\n");
    std::printf("     max-repetitions    %d\n",
                static_cast<int>(settings->protocol.max_repetitions));
}

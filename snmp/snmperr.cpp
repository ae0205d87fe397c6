// print_snmp_error: one fixed message per error code.
#include "snmp/snmperr.h"

namespace {

// Turns an error code into one line of text on a stream. Each row of a constant table pairs a code
// with its message, and print_snmp_error walks the rows from the top until a code matches,
// starting from a fallback text that stays in place when none does. The code is used only for this
// comparison, so its sign and size do not matter to the lookup. Nothing is allocated or changed
// between calls, and no call has to come before another.
struct error_text {
    // Same width as the enum's underlying type and the parameter of print_snmp_error, so the
    // comparison loses no bits.
    int16_t code;
    // Points to a string literal, which lives as long as the program, so no one frees it. The
    // newline is not part of the text; the printer adds it.
    const char* text;
};

constexpr error_text error_texts[] = {
    {SNMP_OK, "snmp: no error"},
    {ERR_MEMORY, "generic error: memory allocatation error"},
    {ERR_UNSPECIFIED, "generic error: unspecified error"},
    {ASN_ERR_NEG_INPUT, "asn function error: input buffer of negative length"},
    {ASN_ERR_NEG_OUTPUT, "asn function error: output buffer of negative length"},
    {ASN_ERR_NO_INPUT, "asn function error: no input buffer"},
    {ASN_ERR_NO_OUTPUT, "asn function error: no output buffer"},
    {ASN_ERR_UNKNOWN_TYPE, "asn function error: unknown asn type"},
    {ASN_ERR_END_OF_INPUT, "asn function error: unexpected end to input buffer"},
    {ASN_ERR_INDEFINITE, "asn function error: indefinite lengths are not supported"},
    {ASN_ERR_OUTPUT_SMALL, "asn function error: output buffer insufficiently large"},
    {ASN_ERR_WRONG_TYPE, "asn function error: unexpected asn type encountered"},
    {ASN_ERR_TOO_MANY_VARS, "asn function error: variable list has too many variables"},
    {ASN_ERR_TOO_LONG, "asn function error: asn structure was too long"},
    {ASN_ERR_BAD_STRUCTURE, "asn function error: asn structure wrong for type"},
    {ASN_ERR_PACKET_SIZE, "asn function error:maximum allowed size for packet exceeded"},
    {ASN_ERR_VALUE_TOO_LONG, "asn function error: value too long for type"},
    {ASN_ERR_NO_SESSION, "asn function error: no session id found/provided"},
    {TBL_ERR_OVERFLOW, "table error: table overflow"},
    {TBL_ERR_NOT_FOUND, "table error: id not found"},
    {COM_ERR_BAD_STREAM, "communications error: the connection carried no SNMP message"},
    {COM_ERR_CONNECTION_CLOSED, "communications error: the agent closed the connection"},
    {COM_ERR_NO_SOCKET, "communications error: socket not initialized"},
    {COM_ERR_NO_DEST, "communications error: no destination provided in send"},
    {COM_ERR_NO_SESSION, "communications error: no session id provided in send"},
    {COM_ERR_NO_SESSION_LEN, "communications error: no session id length in send"},
    {COM_ERR_UNKNOWN_SERVICE, "communications error: unknown service"},
    {COM_ERR_NO_SUCH_ID, "communications error: no such request id in table"},
    {COM_ERR_SEND_TIMEOUT, "communications error: send timeout"},
    {COM_ERR_NO_RECV_BUFFER, "communications error: no receive buffer"},
    {COM_ERR_NO_REQ_ID, "communications error: no request id in call to receive"},
    {COM_ERR_SOCKET, "communications error: cannot create socket"},
    {COM_ERR_BIND, "communications error: cannot bind socket"},
    {COM_ERR_SEND, "communications error: generic error in send"},
    {COM_ERR_NO_HOSTNAME, "communications error: cannot find local host name"},
    {COM_ERR_NO_HOSTADDR, "communications error: cannot find local host address"},
    {COM_ERR_BAD_VERSION, "communications error: bad protocol version"},
    {COM_ERR_RECV_TIMEOUT, "communications error: receive timeout"},
    {COM_ERR_REPLY_TOO_LARGE, "communications error: reply too large for a version 1 record"},
    {COM_ERR_REQUEST_TOO_LONG, "communications error: request too long for one message"},
    {COM_ERR_STOPPED, "communications error: stopped"},
    {COM_ERR_CONNECT, "communications error: cannot connect to the agent"},
    {CVT_ERR_NO_FILE, "converter error: no initialization file"},
    {CVT_ERR_BOUNDS, "converter error: numeric variable not in legal bounds"},
    {CVT_ERR_NO_BUFFER, "converter error: no buffer for conversion"},
    {CVT_ERR_NO_NUMERIC, "converter error: no numeric correspondent"},
    {CVT_ERR_NO_NAME, "converter error: no variable name to convert"},
    {CVT_ERR_UNKNOWN_CONVERSION, "converter error: unknown conversion requested"},
    {CVT_ERR_UNKNOWN_VAR, "converter error: unknown variable"},
    {AUTH_ERR_NO_MESSAGE, "authentication error: no message to authenticate"},
    {USM_ERR_UNKNOWN_USER, "authentication error: the agent does not know this user"},
    {USM_ERR_WRONG_DIGEST,
     "authentication error: wrong digest (is the authentication passphrase right?)"},
    {USM_ERR_UNSUPPORTED_LEVEL, "authentication error: security level not supported for this user"},
    {USM_ERR_DECRYPTION,
     "privacy error: the agent could not decrypt the request (is the privacy passphrase right?)"},
    {USM_ERR_NO_DISCOVERY, "communications error: no answer to engine discovery"},
    {USM_ERR_TIME_WINDOW, "authentication error: message not in the agent's time window"},
    {USM_ERR_UNKNOWN_ENGINE, "authentication error: unknown engine ID"},
    {USM_ERR_SHORT_PASSPHRASE, "authentication error: passphrase shorter than 8 characters"},
    {USM_ERR_CRYPTO, "crypto error: the crypto library failed"},
    {USM_ERR_REPORT, "report error: the agent refused the message"},
    {USM_ERR_UNKNOWN_CONTEXT, "report error: the agent does not know this context"},
    {USM_ERR_BAD_PARAMETERS, "authentication error: malformed security parameters"},
    {USM_ERR_NO_PROTOCOL,
     "authentication error: the security level needs a protocol and a passphrase"},
    {USM_ERR_NO_USER, "no user specified (user name)"},
};

// Kept outside the table because it belongs to no code; a row would need a code of its own.
constexpr const char* unknown_text = "error printer error: unknown error type";

}  // namespace

int print_snmp_error(int16_t code, FILE* stream) {
    // With no stream there is nowhere to write, and the result is the same 0 as after printing, so
    // a caller cannot tell the two apart.
    if (stream == nullptr) return 0;
    // Set before the search, so text is never null at the fprintf, whether or not a row matches.
    const char* text = unknown_text;
    // A linear search over a few dozen rows. For -15 it passes eight rows and stops at the ninth,
    // giving "asn function error: unexpected end to input buffer".
    for (const error_text& entry : error_texts) {
        if (entry.code == code) {
            text = entry.text;
            // The first match wins: a second row with the same code would never be printed.
            break;
        }
    }
    // The message goes in as an argument, not as the format, so a percent sign in a text would
    // print as it stands.
    std::fprintf(stream, "%s\n", text);
    return 0;
}

// Error codes of the SNMP library and their printer.
#pragma once
#include <cstdint>
#include <cstdio>

enum : int16_t {
    SNMP_OK = 0,
    ERR_MEMORY = -1,
    ERR_UNSPECIFIED = -2,

    ASN_ERR_NEG_INPUT = -10,
    ASN_ERR_NEG_OUTPUT = -11,
    ASN_ERR_NO_INPUT = -12,
    ASN_ERR_NO_OUTPUT = -13,
    ASN_ERR_UNKNOWN_TYPE = -14,
    ASN_ERR_END_OF_INPUT = -15,
    ASN_ERR_INDEFINITE = -16,
    ASN_ERR_OUTPUT_SMALL = -17,
    ASN_ERR_WRONG_TYPE = -18,
    ASN_ERR_TOO_MANY_VARS = -19,
    ASN_ERR_TOO_LONG = -20,
    ASN_ERR_BAD_STRUCTURE = -21,
    ASN_ERR_PACKET_SIZE = -22,
    ASN_ERR_VALUE_TOO_LONG = -23,
    ASN_ERR_NO_SESSION = -24,

    // Each family starts at a fresh multiple of ten, and every value is written out, so adding a
    // code shifts no other.
    TBL_ERR_OVERFLOW = -30,
    TBL_ERR_NOT_FOUND = -31,

    COM_ERR_BAD_STREAM = -38,         // a connection carried what is no message
    COM_ERR_CONNECTION_CLOSED = -39,  // the agent closed the connection
    COM_ERR_NO_SOCKET = -40,
    COM_ERR_NO_DEST = -41,
    COM_ERR_NO_SESSION = -42,
    COM_ERR_NO_SESSION_LEN = -43,
    COM_ERR_UNKNOWN_SERVICE = -44,
    COM_ERR_NO_SUCH_ID = -45,
    COM_ERR_SEND_TIMEOUT = -46,
    COM_ERR_NO_RECV_BUFFER = -47,
    COM_ERR_NO_REQ_ID = -48,
    COM_ERR_SOCKET = -49,
    COM_ERR_BIND = -50,
    COM_ERR_SEND = -51,
    COM_ERR_NO_HOSTNAME = -52,
    COM_ERR_NO_HOSTADDR = -53,
    COM_ERR_BAD_VERSION = -54,
    COM_ERR_RECV_TIMEOUT = -55,
    COM_ERR_REPLY_TOO_LARGE = -56,  // more than the version's records take
    COM_ERR_REQUEST_TOO_LONG = -57,  // more than a request message may hold
    COM_ERR_STOPPED = -58,           // the front end stopped the exchange before it began
    COM_ERR_CONNECT = -59,           // no connection to the agent could be made

    CVT_ERR_NO_FILE = -60,
    CVT_ERR_BOUNDS = -61,
    CVT_ERR_NO_BUFFER = -62,
    CVT_ERR_NO_NUMERIC = -63,
    CVT_ERR_NO_NAME = -64,
    CVT_ERR_UNKNOWN_CONVERSION = -65,
    CVT_ERR_UNKNOWN_VAR = -66,

    AUTH_ERR_NO_MESSAGE = -70,

    USM_ERR_UNKNOWN_USER = -80,
    USM_ERR_WRONG_DIGEST = -81,
    USM_ERR_UNSUPPORTED_LEVEL = -82,
    USM_ERR_DECRYPTION = -83,
    USM_ERR_NO_DISCOVERY = -84,
    USM_ERR_TIME_WINDOW = -85,
    USM_ERR_UNKNOWN_ENGINE = -86,
    USM_ERR_SHORT_PASSPHRASE = -87,
    USM_ERR_CRYPTO = -88,
    USM_ERR_REPORT = -89,
    USM_ERR_UNKNOWN_CONTEXT = -90,
    USM_ERR_BAD_PARAMETERS = -91,
    USM_ERR_NO_PROTOCOL = -92,
    USM_ERR_NO_USER = -93,
};

// Writes the code's message and a newline to stream; always returns 0.
int print_snmp_error(int16_t code, FILE* stream);

// The -O letters as snmpcmd(1) documents them.
#include <cstring>
#include "snmp/display/format.h"

namespace display {

bool read_letters(const char* letters, uint32_t* flags, char* bad) {
    static constexpr char known[] = "nfsSvqQetxabUT";
    static constexpr uint32_t bits[] = {
        OUT_NUMERIC,      OUT_FULL,         OUT_SUFFIX, OUT_MODULE, OUT_VALUE_ONLY,
        OUT_QUICK,        OUT_NO_TYPE,      OUT_ENUM_NUMBERS, OUT_TICKS_NUMBER, OUT_HEX,
        OUT_ASCII,        OUT_BARE_INDEX,   OUT_NO_UNITS, OUT_HEX_TEXT};
    uint32_t add = OUT_ON;
    for (const char* p = letters; *p != '\0'; ++p) {
        const char* at = std::strchr(known, *p);
        if (at == nullptr) {
            *bad = *p;
            return false;
        }
        uint32_t bit = bits[at - known];
        // The name letters replace one another: the last one given counts.
        if (bit & (OUT_NUMERIC | OUT_FULL | OUT_SUFFIX | OUT_MODULE)) {
            add &= ~(OUT_NUMERIC | OUT_FULL | OUT_SUFFIX | OUT_MODULE);
            *flags &= ~(OUT_NUMERIC | OUT_FULL | OUT_SUFFIX | OUT_MODULE);
        }
        add |= bit;
    }
    *flags |= add;
    return true;
}

std::string letter_refusal(char bad) {
    std::string text = "unknown output letter ";
    text += bad;
    text += " (use n f s S v q Q e t x a b U T)";
    return text;
}

}  // namespace display

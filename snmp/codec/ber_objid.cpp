// OBJECT IDENTIFIER.
#include <bit>
#include <cstring>
#include "snmp/codec/asn.h"
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// The first two arcs from the first sub-identifier (X.690 8.19.4): below 40 arc 0, below 80
// arc 1, all above belong to arc 2, whose second arc may be any size.
void first_arcs(objid& value, uint32_t first) {
    uint32_t arc = first < 80 ? first / 40 : 2;
    value.subid[0] = arc;
    value.subid[1] = first - 40 * arc;
}

// Eight octets in memory order.
uint64_t load_run(const uint8_t* pos) {
    uint64_t run = 0;
    std::memcpy(&run, pos, sizeof run);
    return run;
}

// Eight entries, one from each octet of run in memory order.
void widen_run(uint32_t* entry, uint64_t run) {
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i halves = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(run)), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entry), _mm_unpacklo_epi16(halves, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entry + 4), _mm_unpackhi_epi16(halves, zero));
#else
    uint8_t octets[8];
    std::memcpy(octets, &run, sizeof octets);
    for (int k = 0; k < 8; ++k) entry[k] = octets[k];
#endif
}

// Of eight octets loaded in memory order, how many come before the first with its high
// bit set (8 when none has it).
int leading_clean_octets(uint64_t run) {
    const uint64_t high = run & 0x8080808080808080u;
    if (high == 0) return 8;
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(high) >> 3;
    return std::countl_zero(high) >> 3;
}

// One sub-identifier from pos, which lies before end: its value into entry, and the
// position after its last octet; null when it does not fit 32 bits or does not end.
const uint8_t* one_subid(const uint8_t* pos, const uint8_t* end, uint32_t& entry) {
    uint32_t subid = 0;
    for (;;) {
        const uint8_t octet = *pos++;
        subid = (subid << 7) | (octet & 0x7Fu);
        if ((octet & 0x80) == 0) break;
        if (pos == end || (subid >> 25) != 0) return nullptr;  // unfinished, or too wide
    }
    entry = subid;
    return pos;
}

// The common case decoded in one pass: contents that lie wholly within the input and the
// budget, eight octets fewer than a name has entries at least, and that decode without a
// fault. It takes what the careful loop below would take and returns the end of the
// contents, or null having changed nothing but value's entries, for that loop to decode
// again and name the fault.
const uint8_t* decode_clean(const uint8_t* pos, uint16_t length, objid& value) {
    const uint8_t* end = pos + length;
    int count = 0;
    uint32_t subid = 0;
    uint8_t octet = 0;
    // The first sub-identifier stands for two arcs; each of the others takes an entry.
    while (pos != end) {
        octet = *pos++;
        if ((subid >> 25) != 0) return nullptr;  // seven more bits would not fit 32
        subid = (subid << 7) | (octet & 0x7Fu);
        if ((octet & 0x80) == 0) {
            first_arcs(value, subid);
            count = 2;
            subid = 0;
            break;
        }
    }
    // Fewer octets than entries by eight: every sub-identifier has its entry, and eight
    // entries written from any octet of the contents stay within the name.
    uint32_t* entry = value.subid + count;
    if (count == 0) return nullptr;  // the first sub-identifier never ended
    // Eight octets at a time while eight remain: those before the first with its high bit
    // set are whole sub-identifiers below 128 (the usual run of a name), taken at once;
    // the one that octet opens is read octet by octet.
    while (end - pos >= 8) {
        const uint64_t run = load_run(pos);
        widen_run(entry, run);
        const int clean = leading_clean_octets(run);
        entry += clean;
        pos += clean;
        if (clean == 8) continue;
        pos = one_subid(pos, end, *entry);
        if (pos == nullptr) return nullptr;
        ++entry;
    }
    // The last few from the last eight octets of contents at least eight long, shifted so
    // that the first still to read comes first and zeros follow (little-endian order).
    if constexpr (std::endian::native == std::endian::little) {
        const auto rest = static_cast<int>(end - pos);
        if (rest > 0 && length >= 8) {
            const uint64_t run = load_run(end - 8) >> (8 * (8 - rest));
            if (leading_clean_octets(run) == 8) {
                widen_run(entry, run);
                entry += rest;
                pos = end;
            }
        }
    }
    while (pos != end) {
        pos = one_subid(pos, end, *entry);
        if (pos == nullptr) return nullptr;
        ++entry;
    }
    value.count = static_cast<int16_t>(entry - value.subid);
    return pos;
}

// The contents octet by octet, every bound checked on the way, so that a fault is named
// as it is met. Kept out of line: the common case above stays small.
[[gnu::noinline]] const uint8_t* decode_careful(int16_t& in_count, const uint8_t* pos,
                                               uint16_t length, int16_t& budget, objid& value) {
    // Each sub-identifier in base 128, high bit set on all its octets but the last. The
    // first one stands for two arcs: its first octet takes two entries of the budget.
    value.count = 0;
    budget = static_cast<int16_t>(budget - 1);
    uint32_t subid = 0;
    bool open = false;  // a sub-identifier has begun and not ended
    for (uint16_t i = 0; i < length; ++i) {
        if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
        if (budget <= 0 && i > 0) return asn_get_fail(in_count, ASN_ERR_OUTPUT_SMALL);
        if (!open && value.count >= OBJID_MAX) return asn_get_fail(in_count, ASN_ERR_TOO_LONG);
        uint8_t octet = *pos++;
        --in_count;
        --budget;
        // Seven more bits must still fit 32: nothing may stand in the top seven.
        if ((subid >> 25) != 0) return asn_get_fail(in_count, ASN_ERR_BAD_STRUCTURE);
        subid = (subid << 7) | (octet & 0x7Fu);
        open = (octet & 0x80) != 0;
        if (open) continue;
        if (value.count == 0) {
            first_arcs(value, subid);
            value.count = 2;
        } else {
            value.subid[value.count++] = subid;
        }
        subid = 0;
    }
    // The last octet must close its sub-identifier.
    if (open) return asn_get_fail(in_count, ASN_ERR_BAD_STRUCTURE);
    return pos;
}

}  // namespace

const uint8_t* asn_get_objid(int16_t& in_count, const uint8_t* pos, int16_t& budget, objid& value) {
    uint16_t length = 0;
    pos = asn_get_header(in_count, pos, ASN_OBJECT_ID, length);
    if (pos == nullptr) return nullptr;
    if (length == 0) return pos;  // the destination keeps what it held
    if (in_count <= 0) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
    // Within the input and with budget to spare, no bound can be reached on the way.
    if (length <= in_count && length < budget && length < OBJID_MAX - 8) {
        if (const uint8_t* next = decode_clean(pos, length, value)) {
            in_count = static_cast<int16_t>(in_count - length);
            budget = static_cast<int16_t>(budget - 1 - length);
            return next;
        }
    }

    return decode_careful(in_count, pos, length, budget, value);
}

namespace {

// Whether the first two arcs fit one sub-identifier: arcs 0 and 1 have 40 children each,
// and under arc 2 the sum 80 + b must stay within 32 bits.
bool arcs_combine(const objid& value) {
    if (value.count < 2) return true;  // nothing or one arc: written as no sub-identifier
    uint32_t a = value.subid[0], b = value.subid[1];
    return a < 2 ? b < 40 : a == 2 && b <= UINT32_MAX - 80;
}

// The i-th value on the wire: the first two arcs combined, then the others as they are.
uint32_t wire_value(const objid& value, int i) {
    if (i == 0) return value.subid[0] * 40 + value.subid[1];
    return value.subid[i + 1];
}

// Writes v in base 128, its last group just before pos: the whole 32-bit value, in up
// to five groups.
uint8_t* put_subid(int16_t& written, uint8_t* pos, int16_t& space, uint32_t v) {
    if (space < 1) return asn_put_fail(written, ASN_ERR_END_OF_INPUT);
    *--pos = static_cast<uint8_t>(v & 0x7F);
    --space;
    ++written;
    for (uint32_t rest = v >> 7; rest != 0; rest >>= 7) {
        if (space < 1) return asn_put_fail(written, ASN_ERR_END_OF_INPUT);
        *--pos = static_cast<uint8_t>((rest & 0x7F) | 0x80);
        --space;
        ++written;
    }
    return pos;
}

}  // namespace

uint8_t* asn_put_objid(int16_t& byte_count, uint8_t* pos, int16_t& space, const objid* value) {
    if (pos == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_OUTPUT);
    if (value == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    if (value->count > OBJID_MAX) return asn_put_fail(byte_count, ASN_ERR_TOO_LONG);
    if (!arcs_combine(*value)) return asn_put_fail(byte_count, ASN_ERR_BAD_STRUCTURE);
    int values = value->count >= 2 ? value->count - 1 : 0;
    int16_t written = 0;
    // With room for the longest form of every value, no check is needed on the way.
    if (space > 5 * values) {
        uint8_t* start = pos;
        // Four values below 128 at a time where they come (the usual run of a name): one
        // octet each. The first value, which combines two arcs, is never among them.
        for (int i = values - 1; i >= 0;) {
            if (i >= 4) {
                const uint32_t* arc = value->subid + i - 2;  // the values i - 3 to i
                if ((arc[0] | arc[1] | arc[2] | arc[3]) < 0x80) {
                    pos -= 4;
                    for (int k = 0; k < 4; ++k) pos[k] = static_cast<uint8_t>(arc[k]);
                    i -= 4;
                    continue;
                }
            }
            uint32_t v = wire_value(*value, i--);
            *--pos = static_cast<uint8_t>(v & 0x7F);
            for (v >>= 7; v != 0; v >>= 7) *--pos = static_cast<uint8_t>((v & 0x7F) | 0x80);
        }
        written = static_cast<int16_t>(start - pos);
        space = static_cast<int16_t>(space - written);
        values = 0;
    }
    for (int i = values - 1; i >= 0; --i) {
        pos = put_subid(written, pos, space, wire_value(*value, i));
        if (pos == nullptr) return asn_put_fail(byte_count, written);
    }
    pos = asn_put_header(written, pos, space, ASN_OBJECT_ID);
    if (pos == nullptr) return asn_put_fail(byte_count, written);
    byte_count = static_cast<int16_t>(byte_count + written);
    return pos;
}

// The value printer's formats, one row per case, and value_text against print_value.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "snmp/print/printval.h"

namespace {

// What print_value writes for the value, read back from a memory stream.
std::string printed(const var_value* value) {
    // The stream allocates text itself. Both text and size are dependable only after a flush or
    // close, so fclose has to come before they are read, and the buffer is then freed here.
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    EXPECT_NE(stream, nullptr);
    EXPECT_EQ(print_value(value, stream), 0);
    std::fclose(stream);
    // Built from the size and not up to the first zero byte, so a stray zero in the output would
    // show up as a difference.
    std::string out(text, size);
    std::free(text);
    return out;
}

// The same value through value_text, which hands back a heap string that the caller frees. A null
// result is recorded as a failure and replaced by an empty text, since a std::string must not be
// built from a null pointer.
std::string composed(const var_value* value) {
    char* text = value_text(value);
    EXPECT_NE(text, nullptr);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

// Storage for string values: len octets and the zero octet after them.
struct owned_value {
    var_value value{};
    std::vector<uint8_t> storage;
};

// Points a string value at its storage (the record may have been copied since).
const var_value* use(owned_value& o) {
    // string_of stores at least the closing zero octet, so even an empty string gets a data
    // pointer here. Values of other kinds have empty storage and are left as they are.
    if (!o.storage.empty()) o.value.string.data = o.storage.data();
    return &o.value;
}

owned_value integer(int32_t v) {
    owned_value o;
    o.value.type = VT_INTEGER;
    o.value.integer = v;
    return o;
}

// Counter, gauge and timeticks share the unsigned32 field, so the type is a parameter.
owned_value unsigned_of(int16_t type, uint32_t v) {
    owned_value o;
    o.value.type = type;
    o.value.unsigned32 = v;
    return o;
}

// len leaves out the closing zero: {'a','b','c'} gives four stored octets and a len of 3. The data
// pointer is not set here, because it would refer to the storage of this object and not of a later
// copy; call use() on the final object before printing.
owned_value string_of(int16_t type, const std::vector<uint8_t>& bytes) {
    owned_value o;
    o.value.type = type;
    o.storage = bytes;
    o.storage.push_back(0);
    o.value.string.len = static_cast<uint16_t>(bytes.size());
    return o;
}

// The subidentifiers are written without a bound check, so the list must not be longer than the
// record's array, for which the tests use OBJID_MAX.
owned_value objid_of(const std::vector<uint32_t>& subids) {
    owned_value o;
    o.value.type = VT_OBJID;
    o.value.oid.count = static_cast<int16_t>(subids.size());
    for (size_t i = 0; i < subids.size(); ++i) o.value.oid.subid[i] = subids[i];
    return o;
}

owned_value address_of(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    owned_value o;
    o.value.type = VT_IPADDR;
    o.value.ipaddr[0] = a;
    o.value.ipaddr[1] = b;
    o.value.ipaddr[2] = c;
    o.value.ipaddr[3] = d;
    return o;
}

owned_value counter64(uint64_t v) {
    owned_value o = {};
    o.value.type = VT_COUNTER64;
    o.value.unsigned64 = v;
    return o;
}

// A value with nothing but its type set, for the types that carry no data and for type numbers the
// printer does not know.
owned_value typed(int16_t type) {
    owned_value o;
    o.value.type = type;
    return o;
}

// Holds the value with its storage, so copying a row copies the octets too, and the pointer has to
// be set again by use().
struct format_case {
    const char* what;
    owned_value value;
    const char* text;
};

// Numbers are shown as the hexadecimal bit pattern, three blanks and the decimal value, so -1
// gives 0xffffffff and -1. A string is shown as text only if its octets all lie from blank to
// tilde. A single one outside turns the whole string to hexadecimal, each octet without a leading
// zero and followed by a blank: 0x61 0x01 0xFF gives "61 1 ff ". Object identifiers likewise keep
// the blank after their last number.
std::vector<format_case> cases() {
    return {
        {"integer -1", integer(-1), "0xffffffff   -1"},
        {"integer 10", integer(10), "0xa   10"},
        {"integer 0", integer(0), "0x0   0"},
        {"integer min", integer(INT32_MIN), "0x80000000   -2147483648"},
        {"counter max", unsigned_of(VT_COUNTER, 4294967295u), "0xffffffff   4294967295"},
        {"gauge", unsigned_of(VT_GAUGE, 2147483648u), "0x80000000   2147483648"},
        {"timeticks 0", unsigned_of(VT_TIMETICKS, 0), "0x0   0"},
        {"empty string", string_of(VT_STRING, {}), ""},
        {"string abc", string_of(VT_STRING, {'a', 'b', 'c'}), "abc"},
        {"string blank and tilde", string_of(VT_STRING, {' ', '~'}), " ~"},
        {"string unprintable", string_of(VT_STRING, {0x61, 0x01, 0xFF}), "61 1 ff "},
        {"string with 0x7f", string_of(VT_STRING, {'a', 0x7F}), "61 7f "},
        {"string with 0x80", string_of(VT_STRING, {0x80}), "80 "},
        {"string with zero", string_of(VT_STRING, {'a', 0x00, 'b'}), "61 0 62 "},
        {"objid 1.3.6.1", objid_of({1, 3, 6, 1}), "1 3 6 1 "},
        {"objid empty", objid_of({}), ""},
        {"objid large arc", objid_of({1, 4294967295u}), "1 4294967295 "},
        {"null", typed(VT_NULL), "NULL"},
        {"ipaddress", address_of(10, 0, 0, 1), "10.0.0.1"},
        {"ipaddress high", address_of(192, 168, 0, 255), "192.168.0.255"},
        {"opaque", string_of(VT_OPAQUE, {'x', 'y'}), "unprintable (opaque)"},
        {"counter64 max", counter64(UINT64_MAX), "0xffffffffffffffff   18446744073709551615"},
        {"counter64 past 32 bits", counter64(4294967296u), "0x100000000   4294967296"},
        {"counter64 0", counter64(0), "0x0   0"},
        {"noSuchObject", typed(VT_NO_SUCH_OBJECT), "noSuchObject"},
        {"noSuchInstance", typed(VT_NO_SUCH_INSTANCE), "noSuchInstance"},
        {"endOfMibView", typed(VT_END_OF_MIB_VIEW), "endOfMibView"},
        {"type 9", typed(9), "unknown value type"},
        {"type 14", typed(14), "unknown value type"},
        {"type -1", typed(-1), "unknown value type"},
    };
}

TEST(PrintValue, FormatsPerType) {
    // The reference is not const because use() writes the data pointer into the row. The vector
    // returned by cases() lives until the loop ends, so the pointers stay valid.
    for (format_case& c : cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printed(use(c.value)), c.text);
        EXPECT_EQ(composed(use(c.value)), c.text);
    }
}

TEST(PrintValue, AbsentValue) {
    EXPECT_EQ(printed(nullptr), "no value");
    EXPECT_EQ(composed(nullptr), "no value");
}

TEST(PrintValue, NoCaseEndsWithNewline) {
    for (format_case& c : cases()) {
        std::string text = printed(use(c.value));
        // The empty string and the empty object identifier print nothing, and back() on an empty
        // text is undefined.
        if (!text.empty()) {
            EXPECT_NE(text.back(), '\n') << c.what;
        }
    }
}

// A len of 5 with a null pointer: the printer has to test the pointer and not only the length.
// printed() also expects a return of 0, so this counts as success and not as an error.
TEST(PrintValue, StringWithoutStorageWritesNothing) {
    owned_value o = typed(VT_STRING);
    o.value.string.len = 5;
    o.value.string.data = nullptr;
    EXPECT_EQ(printed(&o.value), "");
}

// Each subidentifier 7 prints as two characters, the digit and a blank, so the size divided by two
// is the number printed. A count five past the limit must stop at OBJID_MAX, and a negative count
// prints nothing.
TEST(PrintValue, ObjidCountBeyondRecordIsBounded) {
    owned_value o = objid_of({});
    for (int i = 0; i < OBJID_MAX; ++i) o.value.oid.subid[i] = 7;
    o.value.oid.count = OBJID_MAX + 5;
    std::string text = printed(&o.value);
    EXPECT_EQ(text.size(), static_cast<size_t>(OBJID_MAX) * 2);
    o.value.oid.count = -3;
    EXPECT_EQ(printed(&o.value), "");
}

// Texts far beyond an 80-character work area come back whole.
TEST(ValueText, LongTextsAreNotCut) {
    std::vector<uint8_t> letters(1000, 'q');
    owned_value text = string_of(VT_STRING, letters);
    EXPECT_EQ(composed(use(text)), std::string(1000, 'q'));

    // Octets above 0x7e take the hexadecimal path, three characters each, so 600 octets make a
    // text of 1800.
    std::vector<uint8_t> bytes(600, 0xAB);
    owned_value hex = string_of(VT_STRING, bytes);
    std::string want;
    for (int i = 0; i < 600; ++i) want += "ab ";
    EXPECT_EQ(composed(use(hex)), want);
    EXPECT_EQ(printed(use(hex)), want);

    // Ten digits and a blank for each subidentifier, in the largest number of them. The values lie
    // above INT32_MAX, so signed formatting would show as a minus sign.
    owned_value id = objid_of({});
    id.value.oid.count = OBJID_MAX;
    std::string ids;
    for (int i = 0; i < OBJID_MAX; ++i) {
        id.value.oid.subid[i] = 4000000000u + static_cast<uint32_t>(i);
        ids += std::to_string(4000000000u + static_cast<uint32_t>(i)) + " ";
    }
    EXPECT_EQ(composed(&id.value), ids);
}

// The longest strings a message can hold, every octet at its widest, and with one
// printable octet: the composed text is whole and the same as the printed one.
TEST(ValueText, LongestStringsComposeWhole) {
    struct row {
        size_t len;
        uint8_t octet;
    };
    for (row r : {row{32767, 0xFF}, row{32767, 0x01}, row{4096, 0x7F}, row{2, 0xA0}}) {
        std::vector<uint8_t> bytes(r.len, r.octet);
        bytes[0] = 'a';
        owned_value hex = string_of(VT_STRING, bytes);
        std::string text = composed(use(hex));
        EXPECT_EQ(text, printed(use(hex))) << r.len;
        EXPECT_EQ(text.substr(0, 3), "61 ") << r.len;
    }
}

// The name column: the internet prefix dropped only before '_' or the end, the name cut at
// a zero byte as a C string would be, and always the tab.
TEST(NameColumn, ShownNameAndTab) {
    // The name is a std::string because the last row has a zero byte inside it, which a plain C
    // string could not carry past that point.
    struct row {
        std::string name;
        const char* want;
    };
    // The prefix matches in either case. In "_iso_org_dod_internet2_x" a '2' follows it, so it is
    // part of a longer word and stays. The length 25 in the last row covers 23 characters, the
    // zero byte and the 'b', and the output must stop before the zero.
    const std::vector<row> rows = {
        {"_iso_org_dod_internet_mgmt_mib_system_sysDescr_0", "_mgmt_mib_system_sysDescr_0\t"},
        {"_ISO_org_DOD_internet_private", "_private\t"},
        {"_iso_org_dod_internet", "\t"},
        {"_iso_org_dod_internet2_x", "_iso_org_dod_internet2_x\t"},
        {"_iso_org", "_iso_org\t"},
        {"", "\t"},
        {std::string("_iso_org_dod_internet_a\0b", 25), "_a\t"},
    };
    for (const row& r : rows) {
        char* text = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&text, &size);
        ASSERT_NE(stream, nullptr);
        print_name_column(r.name.data(), r.name.size(), stream);
        std::fclose(stream);
        EXPECT_EQ(std::string(text, size), r.want) << r.name;
        std::free(text);
    }
}

// A binding line is the name column, the value's text and a newline, also when it is
// longer than the room it is gathered in (a long name, a long hexadecimal string).
TEST(BindingLine, ColumnValueAndNewline) {
    std::vector<owned_value> values;
    values.push_back(integer(-5));
    values.push_back(unsigned_of(VT_TIMETICKS, 4000000000u));
    values.push_back(string_of(VT_STRING, {'u', 'p'}));
    values.push_back(string_of(VT_STRING, std::vector<uint8_t>(300, 0x01)));
    values.push_back(string_of(VT_STRING, std::vector<uint8_t>(2000, 'z')));
    values.push_back(objid_of({1, 3, 6, 1, 4294967295u}));
    values.push_back(address_of(10, 0, 0, 1));
    values.push_back(typed(VT_END_OF_MIB_VIEW));
    const std::vector<std::string> names = {
        "_iso_org_dod_internet_mgmt_mib_system_sysDescr_0",
        "",
        "_iso_org_dod_internet_" + std::string(700, 'n'),
    };
    for (const std::string& name : names) {
        for (owned_value& v : values) {
            char* text = nullptr;
            size_t size = 0;
            FILE* stream = open_memstream(&text, &size);
            ASSERT_NE(stream, nullptr);
            print_binding_line(name.data(), name.size(), use(v), stream);
            std::fclose(stream);
            const std::string line(text, size);
            std::free(text);

            stream = open_memstream(&text, &size);
            ASSERT_NE(stream, nullptr);
            print_name_column(name.data(), name.size(), stream);
            print_value(use(v), stream);
            std::fputc('\n', stream);
            std::fclose(stream);
            EXPECT_EQ(line, std::string(text, size)) << name.size() << " " << v.value.type;
            std::free(text);
        }
    }
}

// Lines written one after another into one stream, with other writes between them, come
// out in order and whole, whatever room the stream's buffer has left at each: fully
// buffered with little or much room (a line formatted in the buffer, or written as usual
// when its longest text would not fit), line buffered, unbuffered.
TEST(BindingLine, InOrderWhateverTheStreamsRoom) {
    std::vector<owned_value> values;
    values.push_back(integer(-5));
    values.push_back(string_of(VT_STRING, {'u', 'p'}));
    values.push_back(string_of(VT_STRING, std::vector<uint8_t>(90, 0xfe)));
    values.push_back(objid_of({1, 3, 6, 1, 4294967295u}));
    values.push_back(unsigned_of(VT_COUNTER, 7));
    const std::string name = "_iso_org_dod_internet_mgmt_mib_interfaces_ifTable_ifEntry_ifDescr_1";
    std::string expected;
    for (int round = 0; round < 20; ++round) {
        for (owned_value& v : values) {
            char* text = nullptr;
            size_t size = 0;
            FILE* piece = open_memstream(&text, &size);
            ASSERT_NE(piece, nullptr);
            print_name_column(name.data(), name.size(), piece);
            print_value(use(v), piece);
            std::fputc('\n', piece);
            std::fclose(piece);
            expected.append(text, size).append("-");
            std::free(text);
        }
    }
    struct mode {
        int buffering;
        size_t size;
    };
    for (const mode& m : {mode{_IOFBF, 64}, mode{_IOFBF, 300}, mode{_IOFBF, 1 << 16},
                          mode{_IOLBF, 1024}, mode{_IONBF, 0}}) {
        SCOPED_TRACE(std::to_string(m.buffering) + " " + std::to_string(m.size));
        FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        std::vector<char> buffer(m.size + 1);
        ASSERT_EQ(std::setvbuf(stream, m.size ? buffer.data() : nullptr, m.buffering, m.size), 0);
        for (int round = 0; round < 20; ++round) {
            for (owned_value& v : values) {
                print_binding_line(name.data(), name.size(), use(v), stream);
                std::fputc('-', stream);
            }
        }
        ASSERT_EQ(std::fflush(stream), 0);
        std::rewind(stream);
        std::string got;
        for (int c; (c = std::fgetc(stream)) != EOF;) got.push_back(static_cast<char>(c));
        std::fclose(stream);
        EXPECT_EQ(got, expected);
    }
}

}  // namespace

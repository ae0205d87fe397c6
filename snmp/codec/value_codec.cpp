// Typed values, variable bindings and variable lists, both directions.
#include "snmp/codec/asn.h"

namespace {

const uint8_t* get_unsigned(int16_t& in_count, const uint8_t* pos, int16_t& budget, uint32_t& value,
                            uint8_t tag) {
    int32_t bits = 0;
    pos = asn_get_int(in_count, pos, budget, bits, tag);
    value = static_cast<uint32_t>(bits);
    return pos;
}

}  // namespace

const uint8_t* asn_get_value(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                             var_value& value, value_syntax syntax) {
    if (in_count <= 0 || pos == nullptr) return asn_get_fail(in_count, ASN_ERR_END_OF_INPUT);
    uint8_t tag = *pos;
    bool v2 = syntax == value_syntax::v2;
    switch (tag) {
    case ASN_INTEGER:
        value.type = VT_INTEGER;
        return asn_get_int(in_count, pos, budget, value.integer, tag);
    case ASN_OCTET_STRING:
    case ASN_OPAQUE:
        // Storage an earlier message left here belongs to the record's holder.
        value.type = tag == ASN_OPAQUE ? VT_OPAQUE : VT_STRING;
        value.string = octet_string{0, nullptr};
        return asn_get_string(in_count, pos, budget, value.string, tag);
    case ASN_NULL: value.type = VT_NULL; return asn_get_null(in_count, pos);
    case ASN_OBJECT_ID:
        // The datum may have held another member: start from an empty identifier.
        value.type = VT_OBJID;
        value.oid.count = 0;
        return asn_get_objid(in_count, pos, budget, value.oid);
    case ASN_IPADDRESS:
        value.type = VT_IPADDR;
        return asn_get_ipaddr(in_count, pos, budget, value.ipaddr);
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
        value.type = static_cast<int16_t>(VT_COUNTER + (tag - ASN_COUNTER));
        return get_unsigned(in_count, pos, budget, value.unsigned32, tag);
    // Version 1 has no such values: their tags are of no known type there.
    case ASN_COUNTER64:
        if (!v2) break;
        value.type = VT_COUNTER64;
        return asn_get_unsigned64(in_count, pos, budget, value.unsigned64, tag);
    case ASN_NO_SUCH_OBJECT:
    case ASN_NO_SUCH_INSTANCE:
    case ASN_END_OF_MIB_VIEW:
        if (!v2) break;
        value.type = static_cast<int16_t>(VT_NO_SUCH_OBJECT + (tag - ASN_NO_SUCH_OBJECT));
        return asn_get_exception(in_count, pos, tag);
    default: break;
    }
    return asn_get_fail(in_count, ASN_ERR_WRONG_TYPE);
}

const uint8_t* asn_get_varbind(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                               var_bind& bind, value_syntax syntax) {
    uint16_t length = 0;  // the parts bound the binding themselves
    pos = asn_get_header(in_count, pos, ASN_SEQUENCE, length);
    if (pos == nullptr) return nullptr;
    pos = asn_get_objid(in_count, pos, budget, bind.name);
    if (pos == nullptr) return nullptr;
    return asn_get_value(in_count, pos, budget, bind.value, syntax);
}

const uint8_t* asn_get_binds(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                             var_bind* binds, int32_t capacity, int32_t& count,
                             value_syntax syntax) {
    count = 0;
    if (pos == nullptr) return asn_get_fail(in_count, ASN_ERR_NO_INPUT);
    uint16_t declared = 0;
    pos = asn_get_header(in_count, pos, ASN_SEQUENCE, declared);
    if (pos == nullptr) return nullptr;
    int32_t left = declared;
    while (left != 0) {
        if (count >= capacity) return asn_get_fail(in_count, ASN_ERR_TOO_MANY_VARS);
        const uint8_t* next = asn_get_varbind(in_count, pos, budget, binds[count], syntax);
        if (next == nullptr) return nullptr;
        ++count;
        left -= static_cast<int32_t>(next - pos);
        pos = next;
    }
    return pos;
}

const uint8_t* asn_get_varlist(int16_t& in_count, const uint8_t* pos, int16_t& budget,
                               var_list& list, value_syntax syntax) {
    int32_t count = 0;
    pos = asn_get_binds(in_count, pos, budget, list.binds, VARS_MAX, count, syntax);
    list.count = static_cast<int16_t>(count);
    return pos;
}

namespace {

// The values only version 2 has; no space is taken for any other type code.
uint8_t* put_v2_value(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_value* value) {
    switch (value->type) {
    case VT_COUNTER64:
        return asn_put_unsigned64(byte_count, pos, space, &value->unsigned64, ASN_COUNTER64);
    case VT_NO_SUCH_OBJECT:
    case VT_NO_SUCH_INSTANCE:
    case VT_END_OF_MIB_VIEW:
        return asn_put_exception(
            byte_count, pos, space,
            static_cast<uint8_t>(ASN_NO_SUCH_OBJECT + (value->type - VT_NO_SUCH_OBJECT)));
    default: return asn_put_fail(byte_count, ASN_ERR_UNKNOWN_TYPE);
    }
}

}  // namespace

uint8_t* asn_put_value(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_value* value,
                       value_syntax syntax) {
    if (value == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    if (syntax == value_syntax::v2 && value->type >= VT_COUNTER64 &&
        value->type <= VT_END_OF_MIB_VIEW) {
        return put_v2_value(byte_count, pos, space, value);
    }
    switch (value->type) {
    case VT_INTEGER: return asn_put_int(byte_count, pos, space, &value->integer);
    case VT_STRING: return asn_put_string(byte_count, pos, space, &value->string, ASN_OCTET_STRING);
    case VT_OBJID: return asn_put_objid(byte_count, pos, space, &value->oid);
    case VT_NULL: return asn_put_null(byte_count, pos, space);
    case VT_IPADDR: return asn_put_ipaddr(byte_count, pos, space, value->ipaddr);
    case VT_COUNTER:
    case VT_GAUGE:
    case VT_TIMETICKS:
        return asn_put_unsigned(byte_count, pos, space, &value->unsigned32,
                                static_cast<uint8_t>(ASN_COUNTER + (value->type - VT_COUNTER)));
    case VT_OPAQUE: return asn_put_string(byte_count, pos, space, &value->string, ASN_OPAQUE);
    default: return asn_put_fail(byte_count, ASN_ERR_UNKNOWN_TYPE);
    }
}

uint8_t* asn_put_varbind(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_bind* bind,
                         value_syntax syntax) {
    if (bind == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    int16_t value_count = 0;
    pos = asn_put_value(value_count, pos, space, &bind->value, syntax);
    if (pos == nullptr) return asn_put_fail(byte_count, value_count);
    int16_t name_count = 0;
    pos = asn_put_objid(name_count, pos, space, &bind->name);
    if (pos == nullptr) return asn_put_fail(byte_count, name_count);
    int16_t count = static_cast<int16_t>(value_count + name_count);
    pos = asn_put_header(count, pos, space, ASN_SEQUENCE);
    if (pos == nullptr) return asn_put_fail(byte_count, count);
    byte_count = static_cast<int16_t>(byte_count + count);
    return pos;
}

uint8_t* asn_put_varlist(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_list* list,
                         value_syntax syntax) {
    if (list == nullptr) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    if (list->count < 0 || list->count > VARS_MAX)
        return asn_put_fail(byte_count, ASN_ERR_TOO_MANY_VARS);
    return asn_put_binds(byte_count, pos, space, list->binds, static_cast<size_t>(list->count),
                         syntax);
}

uint8_t* asn_put_binds(int16_t& byte_count, uint8_t* pos, int16_t& space, const var_bind* binds,
                       size_t count_in, value_syntax syntax) {
    if (binds == nullptr && count_in > 0) return asn_put_fail(byte_count, ASN_ERR_NO_INPUT);
    int16_t count = 0;
    for (size_t i = count_in; i-- > 0;) {
        int16_t bind_count = 0;
        pos = asn_put_varbind(bind_count, pos, space, &binds[i], syntax);
        if (pos == nullptr) return asn_put_fail(byte_count, bind_count);
        count = static_cast<int16_t>(count + bind_count);
    }
    pos = asn_put_header(count, pos, space, ASN_SEQUENCE);
    if (pos == nullptr) return asn_put_fail(byte_count, count);
    byte_count = static_cast<int16_t>(byte_count + count);
    return pos;
}

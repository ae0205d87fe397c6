// The companion file: what the modules say of each node that the programs print with,
// one tab-separated line per node, in number order. No module text goes into it.
#define class smi_class
#include <smi.h>
#undef class
#include <cstring>
#include <map>
#include <string>
#include "mib2var/mib2var.h"

namespace mib2var {
namespace {

// The types of the SMI itself, which are syntaxes of their own rather than conventions.
bool smi_module(const char* name) {
    return name && (std::strcmp(name, "SNMPv2-SMI") == 0 || std::strcmp(name, "RFC1155-SMI") == 0 ||
                    std::strcmp(name, "RFC1065-SMI") == 0);
}

const char* kind_of(const SmiNode* node) {
    switch (node->nodekind) {
    case SMI_NODEKIND_SCALAR: return "scalar";
    case SMI_NODEKIND_TABLE: return "table";
    case SMI_NODEKIND_ROW: return "entry";
    case SMI_NODEKIND_COLUMN: return "column";
    case SMI_NODEKIND_NOTIFICATION: return "notification";
    default: return "other";
    }
}

const char* basetype_name(SmiBasetype base) {
    switch (base) {
    case SMI_BASETYPE_INTEGER32:
    case SMI_BASETYPE_ENUM: return "INTEGER";
    case SMI_BASETYPE_OCTETSTRING: return "OCTET STRING";
    case SMI_BASETYPE_OBJECTIDENTIFIER: return "OBJECT IDENTIFIER";
    case SMI_BASETYPE_UNSIGNED32: return "Unsigned32";
    case SMI_BASETYPE_INTEGER64: return "Integer64";
    case SMI_BASETYPE_UNSIGNED64: return "Counter64";
    case SMI_BASETYPE_BITS: return "BITS";
    default: return "";
    }
}

// What the node's syntax says, from its own (perhaps unnamed) type up the chain of types.
struct syntax_facts {
    std::string base, convention, hint, labels, units, fixed;
};

std::string number_text(const SmiValue& value) {
    switch (value.basetype) {
    case SMI_BASETYPE_UNSIGNED32: return std::to_string(value.value.unsigned32);
    case SMI_BASETYPE_UNSIGNED64: return std::to_string(value.value.unsigned64);
    case SMI_BASETYPE_INTEGER64: return std::to_string(value.value.integer64);
    default: return std::to_string(value.value.integer32);
    }
}

syntax_facts syntax_of(SmiNode* node) {
    syntax_facts facts;
    if (node->units && *node->units) facts.units = node->units;
    if (node->format && *node->format) facts.hint = node->format;
    bool labels_seen = false;
    bool size_seen = false;
    for (SmiType* type = smiGetNodeType(node); type; type = smiGetParentType(type)) {
        SmiModule* module = smiGetTypeModule(type);
        const char* module_name = module ? module->name : nullptr;
        // libsmi's own types (Integer32, the unnamed enumeration) belong to no module.
        bool own = !module_name || !*module_name;
        bool named = type->name && std::strcmp(type->name, "Enumeration") != 0 &&
                     std::strcmp(type->name, "Bits") != 0;
        if (named && facts.base.empty() && (own || smi_module(module_name))) {
            bool asn1 = type->basetype == SMI_BASETYPE_OCTETSTRING ||
                        type->basetype == SMI_BASETYPE_OBJECTIDENTIFIER;
            facts.base = own && asn1 ? basetype_name(type->basetype) : type->name;
        }
        if (named && facts.convention.empty() && facts.base.empty()) {
            facts.convention = std::string(module_name ? module_name : "") + "::" + type->name;
        }
        if (facts.hint.empty() && type->format && *type->format) facts.hint = type->format;
        if (facts.units.empty() && type->units && *type->units) facts.units = type->units;
        if (!labels_seen) {
            for (SmiNamedNumber* n = smiGetFirstNamedNumber(type); n; n = smiGetNextNamedNumber(n)) {
                if (!facts.labels.empty()) facts.labels += ' ';
                facts.labels += std::string(n->name) + '(' + number_text(n->value) + ')';
                labels_seen = true;
            }
        }
        if (!size_seen && type->basetype == SMI_BASETYPE_OCTETSTRING) {
            SmiRange* range = smiGetFirstRange(type);
            if (range) {
                size_seen = true;
                // One size only: an index of this syntax carries no length.
                if (!smiGetNextRange(range) && range->minValue.value.unsigned32 ==
                                                   range->maxValue.value.unsigned32) {
                    facts.fixed = std::to_string(range->minValue.value.unsigned32);
                }
            }
        }
        if (!smiGetParentType(type) && facts.base.empty()) facts.base = basetype_name(type->basetype);
    }
    return facts;
}

// An entry's INDEX objects, as MODULE::name, the last one marked when IMPLIED; an entry
// that AUGMENTS another has the other's.
std::string index_of(SmiNode* row) {
    SmiNode* source = row;
    if (row->indexkind != SMI_INDEX_INDEX) {
        SmiNode* related = smiGetRelatedNode(row);
        if (related) source = related;
    }
    std::string text;
    for (SmiElement* e = smiGetFirstElement(source); e; e = smiGetNextElement(e)) {
        SmiNode* object = smiGetElementNode(e);
        if (!object || !object->name) continue;
        SmiModule* module = smiGetNodeModule(object);
        if (!text.empty()) text += ' ';
        if (source->implied && !smiGetNextElement(e)) text += "IMPLIED ";
        text += std::string(module ? module->name : "") + "::" + object->name;
    }
    return text;
}

std::string dotted(const SmiNode* node) {
    std::string text;
    for (unsigned int i = 0; i < node->oidlen; ++i) {
        if (i) text += '.';
        text += std::to_string(node->oid[i]);
    }
    return text;
}

}  // namespace

bool write_companion(const std::vector<std::string>& modules, FILE* out) {
    // The last module to define a number describes it (sysUpTimeInstance: DISMAN-EXPRESSION-MIB
    // after DISMAN-EVENT-MIB), as Net-SNMP names it when it reads them all.
    std::map<oid_path, std::string> lines;
    for (const std::string& text : modules) {
        SmiModule* module = smiGetModule(text.c_str());
        if (!module) continue;
        for (SmiNode* node = smiGetFirstNode(module, SMI_NODEKIND_ANY); node;
             node = smiGetNextNode(node, SMI_NODEKIND_ANY)) {
            if (node->oidlen == 0 || !node->name) continue;
            oid_path path(node->oid, node->oid + node->oidlen);
            std::string line = dotted(node) + '\t' + module->name + '\t' + node->name + '\t' +
                               kind_of(node);
            syntax_facts facts;
            if (node->nodekind & (SMI_NODEKIND_SCALAR | SMI_NODEKIND_COLUMN)) facts = syntax_of(node);
            std::string index;
            if (node->nodekind == SMI_NODEKIND_ROW) index = index_of(node);
            for (const std::string* field : {&facts.base, &facts.convention, &facts.hint,
                                             &facts.labels, &facts.units, &facts.fixed, &index}) {
                line += '\t';
                // The line's separators never come from a module's own text.
                for (char c : *field) line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
            }
            lines.insert_or_assign(std::move(path), std::move(line));
        }
    }
    std::fputs("# snmp.var.info 1\n", out);
    for (const auto& [path, line] : lines) std::fprintf(out, "%s\n", line.c_str());
    return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace mib2var

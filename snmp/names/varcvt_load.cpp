// Loading the definitions file into the variable tree once per run, and unloading it.
#include <cstdlib>
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt_index_internal.h"

bool cvt_loaded = false;
bool cvt_full_form = false;

namespace {

// What the one load of this run returned, for a repeated explicit init_cvt.
int16_t load_result = SNMP_OK;

void release_text() {
    if (cvt_data.text) cvt_file_release(cvt_data.text, cvt_data.text_len, cvt_data.text_owned);
    cvt_data.text = nullptr;
    cvt_data.text_len = 0;
}

// Parses the text now held; the nodes completed before an error stay.
int16_t load_held_text() {
    load_result = cvt_parse(cvt_data.text, cvt_data.text_len);
    return load_result;
}

}  // namespace

int16_t init_cvt() {
    if (cvt_loaded) {
        return load_result;  // the file is read once per run
    }
    cvt_loaded = true;
    bool indexed = false;
    if (!cvt_file_read(&cvt_data.text, &cvt_data.text_len, &cvt_data.text_owned, &indexed)) {
        load_result = CVT_ERR_NO_FILE;
        return load_result;
    }
    if (indexed) {
        load_result = SNMP_OK;  // only files that load whole are indexed
        return load_result;
    }
    return load_held_text();
}

int16_t cvt_ensure_loaded() {
    return cvt_loaded ? static_cast<int16_t>(SNMP_OK) : init_cvt();
}

int16_t cvt_load_text(const char* bytes, size_t len) {
    cvt_unload();
    cvt_loaded = true;
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (!copy) {
        load_result = ERR_MEMORY;
        return load_result;
    }
    if (len > 0) std::memcpy(copy, bytes, len);
    cvt_data.text = copy;
    cvt_data.text_len = len;
    cvt_data.text_owned = true;
    return load_held_text();
}

int16_t cvt_load_index_bytes(const char* text, size_t text_len, const char* index,
                             size_t index_len) {
    cvt_unload();
    cvt_loaded = true;
    cvt_file_keep_text(text, text_len);
    char* bytes = cvt_alloc_whole(index_len, true);
    if (bytes) {
        if (index_len > 0) std::memcpy(bytes, index, index_len);
        // The size and time that the index records are taken as the text's.
        cvt_index_format::index_header head{};
        if (index_len >= sizeof head) std::memcpy(&head, index, sizeof head);
        if (cvt_index_take(bytes, index_len, head.text_size,
                           cvt_file_time{head.text_mtime, head.text_mtime_ns})) {
            load_result = SNMP_OK;
            return 1;
        }
    }
    // Not taken: the text parsed, as a load of the file would.
    cvt_data.text_owned = true;
    if (!cvt_file_read_text_again(&cvt_data.text, &cvt_data.text_len)) {
        cvt_data.text = nullptr;
        load_result = ERR_MEMORY;
        return load_result;
    }
    return load_held_text();
}

int16_t cvt_parse_instead() {
    // The names of an index go with it: the text is read now. But when the index changed
    // under the run, so may have the text: the names read before were those of the file
    // as it was, and no others are taken (the tree stays empty, as without a file).
    bool from_index = cvt_data.text != nullptr && !cvt_data.text_owned;
    bool changed = cvt_index_changed();
    cvt_tree_free();
    if (changed) {
        cvt_data.text = nullptr;
        cvt_data.text_len = 0;
        cvt_data.text_owned = true;
        load_result = CVT_ERR_NO_FILE;
        return load_result;
    }
    if (from_index) {
        cvt_data.text = nullptr;
        cvt_data.text_len = 0;
        cvt_data.text_owned = true;
        if (!cvt_file_read_text_again(&cvt_data.text, &cvt_data.text_len)) {
            cvt_data.text = nullptr;
            load_result = CVT_ERR_NO_FILE;
            return load_result;
        }
    }
    return load_held_text();
}

void cvt_unload() {
    cvt_tree_free();
    release_text();
    cvt_loaded = false;
    cvt_full_form = false;
    load_result = SNMP_OK;
    cvt_default_paths();
}

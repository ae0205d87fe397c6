// Writing the index beside a definitions file (mib2var -i, the installation): the tree
// as the loader built it from the file, with the file's size and time.
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "snmp/snmperr.h"
#include "snmp/varcvt.h"
#include "snmp/varcvt_index_internal.h"
#include "snmp/varcvt_internal.h"

using namespace cvt_index_format;

int16_t cvt_write_index(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return CVT_ERR_NO_FILE;
    cvt_unload();
    cvt_use_paths(path, nullptr);
    int16_t rc = init_cvt();
    if (rc < 0) return rc;
    if (!cvt_index_check_all()) {  // an index beside it, and doubted
        rc = cvt_parse_instead();
        if (rc < 0) return rc;
    }
    index_header head;
    std::memcpy(head.magic, MAGIC, sizeof MAGIC);
    head.node_size = sizeof(cvt_node);
    head.count = cvt_data.count;
    head.text_size = static_cast<uint64_t>(st.st_size);
    head.text_mtime = cvt_mtime_of(st);
    // Written whole under another name, then renamed: a reader never sees half an index.
    std::string final_path = index_path(path);
    std::string temporary = final_path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return ERR_UNSPECIFIED;
    bool written =
        std::fwrite(&head, sizeof head, 1, out) == 1 &&
        std::fwrite(cvt_data.nodes, sizeof(cvt_node), cvt_data.count, out) == cvt_data.count;
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), final_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return ERR_UNSPECIFIED;
    }
    return SNMP_OK;
}

// Helpers of the converter tests: definition files in a scratch folder, and conversions
// with std types.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "snmp/snmperr.h"
#include "snmp/names/varcvt.h"

using oid_vec = std::vector<uint32_t>;

// Each test starts with nothing loaded and leaves nothing behind.
class Cvt : public ::testing::Test {
protected:
    void SetUp() override { cvt_unload(); }
    void TearDown() override {
        cvt_unload();
        for (const std::string& path : files_) {
            std::remove(path.c_str());
        }
    }

    // A fresh path in the scratch folder, removed after the test.
    std::string scratch_path() {
        std::string path = ::testing::TempDir() + "cvt_" + std::to_string(getpid()) + "_" +
                           std::to_string(files_.size()) + ".var";
        // A run that ended in a death test may have left a file of a reused pid behind.
        std::remove(path.c_str());
        files_.push_back(path);
        return path;
    }

    std::string write_file(const std::string& bytes) {
        std::string path = scratch_path();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Makes the next load read exactly these bytes.
    void use_text(const std::string& bytes) { cvt_use_paths(write_file(bytes).c_str(), nullptr); }

    // Loads these bytes as the definitions file; returns what init_cvt returns.
    int16_t load(const std::string& bytes) {
        use_text(bytes);
        return init_cvt();
    }

    static int16_t to_num(const std::string& text, oid_vec* out) {
        octet_string name{static_cast<uint16_t>(text.size()),
                          reinterpret_cast<uint8_t*>(const_cast<char*>(text.c_str()))};
        objid id{};
        int16_t rc = cvt_sym_to_num(&name, &id);
        out->assign(id.subid, id.subid + (id.count > 0 ? id.count : 0));
        return rc;
    }

    static oid_vec num(const std::string& text) {
        oid_vec out;
        EXPECT_EQ(to_num(text, &out), 0) << text;
        return out;
    }

    static objid make_oid(const oid_vec& subs) {
        objid id{};
        id.count = static_cast<int16_t>(subs.size());
        std::copy(subs.begin(), subs.end(), id.subid);
        return id;
    }

    static int16_t to_sym(const oid_vec& subs, std::string* out) {
        objid id = make_oid(subs);
        octet_string name{0, nullptr};
        int16_t rc = cvt_num_to_sym(&id, &name);
        if (rc == 0) {
            EXPECT_NE(name.data, nullptr);
            EXPECT_EQ(std::strlen(reinterpret_cast<char*>(name.data)), name.len);
            out->assign(reinterpret_cast<char*>(name.data), name.len);
        } else {
            EXPECT_EQ(name.data, nullptr);
        }
        std::free(name.data);
        return rc;
    }

    static std::string sym(const oid_vec& subs) {
        std::string out;
        EXPECT_EQ(to_sym(subs, &out), 0);
        return out;
    }

private:
    std::vector<std::string> files_;
};

inline const oid_vec MIB{1, 3, 6, 1, 2, 1};

// Node i of the loaded tree (in file order): its name and its numeric path.
inline std::string node_name(int32_t i) {
    cvt_name name{"", 0};
    EXPECT_TRUE(cvt_node_entry(i, &name, nullptr)) << i;
    return std::string(name.text, name.len);
}

inline oid_vec node_path(int32_t i) {
    objid id{};
    EXPECT_TRUE(cvt_node_entry(i, nullptr, &id)) << i;
    return oid_vec(id.subid, id.subid + id.count);
}

inline oid_vec cat(oid_vec a, const oid_vec& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Files of the size and shape that MIB modules give: many children under one node, many
// thousands of nodes, names repeated in different places.
#include <chrono>
#include "cvt_helpers.h"

namespace {

using Wide = Cvt;

TEST_F(Wide, ManyChildrenUnderOneNode) {
    // Written in falling order, with a name spelt twice: lookups by number and by name
    // both go through the indexes, and the lower number wins a name.
    std::string file;
    for (int n = 5000; n >= 1; --n) {
        file += "t 1 c" + std::to_string(n % 4000) + " " + std::to_string(n) + "\n";
    }
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(cvt_node_count(), 5001);
    EXPECT_EQ(num("_t_c3999"), (oid_vec{1, 3999}));
    EXPECT_EQ(num("_t_C17_3"), (oid_vec{1, 17, 3}));  // c17 is 17 and 4017
    EXPECT_EQ(num("c17"), (oid_vec{1, 4017}));        // first in the file
    EXPECT_EQ(sym({1, 4017}), "_t_c17");
    EXPECT_EQ(sym({1, 2500, 9}), "_t_c2500_9");
    EXPECT_EQ(sym({1, 5001}), "_t_5001");
    oid_vec got;
    EXPECT_EQ(to_num("_t_c5000", &got), CVT_ERR_UNKNOWN_VAR);
}

TEST_F(Wide, HundredThousandGeneratedNodes) {
    // 100 groups of 1000 leaves, every line spelling its path as a file of MIB modules does.
    std::string file = "iso 1 org 3\n";
    std::vector<std::pair<std::string, oid_vec>> leaves;
    for (int g = 0; g < 100; ++g) {
        std::string group = "iso 1 org 3 group" + std::to_string(g) + " " + std::to_string(g * 7);
        file += group + "\n";
        for (int l = 0; l < 999; ++l) {
            uint32_t number = static_cast<uint32_t>(l * 4099 % 100003);
            std::string leaf = "leaf" + std::to_string(g) + "x" + std::to_string(l);
            file += group + " " + leaf + " " + std::to_string(number) + "\n";
            if (l % 97 == 0) leaves.push_back({leaf, {1, 3, static_cast<uint32_t>(g * 7), number}});
        }
    }
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(cvt_node_count(), 2 + 100 * 1000);
    for (const auto& [name, path] : leaves) {
        EXPECT_EQ(num(name), path) << name;
        EXPECT_EQ(num(name + "_5"), cat(path, {5})) << name;
        std::string full = sym(cat(path, {0}));
        EXPECT_EQ(num(full), cat(path, {0})) << full;
    }
    for (int32_t i = 0; i < cvt_node_count(); i += 1013) {
        EXPECT_EQ(num(sym(node_path(i))), node_path(i)) << i;
    }
    // Bounded, not timed: a scan per lookup would take minutes here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(Wide, FirstLineWinsAcrossThousandsOfNodes) {
    std::string first;
    std::string again;
    for (int n = 1; n <= 3000; ++n) {
        first += "r 1 a" + std::to_string(n) + " " + std::to_string(n) + "\n";
        again += "r 1 b" + std::to_string(n) + " " + std::to_string(n) + " k 1\n";
    }
    ASSERT_EQ(load(first + again), 0);
    EXPECT_EQ(cvt_node_count(), 1 + 3000 + 3000);
    EXPECT_EQ(sym({1, 2999, 1}), "_r_a2999_k");
    oid_vec got;
    EXPECT_EQ(to_num("_r_b2999", &got), CVT_ERR_UNKNOWN_VAR);
    EXPECT_EQ(num("k"), (oid_vec{1, 1, 1}));  // the first of 3000 nodes named k
}

TEST_F(Wide, ShortNameIsTheFirstInFileOrder) {
    // Lines in an order that is neither the numbers' nor the tree's.
    ASSERT_EQ(load("z 9 deep 5 name 7\n"
                   "a 1 name 2\n"
                   "z 9 NAME 1\n"
                   "a 1 other 1 name 3\n"),
              0);
    EXPECT_EQ(num("name_4"), (oid_vec{9, 5, 7, 4}));
    EXPECT_EQ(num("Name"), (oid_vec{9, 5, 7}));
    EXPECT_EQ(num("_a_name"), (oid_vec{1, 2}));
    EXPECT_EQ(num("_z_name"), (oid_vec{9, 1}));  // the lower number of two NAMEs under z
}

}  // namespace

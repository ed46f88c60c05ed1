/*
 * Writes the inverse's answers for 2000 seeded colours outside the reachable table to the path in
 * M31_OUT, and skips when that is unset.
 */
#include "inverse/RgbToRyb.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "color/TColor.hpp"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <random>
TEST(TmpM31, Dump) {
    const char* path = std::getenv("M31_OUT");
    if (path == nullptr) GTEST_SKIP();
    FILE* f = std::fopen(path, "w");
    std::mt19937 random(31);
    int n = 0;
    const auto& table = pigmavel::gamut::ReachableColors();
    while (n < 2000) {
        const pigmavel::TColor c = random() & 0xFFFFFFu;
        // Listed colours don't count towards the 2000.
        if (table.Contains(c)) continue;
        ++n;
        const auto a = pigmavel::RgbColorToRyb(c);
        // 17 significant digits let each double be read back exactly.
        std::fprintf(f, "%06x %06x %.17g\n", c, a.Color, a.Distance);
    }
    std::fclose(f);
}

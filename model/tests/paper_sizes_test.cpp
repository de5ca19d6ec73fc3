// The paper table against the system's paper list (paperconf, in points):
// the ISO and American kinds agree within a unit of rounding, and B4 and
// B5 are the Japanese sizes, not the ISO ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "model/page_setup.h"

namespace {

constexpr double kUnitsPerPoint = 25.0;

// Width and height in points of a paper paperconf knows; false when it
// cannot be asked.
bool paperconf(const std::string& name, double* width, double* height) {
    const std::string command = "paperconf -s -p " + name + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return false;
    return std::fscanf(pipe.get(), "%lf %lf", width, height) == 2;
}

TEST(PaperSizes, StandardKindsMatchTheSystemsPaperList) {
    struct Row {
        std::int32_t kind;
        const char* name;
    };
    for (const Row& r : {Row{3, "a4"}, Row{4, "letter"}, Row{7, "legal"}, Row{8, "a3"}}) {
        double w = 0, h = 0;
        ASSERT_TRUE(paperconf(r.name, &w, &h)) << "paperconf (libpaper-utils) is needed";
        EXPECT_LE(std::abs(Paper_Width(r.kind) - w * kUnitsPerPoint), 1.0) << r.name;
        EXPECT_LE(std::abs(Paper_Length(r.kind) - h * kUnitsPerPoint), 1.0) << r.name;
    }
    // B4 and B5: JIS 257 x 364 mm and 182 x 257 mm, not ISO's.
    const auto units = [](double mm) { return mm * 18000.0 / 254.0; };
    for (const auto& [kind, name, wMm, hMm] :
         {std::tuple{6, "b4", 257.0, 364.0}, std::tuple{5, "b5", 182.0, 257.0}}) {
        EXPECT_LE(std::abs(Paper_Width(kind) - units(wMm)), 1.0) << name;
        EXPECT_LE(std::abs(Paper_Length(kind) - units(hMm)), 1.0) << name;
        double w = 0, h = 0;
        ASSERT_TRUE(paperconf(name, &w, &h));
        EXPECT_GT(std::abs(Paper_Width(kind) - w * kUnitsPerPoint), 100.0) << name;
    }
}

}  // namespace

/*
 * Checks how the resource bundle is encoded and decoded, using one small sample. The sample is
 * encoded, then decoded as it stands or after bytes at computed offsets were altered, and the
 * decoder's status is compared by fault and by a piece of its detail text. The helpers know the
 * layout: a 20-byte header, a directory of 12-byte entries, then sections of numbered records. A
 * test aimed at a structural check has to reseal the altered bytes, or the checksum fault is
 * reported first.
 */
#include "platform/resources/res_bundle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Holds edge values: numbers 0 and 65535, an empty text, a control with id -1 and a dialog with
// nothing set. The altering tests count on Korean text 0 being first and empty with 5972 right
// after it; other records there would move the bytes they change.
ResBundle sampleBundle() {
    ResBundle bundle;
    ResTable& ko = bundle[ResLanguage::Korean];
    ko.texts = {{0, ""}, {5972, "NanumMyeongjo"}, {65535, "\xEB\x81\x9D"}};
    ko.menus[415].items = {
        MenuItem{MenuItem::Kind::Popup,
                 0,
                 "\xED\x8C\x8C\xEC\x9D\xBC(&F)",
                 0,
                 {MenuItem{MenuItem::Kind::Command, 10010, "x", kMenuChecked, {}},
                  MenuItem{MenuItem::Kind::Separator, 0, "", 0, {}}}}};
    // No image header follows the signature, so 55 by 55 can only come back from sizes stored with
    // the record.
    ko.bitmaps[207] = {55, 55, std::string("\x89PNG\r\n\x1A\n", 8) + "body"};
    ko.dialogs[544] = {"caption",
                       200,
                       120,
                       9,
                       "NanumGothic",
                       0x80,
                       {{"button", 1, "OK", 1, 2, 3, 4, 5, 6}, {"spin", -1, "", 0, 0, 1, 1, 0, 0}}};
    ResTable& en = bundle[ResLanguage::English];
    en.texts = {{5972, "NanumMyeongjo"}};
    en.dialogs[1] = {};
    return bundle;
}

// Reads four bytes, lowest first: 14 03 00 00 gives 0x314. The cast keeps a byte of 0x80 or more
// from spreading its sign into the upper bits. The caller keeps at + 3 inside the string.
std::uint32_t readU32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
    return v;
}

void writeU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// Gives an altered file a correct size and checksum again, so that only
// the structural checks can catch what was changed.
void reseal(std::string& bytes) {
    writeU32(bytes, 12, static_cast<std::uint32_t>(bytes.size()));
    // The sum starts behind the header, so neither the size nor the checksum field is part of what
    // is summed.
    writeU32(bytes, 16, Bundle_Crc32(std::string_view(bytes).substr(20)));
}

// Offset of the directory entry of (language, kind).
std::size_t entryAt(ResLanguage language, ResKind kind) {
    // Kinds run inside languages: (Korean, Menu) is at 20 + 1 * 12 = 32, (English, Dialog) at 20 +
    // (4 + 3) * 12 = 104. Within an entry the section's offset is at byte 4 and its size at byte
    // 8.
    return 20 +
           (static_cast<std::size_t>(language) * kResKindCount + static_cast<std::size_t>(kind)) *
               12;
}

TEST(ResBundleTest, RoundTripKeepsEveryRecord) {
    const ResBundle bundle = sampleBundle();
    const std::string bytes = Bundle_Encode(bundle);
    EXPECT_TRUE(bytes.starts_with(kBundleSignature));
    ResBundle back;
    const BundleStatus status = Bundle_Decode(bytes, back);
    ASSERT_TRUE(status) << status.detail;
    EXPECT_EQ(back, bundle);
}

TEST(ResBundleTest, Crc32OfAKnownText) {
    // The standard check value of CRC-32; it shows a changed algorithm even when encoder and
    // decoder still agree with each other.
    EXPECT_EQ(Bundle_Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Bundle_Crc32(""), 0u);
}

TEST(ResBundleTest, TruncatedOrAlteredFilesAreRefused) {
    const std::string good = Bundle_Encode(sampleBundle());
    struct Case {
        std::string name;
        std::string bytes;
        BundleFault fault;
        std::string detail;  // part of the detail
    };
    // The details also fix the order of the checks: a file with a whole header but a wrong length
    // has to be reported by its size, although its checksum may be wrong too.
    std::vector<Case> cases = {
        {"empty", "", BundleFault::NotABundle, "signature"},
        {"other file", "PK\x03\x04 not ours at all", BundleFault::NotABundle, "signature"},
        {"signature only", good.substr(0, 8), BundleFault::Damaged, "cut short"},
        {"half the header", good.substr(0, 15), BundleFault::Damaged, "cut short"},
        {"cut in the middle", good.substr(0, good.size() / 2), BundleFault::Damaged, "header says"},
        {"one byte short", good.substr(0, good.size() - 1), BundleFault::Damaged, "header says"},
        {"a byte too many", good + "x", BundleFault::Damaged, "header says"},
    };
    std::string flipped = good;
    // The length stays the same, so the size check passes and the checksum has to catch this.
    flipped[good.size() - 3] ^= 0x20;
    cases.push_back({"one bit flipped", flipped, BundleFault::Damaged, "checksum"});
    std::string version = good;
    version[8] = 2;
    cases.push_back({"version 2", version, BundleFault::WrongVersion, "version 2"});

    for (const Case& c : cases) {
        ResBundle out;
        const BundleStatus status = Bundle_Decode(c.bytes, out);
        EXPECT_EQ(status.fault, c.fault) << c.name;
        EXPECT_NE(status.detail.find(c.detail), std::string::npos)
            << c.name << ": " << status.detail;
    }
}

// Structural faults behind a correct checksum: every size and count is
// checked before it is used.
TEST(ResBundleTest, InconsistentContentsBehindAGoodChecksumAreRefused) {
    const std::string good = Bundle_Encode(sampleBundle());
    const std::size_t koTexts = readU32(good, entryAt(ResLanguage::Korean, ResKind::Text) + 4);
    const std::size_t koMenus = readU32(good, entryAt(ResLanguage::Korean, ResKind::Menu) + 4);
    struct Case {
        std::string name;
        std::function<void(std::string&)> alter;
        std::string detail;
    };
    const Case cases[] = {
        {"three languages", [](std::string& b) { b[10] = 3; }, "languages"},
        {"directory out of order",
         [](std::string& b) { b[entryAt(ResLanguage::Korean, ResKind::Menu) + 1] = 0; },
         "out of order"},
        {"section past the end",
         [](std::string& b) {
             // Nearly 4 GB: added to the section's offset in 32 bits this would wrap round to a
             // small number and seem to lie inside the file.
             writeU32(b, entryAt(ResLanguage::English, ResKind::Dialog) + 8, 0xFFFFFFF0u);
         },
         "outside the file"},
        {"section shorter than its entries",
         [](std::string& b) {
             const std::size_t at = entryAt(ResLanguage::Korean, ResKind::Text) + 8;
             writeU32(b, at, readU32(b, at) - 1);
         },
         "past its section"},
        {"huge entry count", [&](std::string& b) { writeU32(b, koTexts, 0x7FFFFFFF); },
         "past its section"},
        {"entries out of order",
         [&](std::string& b) {
             // The second text (5972) becomes number 0 like the first.
             b[koTexts + 4 + 6 + 0] = 0;
             // Both bytes have to be cleared, since 5972 is 0x1754 and is stored as 54 17.
             b[koTexts + 4 + 6 + 1] = 0;
         },
         "out of order"},
        {"text not UTF-8",
         [&](std::string& b) {
             const std::size_t second = koTexts + 4 + 6;  // after text 0, which is empty
             // 0xC0 starts no valid UTF-8 character; here it replaces the N of NanumMyeongjo.
             b[second + 6] = '\xC0';
         },
         "record 5972"},
        {"menu kind unknown", [&](std::string& b) { b[koMenus + 4 + 6 + 2] = 9; }, "record 415"},
        {"menu count beyond its record",
         [&](std::string& b) {
             b[koMenus + 4 + 6] = 50;  // the menu claims 50 popups
         },
         "record 415"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.alter(bytes);
        reseal(bytes);
        ResBundle out;
        const BundleStatus status = Bundle_Decode(bytes, out);
        EXPECT_EQ(status.fault, BundleFault::Damaged) << c.name;
        EXPECT_NE(status.detail.find(c.detail), std::string::npos)
            << c.name << ": " << status.detail;
    }
}

TEST(ResBundleTest, MenusNestedTooDeeplyAreRefused) {
    ResBundle bundle;
    MenuItem leaf{MenuItem::Kind::Command, 1, "x", 0, {}};
    // Each round wraps the item in one more popup, so the command ends up below kMaxMenuDepth
    // popups, one level more than that number. The encoder writes such a menu without complaint;
    // the refusal is the decoder's.
    for (int depth = 0; depth < kMaxMenuDepth; ++depth)
        leaf = MenuItem{MenuItem::Kind::Popup, 0, "p", 0, {leaf}};
    bundle[ResLanguage::Korean].menus[1].items = {leaf};
    ResBundle out;
    const BundleStatus status = Bundle_Decode(Bundle_Encode(bundle), out);
    EXPECT_EQ(status.fault, BundleFault::Damaged);
    EXPECT_NE(status.detail.find("record 1"), std::string::npos) << status.detail;
}

}  // namespace

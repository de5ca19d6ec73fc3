#include "platform/picture/emf_player.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstring>
#include <memory>

#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/tests/fixture_files.h"
#include "platform/picture/tests/text_ink.h"

namespace {

// Text needs the font database, which needs an application object.
class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (QGuiApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static char name[] = "jw_picture_tests";
        static char* argv[] = {name, nullptr};
        static int argc = 1;
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QGuiApplication> app_;
};
const auto* const g_gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// shapes.emf is written by fixtures/make_emf.py; its comment says where
// each shape lies in the 2000 x 1000 logical space.
QImage play(const std::vector<std::uint8_t>& emf, QSize size) {
    EmfFrame frame;
    EXPECT_EQ(Emf_Check(emf, &frame), 1);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    Emf_Play(p, emf, frame, QRectF(QPointF(0, 0), QSizeF(size)), {});
    p.end();
    return image;
}

// A logical point of the fixture on a 400 x 200 picture.
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x * 400 / 2000, y * 200 / 1000);
}

TEST(EmfPlayer, FrameFromTheHeader) {
    EmfFrame frame;
    ASSERT_EQ(Emf_Check(FixtureBytes("shapes.emf"), &frame), 1);
    EXPECT_EQ(frame.widthHmm, 5000);
    EXPECT_EQ(frame.heightHmm, 2500);
    // 50 x 25 mm at 4 pixels a millimetre.
    EXPECT_DOUBLE_EQ(frame.width, 200);
    EXPECT_DOUBLE_EQ(frame.height, 100);
    // Without a frame the drawn bounds (pixels, both edges inside) serve.
    auto noFrame = FixtureBytes("shapes.emf");
    for (std::size_t at = 24; at < 40; ++at) noFrame[at] = 0;
    ASSERT_EQ(Emf_Check(noFrame, &frame), 1);
    EXPECT_DOUBLE_EQ(frame.width, 200);
    EXPECT_EQ(frame.widthHmm, 5000);
    // With neither the metafile has no size.
    for (std::size_t at = 8; at < 24; ++at) noFrame[at] = 0;
    EXPECT_EQ(Emf_Check(noFrame, &frame), 0);
    L20_ErrorDiscard();
}

TEST(EmfPlayer, PlaysEachShapeWhereItsRecordsPutIt) {
    const QImage image = play(FixtureBytes("shapes.emf"), QSize(400, 200));
    struct Probe {
        const char* what;
        int x, y;
        QRgb color;
    };
    const Probe probes[] = {
        {"rectangle", 250, 250, qRgb(255, 0, 0)},
        {"ellipse after its brush slot was reused", 800, 200, qRgb(0, 0, 255)},
        {"ellipse's corner stays empty", 610, 10, qRgb(255, 255, 255)},
        {"16-bit polyline with a wide pen", 1000, 800, qRgb(0, 255, 0)},
        {"32-bit polygon", 1550, 250, qRgb(255, 255, 0)},
        {"stretched bitmap", 1100, 600, qRgb(0, 255, 255)},
        {"first square of the poly-polygon", 1375, 700, qRgb(255, 0, 255)},
        {"second square", 1675, 700, qRgb(255, 0, 255)},
        {"between the squares", 1525, 700, qRgb(255, 255, 255)},
        {"brush restored with the saved state", 1875, 900, qRgb(128, 128, 128)},
        {"nothing drawn", 1700, 950, qRgb(255, 255, 255)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(at(image, p.x, p.y), p.color);
    }
    // The text "AB" leaves dark pixels below the line.
    int dark = 0;
    for (int y = 172; y < 200; ++y)
        for (int x = 18; x < 90; ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

TEST(EmfPlayer, DrawsOnlyInsideItsTarget) {
    const auto emf = FixtureBytes("shapes.emf");
    EmfFrame frame;
    ASSERT_EQ(Emf_Check(emf, &frame), 1);
    QImage image(QSize(600, 300), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    Emf_Play(p, emf, frame, QRectF(100, 50, 400, 200), {});
    p.end();
    EXPECT_EQ(image.pixel(150, 100), qRgb(255, 0, 0));
    for (const QPoint outside : {QPoint(50, 100), QPoint(550, 200), QPoint(300, 20)})
        EXPECT_EQ(image.pixel(outside), qRgb(255, 255, 255));
}

// --- Damaged metafiles ------------------------------------------------------------------------

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The offset of the nth (from 0) record of a type in the fixture.
std::size_t findRecord(const std::vector<std::uint8_t>& b, std::uint32_t type, int nth = 0) {
    for (std::size_t at = 0; at + 8 <= b.size(); at += get32(b, at + 4)) {
        if (get32(b, at) == type && nth-- == 0) return at;
        if (get32(b, at + 4) == 0) break;
    }
    ADD_FAILURE() << "no record " << type;
    return 0;
}

bool accepted(const std::vector<std::uint8_t>& b) {
    L20_ErrorDiscard();
    const int ok = Emf_Check(b, nullptr);
    if (!ok) {
        EXPECT_EQ(L20_GetError(), kErrDamagedData);
    }
    L20_ErrorDiscard();
    return ok == 1;
}

struct Damage {
    const char* what;
    std::uint32_t record;  // 0: the header
    std::size_t field;     // byte offset inside the record
    std::uint32_t value;
};

const Damage kDamaged[] = {
    {"a header longer than the file", 1, 4, 0x7FFFFFF0},
    {"a header shorter than its fields", 1, 4, 40},
    {"a record size not a multiple of four", 43, 4, 25},
    {"a record longer than the file", 43, 4, 0x7FFFFFF0},
    {"a record shorter than its own head", 43, 4, 4},
    {"a polygon claiming more points than it holds", 3, 24, 0x40000000},
    {"a 16-bit polyline claiming more points than it holds", 87, 24, 1000},
    {"poly-polygons whose counts do not add up", 91, 28, 9},
    {"poly-polygons claiming a huge count", 91, 32, 0xFFFFFFFF},
    {"text whose offset lies past its record", 84, 48, 0x10000},
    {"text longer than its record", 84, 44, 0x7FFFFFFF},
    {"a bitmap header past its record", 81, 48, 0xFFFFFFF0},
    {"bitmap bits longer than the record", 81, 60, 0x1000},
    {"a bitmap offset inside the record head", 81, 48, 4},
    {"a second header", 43, 0, 1},
};

TEST(EmfPlayer, RefusesDamagedRecords) {
    const auto good = FixtureBytes("shapes.emf");
    ASSERT_TRUE(accepted(good));
    for (const Damage& d : kDamaged) {
        SCOPED_TRACE(d.what);
        auto b = good;
        const std::size_t at = d.record == 1 ? 0 : findRecord(b, d.record);
        put32(b, at + d.field, d.value);
        EXPECT_FALSE(accepted(b));
    }
}

TEST(EmfPlayer, RefusesAMetafileCutShort) {
    const auto b = FixtureBytes("shapes.emf");
    for (const std::size_t keep : {std::size_t{10}, std::size_t{60}, std::size_t{100}, b.size() / 2,
                                   b.size() - 4}) {
        SCOPED_TRACE(keep);
        std::vector<std::uint8_t> cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_FALSE(accepted(cut));
    }
}

// Objects outside the handle table, a zero extent, a restore past the
// saved states and unknown records change nothing and divide by nothing.
TEST(EmfPlayer, OddButWellFormedRecordsPlay) {
    auto b = FixtureBytes("shapes.emf");
    // The window extent becomes 0 x 0: the default one stays.
    put32(b, findRecord(b, 9) + 8, 0);
    put32(b, findRecord(b, 9) + 12, 0);
    // The restore goes 50 states back, more than were saved.
    put32(b, findRecord(b, 34) + 8, static_cast<std::uint32_t>(-50));
    // The red brush is made in slot 9000, past the table, and selected.
    const std::size_t red = findRecord(b, 39, 1);
    const std::size_t select = red + get32(b, red + 4);
    ASSERT_EQ(get32(b, select), 37u);
    put32(b, red + 8, 9000);
    put32(b, select + 8, 9000);
    // An unknown record type.
    put32(b, findRecord(b, 70), 0x7777);
    ASSERT_TRUE(accepted(b));
    const QImage image = play(b, QSize(400, 200));
    // The brush outside the table was never made, so the rectangle takes
    // the grey one selected before; with the window extent left at one
    // unit it covers the whole picture (no division by zero left it out).
    EXPECT_EQ(image.pixel(200, 100), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(5, 195), qRgb(128, 128, 128));
}

TEST(EmfPlayer, SniffsOnlyTheHeaderAndSignature) {
    const auto b = FixtureBytes("shapes.emf");
    EXPECT_EQ(Emf_Sniff(b), 1);
    auto other = b;
    other[41] = 'X';
    EXPECT_EQ(Emf_Sniff(other), 0);
    EXPECT_EQ(Emf_Sniff(std::span(b).first(40)), 0);
}

// --- Text without a font of its own ---------------------------------------------------------

using Record = std::vector<std::uint32_t>;  // the type, then the fields; the size is added

// A small enhanced metafile of our own: a 50 x 25 mm frame on a device of
// 4 pixels a millimetre (200 x 100 pixels), the records, the end record.
std::vector<std::uint8_t> enhanced(std::vector<Record> records) {
    records.push_back({14, 0, 16, 20});
    std::vector<std::uint32_t> w = {
        1,          88,                   // the header record and its size
        0,          0,       199,  99,    // bounds in device pixels
        0,          0,       5000, 2500,  // frame in hundredths of a millimetre
        0x464D4520, 0x10000,              // signature and version
        0,          0,                    // bytes and records, filled below
        4,          0,       0,    0,     // handles, description and palette
        1000,       1000,    250,  250};  // the device in pixels and millimetres
    for (const Record& r : records) {
        w.push_back(r[0]);
        w.push_back(static_cast<std::uint32_t>(4 + 4 * r.size()));
        w.insert(w.end(), r.begin() + 1, r.end());
    }
    w[12] = static_cast<std::uint32_t>(4 * w.size());
    w[13] = static_cast<std::uint32_t>(records.size() + 1);
    std::vector<std::uint8_t> b(4 * w.size());
    for (std::size_t i = 0; i < w.size(); ++i) put32(b, 4 * i, w[i]);
    return b;
}

// A font in slot 1 of the given height (no face: the player's default), selected.
Record fontOfHeight(std::int32_t height) {
    Record r = {82, 1, static_cast<std::uint32_t>(height), 0, 0, 0, 400, 0, 0};
    r.resize(r.size() + 16, 0);  // an empty face name
    return r;
}
const Record kSelectFont = {37, 1};
// SYSTEM_FONT among the stock objects.
const Record kSelectStockFont = {37, 0x80000000u | 13};
// "HH" at (10, 10) on the device, its top there: the bounds, the graphics
// mode, scales of 1.0, the point, 2 characters at offset 76, no options,
// no clipping rectangle, no advances, the characters.
const Record kTextHH = {84, 0, 0, 0, 0, 1, 0x3F800000, 0x3F800000,       10, 10, 2,
                        76, 0, 0, 0, 0, 0, 0,          'H' | ('H' << 16)};

// Text drawn with no font selected, a font of height 0 or a stock font
// takes the device's default font, 12 points (a height of 0 drew it one
// pixel high); a font's own height is kept.
TEST(EmfPlayer, TextWithoutAFontTakesTheDefaultSize) {
    // On a 400 x 200 target a device pixel is two: 12 points, 4.23 mm, are
    // 16.9 device pixels and 33.9 target pixels.
    const struct {
        const char* what;
        std::vector<Record> records;
        int emPixels;
    } cases[] = {
        {"no font selected", {kTextHH}, 34},
        {"a font of height 0", {fontOfHeight(0), kSelectFont, kTextHH}, 34},
        {"a stock font", {kSelectStockFont, kTextHH}, 34},
        {"a font of its own height", {fontOfHeight(-20), kSelectFont, kTextHH}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto emf = enhanced(c.records);
        ASSERT_TRUE(accepted(emf));
        const QImage image = play(emf, QSize(400, 200));
        const double expected = ExpectedInkHeight(QStringLiteral("HH"), c.emPixels);
        EXPECT_NEAR(InkHeight(image), expected, std::max(2.0, expected / 10));
    }
}

// --- The current position ------------------------------------------------------------------

// Text of up to four characters at (x, y) on the device, in the form of
// kTextHH.
Record textAt(std::int32_t x, std::int32_t y, std::u16string_view chars) {
    Record r = {84, 0, 0, 0, 0, 1, 0x3F800000, 0x3F800000, static_cast<std::uint32_t>(x),
                static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(chars.size()), 76,
                0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < chars.size(); i += 2)
        r.push_back(chars[i] | (i + 1 < chars.size() ? std::uint32_t{chars[i + 1]} << 16 : 0u));
    return r;
}
Record moveTo(std::int32_t x, std::int32_t y) {
    return {27, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
}
Record textAlign(std::uint32_t align) {
    return {22, align};
}

// Text drawn at the current position moves it, as a metafile that writes a
// line in pieces expects: two pieces stand where the whole line would,
// forwards from the start, backwards from the end; centred pieces stay on
// the same place. The point each record states is not used.
TEST(EmfPlayer, TextAtTheCurrentPositionMovesIt) {
    const struct {
        const char* what;
        std::uint32_t align;
        std::vector<Record> pieces, whole;
    } cases[] = {
        {"left",
         1,
         {moveTo(20, 40), textAt(150, 0, u"HH"), textAt(150, 0, u"HH")},
         {textAt(20, 40, u"HHHH")}},
        {"right",
         1 | 2,
         {moveTo(180, 40), textAt(0, 0, u"HH"), textAt(0, 0, u"HH")},
         {textAlign(2), textAt(180, 40, u"HHHH")}},
        {"centred",
         1 | 6,
         {moveTo(100, 40), textAt(0, 0, u"HH"), textAt(0, 0, u"HH")},
         {textAlign(6), textAt(100, 40, u"HH")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Record> pieces = {textAlign(c.align)};
        pieces.insert(pieces.end(), c.pieces.begin(), c.pieces.end());
        const auto emf = enhanced(pieces);
        ASSERT_TRUE(accepted(emf));
        const auto [first, last] = InkColumns(play(emf, QSize(400, 200)));
        const auto [wholeFirst, wholeLast] = InkColumns(play(enhanced(c.whole), QSize(400, 200)));
        ASSERT_GE(wholeFirst, 0);
        EXPECT_NEAR(first, wholeFirst, 2);
        EXPECT_NEAR(last, wholeLast, 2);
    }
}

// A line drawn on from the current position starts where the position is:
// after a move, after text, and after a line drawn on before it.
TEST(EmfPlayer, LinesGoOnFromTheCurrentPosition) {
    const Record polylineTo16 = {89, 0, 0, 0, 0, 1, 100u | (20u << 16)};
    const Record lineTo = {54, 100, 80};
    const QImage image = play(enhanced({moveTo(20, 20), polylineTo16, lineTo}), QSize(400, 200));
    // One device pixel is two here.
    EXPECT_LT(qGray(image.pixel(120, 40)), 128);   // on the line from (20, 20) to (100, 20)
    EXPECT_LT(qGray(image.pixel(200, 100)), 128);  // on the one from (100, 20) down to (100, 80)
    EXPECT_EQ(qGray(image.pixel(120, 60)), 255);

    // After "HH" drawn from (20, 40) the line starts at the text's end.
    const auto [textFirst, textLast] =
        InkColumns(play(enhanced({textAt(20, 40, u"HH")}), QSize(400, 200)));
    const QImage after =
        play(enhanced({textAlign(1), moveTo(20, 40), textAt(0, 0, u"HH"), Record{54, 0, 95}}),
             QSize(400, 200));
    // The line runs from the text's end down to the left edge: at the
    // bottom row of the device it has reached x 0, and just below the text
    // it stands near the text's right edge.
    int lineAt = -1;
    for (int x = 0; x < 400; ++x)
        if (qGray(after.pixel(x, 130)) < 128) {
            lineAt = x;
            break;
        }
    ASSERT_GE(textFirst, 0);
    ASSERT_GE(lineAt, 0);
    // From (xEnd, 80) to (0, 190) on the target: at row 130 the line is
    // at xEnd * 60 / 110.
    EXPECT_NEAR(lineAt, (textLast + 1) * 60 / 110, 4);
}

}  // namespace

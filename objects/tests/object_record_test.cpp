// The object property record: a new object's defaults, the record of an
// object in the text and back, what applying it changes, the size a new
// picture takes, and objects made and changed from it.
#include "objects/object_record.h"

#include <gtest/gtest.h>

#include <numeric>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/layout_link.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/picture_tail.h"
#include "objects/equations/eqn_box.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_pen.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "objects/tables/tests/table_command_fixture.h"

namespace {

// Keeps the table counts as the configuration would.
class KeptTableSize final : public TableSettings {
  public:
    void tableDefaultSize(std::int32_t* rows, std::int32_t* cols) override {
        *rows = rows_;
        *cols = cols_;
    }
    void setTableDefaultSize(std::int32_t rows, std::int32_t cols) override {
        rows_ = rows;
        cols_ = cols;
    }
    bool dragToCreateFrame() override { return drag_; }
    std::int32_t rows_ = 3, cols_ = 4;
    bool drag_ = false;
};

class ObjectRecordTest : public tbltest::TableCommandTest {
  protected:
    void SetUp() override {
        TableCommandTest::SetUp();
        DrawObj_InstallAttributeActions();
        previous_ = g_tableSettings.object();
        g_tableSettings.install(&settings_);
    }
    void TearDown() override {
        g_tableSettings.install(previous_);
        TableCommandTest::TearDown();
    }

    // A laid-out body with the caret at the start of its last paragraph, in
    // one column of `width` (the page's text width).
    Paragraph* body(const std::vector<std::string>& texts, std::int32_t width = 9000) {
        Paragraph* head = setBody(texts);
        g_docInfo->pageSetup[kPsRightMargin] += Layout_ColumnTextWidth() - width;
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head->prev, 0);
        return head;
    }

    // The objects of the body in text order.
    static std::vector<FloatObj*> objects() {
        std::vector<FloatObj*> out;
        Paragraph* p = g_docInfo->body;
        do {
            const HChar* t = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1; ++i) {
                if (FloatObj* o = Ctrl_Obj(t + i)) {
                    out.push_back(o);
                    i += Ctrl_UnitLength(t[i]) - 1;
                }
            }
            p = p->next;
        } while (p != g_docInfo->body);
        return out;
    }

    static FloatObj* made(ObjDlgData* r, int kind) {
        r->createMode = kCreateNothing;
        return Ctrl_ObjCreate(r, kind);
    }

    KeptTableSize settings_;
    TableSettings* previous_ = nullptr;
};

TEST_F(ObjectRecordTest, NewObjectsTakeTheirKindsDefaults) {
    body({""});
    const std::int32_t charSize = Tbl_CaretCharSize();
    ObjDlgData r;

    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    EXPECT_EQ(r.table.cols, 4);
    EXPECT_EQ(r.table.rows, 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.inner[i], 35) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.outer[i], 35) << i;
    EXPECT_EQ(r.innerWidth, 9000 - 70);  // the column less the outer margins
    EXPECT_EQ(r.innerHeight, (charSize + 70) * 3);
    EXPECT_EQ(r.table.sizeFromColumn, 1);
    EXPECT_EQ(r.keepSpacing, 1);

    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    EXPECT_EQ(r.outer[0], 213);
    EXPECT_EQ(r.outer[3], 213);
    EXPECT_EQ(r.innerWidth, 9000 - 426);
    EXPECT_EQ(r.innerHeight, 1800);  // at least 1800 in body text

    Ctrl_ObjDialogInit(&r, kObjButton, 0);
    EXPECT_EQ(r.inner[0], 14);
    EXPECT_EQ(r.outer[1], 14);
    // Room above and below the text, which would touch the border.
    EXPECT_EQ(r.inner[2], 57);
    EXPECT_EQ(r.inner[3], 57);
    EXPECT_EQ(r.innerWidth, 1800 + 28);  // no block: 1800
    EXPECT_EQ(r.innerHeight, charSize + 114);

    Ctrl_ObjDialogInit(&r, kObjHyperText, 0);
    EXPECT_EQ(r.button.link.kind, 0);
    EXPECT_EQ(r.inner[2], 57);
    EXPECT_EQ(r.innerHeight, charSize + 114);

    Ctrl_ObjDialogInit(&r, kObjEquation, 0);
    EXPECT_EQ(r.outer[0], 14);
    EXPECT_EQ(r.outer[2], 0);

    Ctrl_ObjDialogInit(&r, kObjPicture, 0);
    EXPECT_EQ(r.anchor, kAnchorPara);
    EXPECT_EQ(r.flow, kFlowBeside);
    EXPECT_EQ(r.outer[2], 213);
    EXPECT_EQ(r.picture.naturalSize, 1);
    EXPECT_EQ(r.picture.options[0], 0);

    Ctrl_ObjDialogInit(&r, kObjLine, 0);
    EXPECT_EQ(r.line.anchor, kAnchorPara);
    EXPECT_EQ(r.line.x1, 0);
    EXPECT_EQ(r.line.x2, 8999);
    EXPECT_EQ(r.line.y1, r.line.y2);
    EXPECT_EQ(r.line.thickness, 8);
    EXPECT_EQ(r.line.style, 100);
    EXPECT_EQ(r.keepSpacing, 0);
}

// A new line is drawn across the column at the caret's line, on a
// paragraph's first line as on its third: an object anchored to its
// paragraph stands at its offset below the line its anchor is in.
TEST_F(ObjectRecordTest, ANewLineStandsAtTheCaretsLine) {
    const std::string words(60, 'w');
    for (const std::int32_t line : {0, 2}) {
        Paragraph* head = body({words + " " + words + " " + words + " " + words}, 3000);
        ASSERT_GT(head->lineCount, 2);
        Caret_DoSetPos(head, Para_GetLine(head, line)->start + 5);
        ASSERT_EQ(run(265, kPhaseDefaults | kPhasePerform, nullptr), 1) << line;
        const std::vector<FloatObj*> made = objects();
        ASSERT_EQ(made.size(), 1u);
        FloatObj* rule = made.front();
        ASSERT_EQ(rule->code, kCtrlLine);
        EXPECT_EQ(rule->anchor, kAnchorPara);
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        EXPECT_EQ(rule->page, 0) << line;
        EXPECT_EQ(rule->y, Para_GetLine(head, line)->top) << line;
    }
}

TEST_F(ObjectRecordTest, ATablesCountsAreOneByOneWithThePenAndNarrowColumnsWidenIt) {
    body({""});
    ObjDlgData r;
    Tbl_FlipDrawPen();
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    Tbl_FlipDrawPen();
    EXPECT_EQ(r.table.cols, 1);
    EXPECT_EQ(r.table.rows, 1);
    body({""}, 2000);
    settings_.cols_ = 20;
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    // Twenty columns need more than the column gives: 71 and the margins each.
    EXPECT_EQ(r.innerWidth, 20 * (70 + 71));
}

TEST_F(ObjectRecordTest, AlignmentChoicesAreStoredAsTheirCodesAndReadBack) {
    body({"text"});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    r.anchor = kAnchorPage;
    FloatObj* box = made(&r, kObjTextBox);
    ASSERT_NE(box, nullptr);
    const struct {
        std::int32_t choice, stored;
    } cases[] = {{0, 500}, {1, kAlignNear}, {2, kAlignCentred}, {3, kAlignFar}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_EQ(Ctrl_ObjLoadFrom(box, &r, kObjTextBox), 1);
        r.hAlign = r.vAlign = c.choice;
        r.xOffset = r.yOffset = 500;
        Ctrl_ObjStore(box, r, kObjTextBox);
        EXPECT_EQ(box->xOffset, c.stored);
        EXPECT_EQ(box->yOffset, c.stored);
        ObjDlgData back;
        ASSERT_EQ(Ctrl_ObjLoadFrom(box, &back, kObjTextBox), 1);
        EXPECT_EQ(back.hAlign, c.choice);
        EXPECT_EQ(back.xOffset, c.choice == 0 ? 500 : 0);
    }
    // Beside a paragraph an object only stands at an offset below it.
    r.anchor = kAnchorPara;
    r.vAlign = 2;
    Ctrl_ObjStore(box, r, kObjTextBox);
    ASSERT_EQ(Ctrl_ObjLoadFrom(box, &r, kObjTextBox), 1);
    EXPECT_EQ(r.vAlign, 0);
    // Standing as a character it has no offsets.
    r.anchor = kAnchorChar;
    r.xOffset = 700;
    Ctrl_ObjStore(box, r, kObjTextBox);
    EXPECT_EQ(box->xOffset, 0);
    EXPECT_EQ(box->yOffset, 0);
}

TEST_F(ObjectRecordTest, StoringSaysWhatChanged) {
    body({"text"});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    FloatObj* table = made(&r, kObjTable);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(Ctrl_ObjLoadFrom(table, &r, kObjTable), 1);
    // Its own record changes nothing.
    EXPECT_EQ(Ctrl_ObjStore(table, r, kObjTable), 0);
    const struct {
        const char* what;
        void (*edit)(ObjDlgData*);
        int bits;
    } cases[] = {
        {"cell margin", [](ObjDlgData* d) { d->inner[0] += 10; }, kObjChangedCellMargins},
        {"outer margin", [](ObjDlgData* d) { d->outer[3] += 10; }, kObjChangedSize},
        {"size", [](ObjDlgData* d) { d->innerWidth -= 100; }, kObjChangedSize},
        {"anchor", [](ObjDlgData* d) { d->anchor = kAnchorPara; }, kObjChangedAnchor},
        {"flow", [](ObjDlgData* d) { d->flow = kFlowBeside; }, kObjChangedFlow},
        {"caption", [](ObjDlgData* d) { d->captionPos = 3; }, kObjChangedSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Ctrl_ObjLoadFrom(table, &r, kObjTable), 1);
        c.edit(&r);
        EXPECT_EQ(Ctrl_ObjStore(table, r, kObjTable), c.bits);
    }
    // A record of another kind is refused and changes nothing.
    const std::int32_t width = table->geom.innerWidth;
    r.innerWidth = 10;
    EXPECT_EQ(Ctrl_ObjStore(table, r, kObjTextBox), 0);
    EXPECT_EQ(table->geom.innerWidth, width);
}

TEST_F(ObjectRecordTest, ACaptionBesideTakesTheRecordsWidthAndTheGap) {
    body({"text"});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    FloatObj* box = made(&r, kObjTextBox);
    ASSERT_NE(box, nullptr);
    r.captionPos = 5;
    r.captionWidth = 1000;
    Ctrl_ObjStore(box, r, kObjTextBox);
    EXPECT_EQ(box->geom.captionWidth, 1213);
    EXPECT_EQ(box->geom.captionHeight, 0);
    ASSERT_EQ(Ctrl_ObjLoadFrom(box, &r, kObjTextBox), 1);
    EXPECT_EQ(r.captionWidth, 1000);
    r.captionPos = 1;
    Ctrl_ObjStore(box, r, kObjTextBox);
    EXPECT_EQ(box->geom.captionWidth, 0);
}

TEST_F(ObjectRecordTest, AnEquationsCaptionStandsBelowAndItsLineWidthIsAFlag) {
    body({"text"});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjEquation, 0);
    FloatObj* eq = made(&r, kObjEquation);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->captionPos, 8);
    r.lineWidthFlag = 1;
    r.captionPos = 2;
    EXPECT_EQ(Ctrl_ObjStore(eq, r, kObjEquation) & kObjChangedFlags, kObjChangedFlags);
    EXPECT_EQ(eq->captionPos, 8);
    EXPECT_TRUE(eq->flags & kObjWidthFollowsLine);
}

TEST_F(ObjectRecordTest, ANewObjectTakesThePlacementOfThePreviousOneOfItsKind) {
    body({"first", "second"});
    Caret_DoSetPos(g_docInfo->body, 0);
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    r.anchor = kAnchorPara;
    r.hAlign = 2;
    r.yOffset = 400;
    r.flow = kFlowBeside;
    r.outer[0] = 99;
    r.captionPos = 5;
    r.captionWidth = 700;
    ASSERT_NE(made(&r, kObjTextBox), nullptr);
    // A table in between is of another kind.
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    Caret_DoSetPos(g_docInfo->body->next, 0);
    ASSERT_NE(made(&r, kObjTable), nullptr);
    Caret_DoSetPos(g_docInfo->body->prev, g_docInfo->body->prev->length - 1);

    Ctrl_ObjDialogInit(&r, kObjTextBox, 1);
    EXPECT_EQ(r.anchor, kAnchorPara);
    EXPECT_EQ(r.hAlign, 2);
    EXPECT_EQ(r.yOffset, 400);
    EXPECT_EQ(r.flow, kFlowBeside);
    EXPECT_EQ(r.outer[0], 99);
    EXPECT_EQ(r.captionPos, 5);
    EXPECT_EQ(r.captionWidth, 700);
    // The table took nothing of the text box.
    Ctrl_ObjDialogInit(&r, kObjTable, 1);
    EXPECT_EQ(r.anchor, kAnchorChar);
    EXPECT_EQ(r.outer[0], 35);
    // Without the argument the defaults stand.
    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    EXPECT_EQ(r.anchor, kAnchorChar);
    EXPECT_EQ(r.outer[0], 213);
}

TEST_F(ObjectRecordTest, APictureTooWideIsScaledDownKeepingItsProportions) {
    body({""});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjPicture, 0);
    const std::int32_t room = 9000 - 71;  // beside the paragraph, no offset or margins
    const struct {
        const char* what;
        std::int32_t w, h, anchor, x, y;
        std::int32_t wantW, wantH;
    } cases[] = {
        {"twice as wide", 2 * room, 4000, kAnchorPara, 0, 0, room, 2000},
        {"fits", 3000, 2000, kAnchorPara, 0, 0, 3000, 2000},
        // Ratios are kept in thousandths: 4929 / 9000 is 0.547.
        {"offset narrows", 9000, 900, kAnchorPara, 4000, 0, 5000 - 71, 492},
        {"floor", 9000, 900, kAnchorPara, 8900, 0, 1800, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t w = c.w, h = c.h;
        Ctrl_ObjDefaultSize(r, &w, &h, 0, 0, c.anchor, c.x, c.y);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
    // Too tall for the page's body: the height gives way, then the width.
    g_pageGeom->pageHeight = 10071;
    std::int32_t w = 4000, h = 20000;
    Ctrl_ObjDefaultSize(r, &w, &h, 0, 0, kAnchorPage, 0, 0);
    EXPECT_EQ(h, 10000);
    EXPECT_EQ(w, 2000);
}

TEST_F(ObjectRecordTest, AMissingPictureFileIsNamedInTheError) {
    body({""});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjPicture, 0);
    const std::string gone = ::testing::TempDir() + "no-such-picture.png";
    gone.copy(r.picture.path, sizeof r.picture.path - 1);
    L20_SetError(0);
    EXPECT_EQ(Ctrl_ObjCreateFromDialog(&r, kObjPicture), 0);
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    EXPECT_NE(L20_GetErrorStr().find("no-such-picture.png"), std::string::npos);
    EXPECT_TRUE(objects().empty());
}

// A picture file of w x h pixels.
std::string pictureFile(const std::string& name, int w, int h) {
    PicBitmap bitmap;
    bitmap.width = w;
    bitmap.height = h;
    bitmap.argb.assign(static_cast<std::size_t>(w * h), 0xFF336699U);
    const std::string path = ::testing::TempDir() + name;
    EXPECT_EQ(L20_PicWriteFile(path, bitmap, "PNG", 0), 1);
    return path;
}

TEST_F(ObjectRecordTest, APictureIsMadeAtItsSizeAndChangedToAnotherFileByName) {
    body({"text"});
    const std::string wide = pictureFile("record-wide.png", 100, 50);
    const std::string square = pictureFile("record-square.png", 40, 40);
    ObjDlgData r;
    wide.copy(r.picture.path, sizeof r.picture.path - 1);
    Ctrl_ObjDialogInit(&r, kObjPicture, 0);
    // The file named is kept and measured.
    EXPECT_EQ(std::string(r.picture.path), wide);
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(L20_PicMeasure(wide, &w, &h), 1);
    r.picture.options[0] = 1;  // a border
    EXPECT_EQ(r.innerWidth, w);
    EXPECT_EQ(r.innerHeight, h);
    FloatObj* pic = made(&r, kObjPicture);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(Pic_SourceName(pic), wide);
    EXPECT_EQ(pic->geom.innerWidth, w);
    EXPECT_EQ(pic->geom.innerHeight, h);
    EXPECT_TRUE(pic->flags & kPicBorder);

    ASSERT_EQ(Ctrl_ObjLoadFrom(pic, &r, kObjPicture), 1);
    EXPECT_EQ(r.picture.options[0], 1);
    std::fill(std::begin(r.picture.path), std::end(r.picture.path), '\0');
    square.copy(r.picture.path, sizeof r.picture.path - 1);
    ASSERT_EQ(Ctrl_ObjModify(pic, &r, kObjPicture), 1);
    EXPECT_EQ(Pic_SourceName(pic), square);

    // A file that is not there cannot be copied into the document: refused
    // by name, nothing changed.
    const std::string gone = ::testing::TempDir() + "record-gone.png";
    std::fill(std::begin(r.picture.path), std::end(r.picture.path), '\0');
    gone.copy(r.picture.path, sizeof r.picture.path - 1);
    r.picture.source = kPicEmbedded;
    r.outer[0] = 999;
    L20_SetError(0);
    EXPECT_EQ(Ctrl_ObjModify(pic, &r, kObjPicture), 0);
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    EXPECT_EQ(Pic_SourceName(pic), square);
    EXPECT_NE(pic->geom.outerLeft, 999);
}

TEST_F(ObjectRecordTest, ATableMadeFromTheRecordTakesItsCountsAndKeepsThemForTheNext) {
    body({"before"});
    Caret_DoSetPos(g_docInfo->body, 3);
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    r.table.cols = 2;
    r.table.rows = 6;
    Ctrl_ObjSizeTable(&r);
    r.createMode = kCreateEnterTable;
    ASSERT_EQ(Ctrl_ObjCreateFromDialog(&r, kObjTable), 1);
    // It stands in a paragraph of its own, and its first cell is entered.
    EXPECT_EQ(g_edit->textKind, kTextCell);
    Doc_EnsureBodyText();
    EXPECT_EQ(test::textsOf(g_docInfo->body).front(), "bef");
    const std::vector<FloatObj*> objs = objects();
    ASSERT_EQ(objs.size(), 1U);
    EXPECT_EQ(objs[0]->box.cells.size(), 12U);
    EXPECT_EQ(settings_.cols_, 2);
    EXPECT_EQ(settings_.rows_, 6);
}

TEST_F(ObjectRecordTest, GivenSizesHoldAtMostThirtyColumnsAndRows) {
    body({""});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    r.table.cols = 3;
    r.table.rows = 2;
    r.table.sizesGiven = kSizesGiven;
    const std::int32_t widths[3] = {1000, 2000, 3000};
    std::copy(widths, widths + 3, r.table.widths);
    r.table.heights[0] = 400;
    r.table.heights[1] = 800;
    FloatObj* table = made(&r, kObjTable);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->geom.innerWidth, 6000);
    EXPECT_EQ(table->geom.innerHeight, 1200);
    EXPECT_EQ(table->box.cells.at(1).width, 2000);
    EXPECT_EQ(table->box.cells.at(3).height, 800);

    // More than thirty counts: at most thirty by the table command; its
    // widths are used and short rows get a usable height.
    Doc_EnsureBodyText();
    std::vector<std::int32_t> many(40, 200);
    FloatObj* big = Ctrl_TableCreate(40, 45, many.data());
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->box.cells.size(), 900U);
    EXPECT_EQ(big->geom.innerWidth, 30 * 200);
    EXPECT_GE(big->box.cells.front().height, 125);
    // A record giving sizes for more than thirty columns holds only thirty.
    Doc_EnsureBodyText();
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    r.table.cols = 33;
    r.table.rows = 1;
    r.table.sizesGiven = kSizesGiven;
    std::fill(std::begin(r.table.widths), std::end(r.table.widths), 250);
    r.table.heights[0] = 400;
    FloatObj* wide = made(&r, kObjTable);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->box.cells.size(), 30U);
    EXPECT_EQ(wide->geom.innerWidth, 30 * 250);
    // Without given sizes a table may have up to 35.
    Doc_EnsureBodyText();
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    r.table.cols = 35;
    r.table.rows = 3;
    Ctrl_ObjSizeTable(&r);
    FloatObj* widest = made(&r, kObjTable);
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->box.cells.size(), 35U * 3U);
}

TEST_F(ObjectRecordTest, AButtonMadeWithABlockTakesItsText) {
    Paragraph* head = body({"press here now"});
    // The user's scrap holds something of its own, which comes back.
    Caret_DoSetPos(head, 0);
    Block_Begin(kBlockLinear, head, 0, 0);
    Block_Extend(head, 5, 0);
    Caret_DoSetPos(head, 5);
    ASSERT_EQ(run(96), 1);  // copy "press"
    Block_End(0);
    const HString kept = Scrap_Text();
    Block_Begin(kBlockLinear, head, 6, 0);
    Block_Extend(head, 10, 0);  // "here"
    Caret_DoSetPos(head, 10);
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjButton, 0);
    r.createMode = kCreateEnterText;
    ASSERT_EQ(Ctrl_ObjCreateFromDialog(&r, kObjButton), 1);
    Doc_EnsureBodyText();
    const std::vector<FloatObj*> objs = objects();
    ASSERT_EQ(objs.size(), 1U);
    EXPECT_EQ(test::textsOf(objs[0]->box.cells.at(0).text), std::vector<std::string>{"here"});
    // The button stands where the text was, the caret after it.
    const HChar* t = Para_Text(head);
    EXPECT_EQ(t[6], kCtrlBox);
    EXPECT_EQ(t[6 + Ctrl_UnitLength(kCtrlBox) - 1], kCtrlBox);
    EXPECT_EQ(Layout_PrevCharIndex(t, 6 + Ctrl_UnitLength(kCtrlBox)), 6);
    EXPECT_EQ(g_caret->index, 6 + Ctrl_UnitLength(kCtrlBox));
    EXPECT_EQ(Scrap_Text(), kept);
}

TEST_F(ObjectRecordTest, AnObjectMadeAtAPagePointIsAnchoredThereAtThatOffset) {
    body({"one", "two"});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    r.anchor = kAnchorPara;
    r.innerWidth = 2000;
    r.innerHeight = 1000;
    FloatObj* box = Ctrl_ObjCreateAtPoint(&r, kObjTextBox, 0, 1500, 10);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->anchor, kAnchorPara);
    EXPECT_EQ(box->xOffset, 1500);
    EXPECT_EQ(box->geom.innerWidth, 2000);
    // No such page: nothing is made.
    EXPECT_EQ(Ctrl_ObjCreateAtPoint(&r, kObjTextBox, 50, 0, 0), nullptr);
    EXPECT_EQ(objects().size(), 1U);
}

// A page point is taken from the text as it is now: a page break given
// just before (as a script gives one) is laid out first, so the page
// after it exists and holds the paragraph after the break.
TEST_F(ObjectRecordTest, APagePointLaysOutPendingPagesFirst) {
    Paragraph* head = body({"one", "two"});
    ASSERT_EQ(Layout_PageCount(), 1);
    head->breakFlags |= kBreakPage;
    LayoutText_MarkDirty(head, 0);
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    r.anchor = kAnchorPara;
    r.innerWidth = 2000;
    r.innerHeight = 1000;
    FloatObj* box = Ctrl_ObjCreateAtPoint(&r, kObjTextBox, 1, 1500, 10);
    ASSERT_NE(box, nullptr);
    Paragraph* para = nullptr;
    std::int32_t index = -1;
    ASSERT_EQ(Ctrl_ObjFindAnchor(kFindInBody, box, &para, &index), 2);
    EXPECT_EQ(para, head->next);
}

TEST_F(ObjectRecordTest, TheModifyActionsApplyAGivenRecordToTheObjectAtTheCaret) {
    Paragraph* head = body({""});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    r.table.cols = 2;
    r.table.rows = 1;
    Ctrl_ObjSizeTable(&r);
    FloatObj* table = made(&r, kObjTable);
    ASSERT_NE(table, nullptr);
    Caret_DoSetPos(head, 0);
    EXPECT_EQ(Ctrl_ObjKindFromCmd(266), 1);
    EXPECT_EQ(Ctrl_ObjKindFromCmd(267), 0);
    ObjDlgData rec;
    ASSERT_EQ(run(266, kPhaseDefaults, &rec), 1);
    EXPECT_EQ(rec.table.cols, 2);
    // Half as wide: the cells follow.
    rec.innerWidth = table->geom.innerWidth / 2;
    rec.inner[0] = 100;
    ASSERT_EQ(run(266, kPhasePerform, &rec), 1);
    EXPECT_EQ(table->geom.innerWidth, rec.innerWidth);
    EXPECT_EQ(table->geom.cellLeft, 100);
    const std::int32_t cellsWide = std::accumulate(
        table->box.cells.begin(), table->box.cells.end(), 0,
        [](std::int32_t sum, const TableCell& c) { return sum + c.width; });
    EXPECT_NEAR(cellsWide, rec.innerWidth, 2);
    EXPECT_EQ(g_docInfo->saved, 0);
    // Another kind's action is refused, and run all the same (as a
    // toolbar's drop-down runs an action) it leaves it alone and stops as a
    // cancelled dialog does.
    EXPECT_EQ(run(267, kPhasePerform, &rec), 0);
    const std::uint32_t bits = Cmd_SetEnableBits(267, 0);
    EXPECT_EQ(run(267, kPhasePerform, &rec), 2);
    Cmd_SetEnableBits(267, bits);
    // With several objects selected the table at the caret is not changed.
    ObjDlgData other;
    Ctrl_ObjDialogInit(&other, kObjTextBox, 1);
    Caret_DoSetPos(head, head->length - 1);
    FloatObj* box = made(&other, kObjTextBox);
    ASSERT_NE(box, nullptr);
    Caret_DoSetPos(head, 0);
    Block_ObjSelect(table);
    Block_ObjSelect(box);
    const std::int32_t wide = table->geom.innerWidth;
    rec.innerWidth = wide / 2;
    EXPECT_EQ(run(266, kPhasePerform, &rec), 0);
    EXPECT_EQ(table->geom.innerWidth, wide);
    Block_ObjDeselectAll();
    // Asked to go on into the table, the change enters its first cell.
    rec.createMode = kCreateEnterText;
    ASSERT_EQ(run(266, kPhasePerform, &rec), 1);
    EXPECT_EQ(g_edit->textKind, kTextCell);
}

TEST_F(ObjectRecordTest, TheTableCommandMakesATableOrArmsTheFrameTool) {
    body({""});
    // Placed by a frame: the counts wait for the frame the user draws.
    settings_.drag_ = true;
    ASSERT_EQ(Ctrl_TableCmd(7, 2), 1);
    EXPECT_TRUE(DrawTool_Creates(g_drawTool));
    EXPECT_EQ(g_drawTool.shapeType, kFrameToolTable);
    EXPECT_EQ(settings_.cols_, 7);
    EXPECT_EQ(settings_.rows_, 2);
    EXPECT_TRUE(objects().empty());
    g_drawTool = DrawToolState{};
    // Otherwise made at the caret and entered.
    settings_.drag_ = false;
    ASSERT_EQ(Ctrl_TableCmd(3, 4), 1);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    Doc_EnsureBodyText();
    ASSERT_EQ(objects().size(), 1U);
    EXPECT_EQ(objects()[0]->box.cells.size(), 12U);
    EXPECT_EQ(settings_.cols_, 3);
    EXPECT_EQ(settings_.rows_, 4);
}

TEST_F(ObjectRecordTest, EditingAnObjectEntersItsTextOrItsScript) {
    Paragraph* head = body({""});
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjEquation, 0);
    ASSERT_NE(made(&r, kObjEquation), nullptr);
    Ctrl_ObjDialogInit(&r, kObjTextBox, 0);
    ASSERT_NE(made(&r, kObjTextBox), nullptr);
    // The equation stands in the first line, the text box in a paragraph
    // of its own after it.
    Eqn_InstallActions();
    Caret_DoSetPos(head, 0);
    ASSERT_EQ(Ctrl_ObjEdit(1), 1);
    EXPECT_EQ(g_edit->subEditType, kSubEquation);
    Doc_EnsureBodyText();
    Caret_DoSetPos(head->next, 0);
    ASSERT_EQ(Ctrl_ObjEdit(1), 1);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    Doc_EnsureBodyText();
    // Nothing to edit where no object stands.
    Caret_DoSetPos(head->next, head->next->length - 1);
    EXPECT_EQ(Ctrl_ObjEdit(1), 0);
}

}  // namespace

// Writes the loader's seed corpus: small documents and style files of our
// own in every form, compressed or not, with and without a password.
// Usage: jw_native_make_corpus <folder>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>

#include "files/native/native_state.h"
#include "files/native/trailer.h"
#include "files/native/writer.h"
#include "layout/edit/caret.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/page_setup.h"
#include "model/marks/bookmarks.h"
#include "model/marks/click_here.h"
#include "model/marks/date_texts.h"
#include "model/marks/field_names.h"
#include "model/marks/fields.h"
#include "model/marks/outline_numbers.h"
#include "model/marks/xrefs.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/ole/charts.h"
#include "objects/ole/ole_insert.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/tests/ole_samples.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "objects/tests/drawing_samples.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/stream/byte_stream.h"

namespace {

// Puts the text in front of the paragraph's last unit, which stays last, so repeated calls append
// in reading order. A failed insertion aborts the run, because the seed would otherwise be saved
// without the text it is meant to hold.
void text(Paragraph* p, std::u16string_view t) {
    if (!Para_InsertUnits(p, p->length - 1, t.data(), static_cast<std::int32_t>(t.size())))
        std::abort();
}

// A few paragraphs with a table, a picture, a line, a note and a field.
void build() {
    // g_docInfo is the current document's, so main has to create a document and make it current
    // before calling this.
    Paragraph* body = g_docInfo->body;
    text(body, u"Title line");
    Paragraph* p = Para_InsertNewAfter(body, 1, 1, WithShapes::kNo);
    text(p, u"Objects: ");
    // Each control goes in at length - 1, behind the one before it, so the controls stand in the
    // order listed.
    for (const int code : {10, 11, 14, 17, 5, 6}) {
        Caret_DoSetPos(p, p->length - 1);
        Ctrl_InsertAtCaret(code);
    }
    // "Objects: " is 9 units long (0 to 8), so the first control inserted, code 10, starts at unit
    // 9. Changing the text or the order of the codes moves it, and this index has to follow.
    if (FloatObj* box = Ctrl_Obj(Para_Text(p) + 9)) {
        // The cell gets a paragraph of its own, and its text is put in before the cell is added to
        // the control.
        TableCell cell;
        cell.text = Para_NewEmpty();
        text(cell.text, u"cell");
        box->box.cells.push_back(cell);
    }
    // Renumbering comes last, when both paragraphs and their controls are in place.
    Para_Renumber(body, body);
}

// Faces a machine may lack: the Korean group names two faces by the
// well-known names of their kinds (serif, sans-serif) and one that no
// machine has; each of three paragraphs uses one of them.
bool writeFacesSeed(const std::string& path) {
    // This call takes no document: it replaces the names main gave this one group, and nothing
    // here puts them back for the seeds written later. The order of the names matters, since the
    // loop below uses their positions 0 to 2 as face numbers.
    L20_SetFontTable(kGroupKor, {"바탕", "돋움", "No Such Face"});
    // The seed writers share one course: create a document, make it current so that g_docInfo
    // means it, fill it, save it, destroy it. Filling before Doc_SetCurrent would change whatever
    // document was current before.
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    const char16_t* lines[] = {u"serif", u"sans", u"missing"};
    for (std::int32_t face = 0; face < 3; ++face) {
        // The first line goes into the body paragraph the new document already has; the other two
        // each get a new paragraph after the one before.
        if (face > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
        text(p, lines[face]);
        // This is a copy, so changing the face leaves the shape the paragraph uses now as it was.
        // The changed copy becomes usable through the number Pool_Intern answers for it.
        CharShape cs = *Para_GetCharShape(p, 0);
        cs.face[kGroupKor] = face;
        // Has to succeed before units are given shapes one by one in the loop below.
        if (!Para_EnsureShapeArray(p)) std::abort();
        const std::int32_t shape = Pool_Intern(cs);
        // The loop runs to length, not length - 1, so the paragraph's last unit takes the shape as
        // well. With face 2, for example, every unit of the "missing" paragraph ends up naming "No
        // Such Face".
        for (std::int32_t i = 0; i < p->length; ++i) Para_SetCharShapeAt(p, i, shape);
    }
    Para_Renumber(g_docInfo->body, g_docInfo->body);
    // The save options are shared by all saves and keep their last value, so each writer sets
    // compress itself just before saving.
    DocFile_SaveOptions().compress = false;
    // The result is kept rather than returned at once, so that the document is destroyed whether
    // or not the save worked.
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// Text alone under the password "pw".
bool writeProtectedTextSeed(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    text(g_docInfo->body, u"Protected text");
    // Has to be set before the save, and has to stay the same as the password the fuzz target's
    // askPassword answers; otherwise the loader would no longer get into this file.
    g_docInfo->password.assign(u"pw");
    DocFile_SaveOptions().compress = true;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// A GIF of one pixel and a metafile of one rectangle: the smallest
// pictures of the two kinds of readers.
const unsigned char kGif[] = {'G', 'I',  'F', '8', '9', 'a', 1, 0,   1, 0, 0x80, 0,
                              0,   0xff, 0,   0,   0,   0,   0, ',', 0, 0, 0,    0,
                              1,   0,    1,   0,   0,   2,   2, 'D', 1, 0, ';'};
const unsigned char kWmf[] = {1,    0, 9,  0, 0,  3, 0,    0, 0,   0, 1,   0, 0, 0, 0, 0,
                              0,    0, 5,  0, 0,  0, 0x0C, 2, 100, 0, 100, 0, 7, 0, 0, 0,
                              0x1B, 4, 90, 0, 90, 0, 10,   0, 10,  0, 3,   0, 0, 0, 0, 0};

// Appends one picture control to the paragraph and fills it in. For an embedded picture the bytes
// go through a temporary file; for a linked one the name is used as it stands and the bytes are
// ignored, so an empty span will do.
void picture(Paragraph* p, std::int32_t source, const std::string& name,
             std::span<const unsigned char> bytes, std::int32_t captionPos) {
    Caret_DoSetPos(p, p->length - 1);
    Ctrl_InsertAtCaret(11);
    // The new control lies directly before the last unit, so its start is found by stepping back
    // over that unit and the control's own length. After the 10 units of "Pictures: ", the first
    // picture is found at unit 10, whatever length the control has.
    FloatObj* pic = Ctrl_Obj(Para_Text(p) + p->length - 1 - Ctrl_UnitLength(11));
    if (!pic) return;
    pic->pic.source = source;
    pic->anchor = kAnchorPara;
    pic->captionPos = captionPos;
    pic->geom.innerWidth = 1800;
    pic->geom.innerHeight = 900;
    // Starts as the given name, which a linked picture keeps. For an embedded one
    // Pic_BytesToTempFile gets its address and can put the temporary file's name there, so
    // Pic_SetSourceName must come after that call.
    std::string made = name;
    if (source == kPicEmbedded)
        Pic_BytesToTempFile(
            &made, TempExt::kFromSource, name,
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    Pic_SetSourceName(pic, made);
    // At the 15 length units to a pixel that DocFile_GetPictureSize uses, this is one pixel each
    // way, while the inner size set above is 1800 by 900.
    Pic_SetNatural(pic, 15, 15);
    if (pic->text) text(pic->text, u"Caption");
    // Done last, after the inner size, the caption's position and its text have been set.
    Ctrl_ObjUpdateOuterSize(pic);
}

// Embedded pictures of both readers, with captions, and a linked one.
bool writePicturesSeed(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    text(p, u"Pictures: ");
    // The three calls differ in caption position (0, 6 and 1) as well as in source, and each
    // appends behind the picture before it.
    picture(p, kPicEmbedded, "one.gif", kGif, 0);
    picture(p, kPicEmbedded, "rect.wmf", kWmf, 6);
    picture(p, kPicLinked, "missing.png", {}, 1);
    DocFile_SaveOptions().compress = false;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// A drawing of every shape kind, with line styles, arrowheads, hatches,
// gradients and text.
bool writeDrawingSeed(const std::string& path, bool compress) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    text(p, u"Drawing: ");
    Caret_DoSetPos(p, p->length - 1);
    Ctrl_InsertAtCaret(kCtrlImage);
    // "Drawing: " fills units 0 to 8, so the control just inserted starts at unit 9.
    if (FloatObj* obj = Ctrl_Obj(Para_Text(p) + 9))
        test::MakeDrawingControl(obj, test::SampleDrawing());
    DocFile_SaveOptions().compress = compress;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// Bookmarks of every kind, a cross-reference target and a reference to
// it: controls in the text and records in the extra block.
bool writeMarksSeed(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    text(p, u"Marked text: here and a block");
    g_caret->para = p;
    // Unit 13 is the "h" of "here" in the text above.
    g_caret->index = 13;
    Mark_InsertNamed(MarkName(HString(u"here")), false);
    // This index counts in the paragraph as the first bookmark left it, not in the literal above,
    // so the block has to be set after that bookmark is inserted.
    g_block->start = {p, 26};
    g_block->end = {p, p->length - 1};
    g_block->mode = kBlockLinear;
    // The flag goes with what was prepared before each call: false with the caret, true with the
    // block.
    Mark_InsertNamed(MarkName(HString(u"the block")), true);
    // Role 0, the target, comes first and is registered with Xref_AddTarget; role 1 is then the
    // reference, tied to it by the same name. The target is of kind kXrefTable, while the
    // reference asks for kXrefPage.
    for (const std::uint8_t role : {0, 1}) {
        // Noted before the insertion because the control will start here; afterwards length - 1 is
        // a different place.
        const std::int32_t at = p->length - 1;
        g_caret->para = p;
        g_caret->index = at;
        Ctrl_InsertAtCaret(kCtrlReference);
        auto* x = Ctrl_DataAs<XrefData>(Para_Text(p) + at);
        if (!x) return false;
        x->role = role;
        std::snprintf(x->name, sizeof x->name, "table one");
        x->what = role == 0 ? kXrefTable : kXrefPage;
        x->text = u"?";
        if (role == 0) Xref_AddTarget(x->name, x->what);
    }
    DocFile_SaveOptions().compress = false;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// Puts a field unit holding `field` at the end of the paragraph.
void fieldUnit(Paragraph* p, const FieldObj& field) {
    // The caret is set afresh for every unit, so consecutive calls append in order and a field can
    // follow text that was added in between.
    g_caret->para = p;
    g_caret->index = p->length - 1;
    if (!Ctrl_InsertAtCaret(kCtrlField)) std::abort();
    // Finds the unit just inserted by stepping back over the last unit and the control's length,
    // then overwrites the whole field object that the insertion made with the caller's.
    if (FieldObj* f = Field_Object(Para_Text(p) + p->length - 1 - Ctrl_UnitLength(kCtrlField)))
        *f = field;
}

// A paired field of `kind` showing `shown`.
void pair(Paragraph* p, FieldObj begin, std::u16string_view shown) {
    // Position 1 marks the opening unit; the closing one keeps the default position and shares
    // just the kind. The begin field is taken by value, so the caller's copy is not changed. The
    // three appends have to stay in this order, since the shown text belongs between the two
    // units.
    begin.position = 1;
    fieldUnit(p, begin);
    text(p, shown);
    FieldObj end;
    end.kind = begin.kind;
    fieldUnit(p, end);
}

// Fields of every kind: click-here fields with names (the name block),
// value fields, a nested pair, a ruby text and a value over two lines.
bool writeFieldsSeed(const std::string& path, bool compress) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    text(p, u"Fields: ");
    for (const char16_t* name : {u"city", u"", u"name"}) {
        FieldObj f = Field_Make(kFieldClickHere, 0, {}, u"guide", u"help", {}, 0);
        ClickHere_SetGuideBit(f, true);
        // The empty name in the list skips this call, which gives a click-here field without a
        // name between two named ones. The name is set before pair() copies the field into the
        // text.
        if (*name && !Field_SetDictName(0, f, name)) std::abort();
        pair(p, f, u"guide");
    }
    pair(p, Field_Make(kFieldPairedValue, kSourceSummary, {}, u"", u"title", {}, 0), u"Title");
    // Nothing is shown here, so the opening and closing units stand directly side by side.
    pair(p, Field_Make(kFieldPairedValue, kSourceDate, {}, u"", u"1-02-03", {}, 0), u"");
    pair(p, Field_Make(kFieldFormula, 0, u"A1", u"3", u"=1+2", {}, 0), u"3");
    // The outer pair is written by hand because pair() can put nothing but text between its units.
    // The resulting order is outer begin, inner begin, "inner", inner end, outer end.
    FieldObj outer = Field_Make(kFieldPairedValue, kSourceUserInfo, {}, u"", u"User", {}, 0);
    outer.position = 1;
    fieldUnit(p, outer);
    pair(p, Field_Make(kFieldClickHere, 0, {}, u"inner", {}, {}, 0), u"inner");
    FieldObj outerEnd;
    outerEnd.kind = kFieldPairedValue;
    fieldUnit(p, outerEnd);
    // This value field and the ruby below are single units: neither has a closing partner, and
    // position is left as Field_Make set it.
    fieldUnit(p, Field_Make(kFieldValue, kSourceSummary, {}, u"Kim", u"author", {}, 0));
    FieldObj ruby = Field_Make(kFieldRuby, 0, {}, u"base", u"ruby", {}, 0x04);
    ruby.style = 1;
    ruby.percent = 50;
    fieldUnit(p, ruby);
    Paragraph* q = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
    text(q, u"second line");
    Para_Renumber(p, p);
    DocFile_SaveOptions().compress = compress;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// Hypertext buttons linking to a document and to an address (their links
// block), a plain button, and a table whose cells carry names (its
// extension block) beside one whose cells do not.
bool writeButtonsAndCellsSeed(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    text(p, u"Links and cells: ");
    const std::pair<const char*, std::uint8_t> links[] = {
        {"other.jwd", 0}, {"https://example.org/", 2}, {"", 0}};
    // An empty target makes the plain button: it gets its cell and its text like the others, but
    // leaves the loop before a link record is made.
    for (const auto& [target, kind] : links) {
        g_caret->para = p;
        g_caret->index = p->length - 1;
        if (!Ctrl_InsertAtCaret(kCtrlBox)) return false;
        FloatObj* box = Ctrl_Obj(Para_Text(p) + p->length - 1 - Ctrl_UnitLength(kCtrlBox));
        if (!box) return false;
        TableCell cell;
        cell.text = Para_NewEmpty();
        text(cell.text, u"button");
        box->box.cells.push_back(cell);
        box->box.kind = *target ? kBoxHyperText : kBoxButton;
        if (!*target) continue;
        // The zero fill also ends the target string, since the copy below leaves out its
        // terminator: the 20 bytes of the second target are followed by zeros. A target has to
        // stay shorter than 256 bytes, or it would run into the byte set at 256.
        box->box.linkRecord.assign(617, std::byte{0});
        std::memcpy(box->box.linkRecord.data(), target, std::strlen(target));
        box->box.linkRecord[256] = std::byte{'m'};
        box->box.linkRecord[612] = std::byte{1};
        box->box.linkRecord[613] = std::byte{kind};
    }
    for (const bool named : {true, false}) {
        g_caret->para = p;
        g_caret->index = p->length - 1;
        if (!Ctrl_InsertAtCaret(kCtrlBox)) return false;
        FloatObj* table = Ctrl_Obj(Para_Text(p) + p->length - 1 - Ctrl_UnitLength(kCtrlBox));
        if (!table) return false;
        table->box.kind = kBoxTable;
        // The two tables need different numbers within the document.
        table->box.tableId = named ? 1 : 2;
        for (int k = 0; k < 3; ++k) {
            TableCell cell;
            cell.text = Para_NewEmpty();
            cell.col = static_cast<std::uint8_t>(k);
            // The cells adjoin in one row: they start at 0, 900 and 1800, and each is 900 wide.
            cell.x = 900 * k;
            cell.width = 900;
            cell.height = 500;
            table->box.cells.push_back(cell);
        }
        // Names are given once the cells are in the table, because the call works on the stored
        // cell and not on the local one. The middle cell stays unnamed even in the named table,
        // and the second table skips both calls.
        if (named && (!Field_SetCellName(0, table->box.cells[0], u"first") ||
                      !Field_SetCellName(0, table->box.cells[2], u"third")))
            return false;
    }
    DocFile_SaveOptions().compress = false;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// A table of sales and a chart fed by the whole of it: the object block
// with the chart's storage (its cached picture and its two chart streams)
// and its ".INF" stream.
bool writeChartSeed(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    text(p, u"Sales by quarter");
    Paragraph* q = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
    Caret_DoSetPos(q, q->length - 1);
    if (!Ctrl_InsertAtCaret(kCtrlBox)) return false;
    FloatObj* table = Ctrl_Obj(Para_Text(q) + q->length - 1 - Ctrl_UnitLength(kCtrlBox));
    const std::int32_t widths[] = {1500, 1500, 1500};
    const std::int32_t heights[] = {400, 400};
    // The 3 columns and 2 rows have to match the lengths of the two arrays, and the six texts
    // below fill exactly that grid.
    if (!table || !Tbl_CreateGrid(table, kBoxTable, 3, 2, widths, heights)) return false;
    // The chart refers to its table by this number, which is handed to Chart_SetData below.
    table->box.tableId = 1;
    const char16_t* texts[] = {u"", u"Q1", u"Q2", u"North", u"10", u"20"};
    for (int k = 0; k < 6; ++k) {
        // Texts run row by row: k = 4 gives column 1, row 1, so "10" lands under "Q1" in the
        // "North" row. The cast is needed because the lookup answers a const cell, though the
        // table itself may be changed.
        auto* cell = const_cast<TableCell*>(Tbl_CellByIndex(table->box, k % 3, k / 3));
        if (!cell || !cell->text) return false;
        text(cell->text, texts[k]);
    }
    Paragraph* r = Para_InsertNewAfter(q, 1, 1, WithShapes::kNo);
    // Ole_InsertPictureControl is given no position, so the caret decides that the chart goes into
    // the paragraph after the table.
    Caret_DoSetPos(r, r->length - 1);
    // The chart as inserting an object makes it: its storage with the
    // control's class and type names and a cached picture of its own.
    const std::shared_ptr<OleObj> chart = Ole_NewObjectRecord(nullptr);
    chart->storage.classId = kChartClassId;
    // The literal is split on purpose: joined up, the "C" would be read as one more hex digit of
    // the escape and the name would start with a different character.
    chart->storage.put("\x01" "CompObj", false).data =
        test::compObjStream("VCI First Impression Chart", "VCFI.VCFI.1");
    OlePresentation pres;
    pres.format = kCfMetafilePict;
    pres.width = 5420;
    pres.height = 2710;
    pres.data = test::sampleMetafile();
    chart->storage.put("\x02" "OlePres000", false).data = Ole_WritePresentation(pres);
    chart->storage.put("CONTENTS", false).data = std::vector<std::uint8_t>(64, 0x5A);
    // The object's extent is taken from the cached picture, so the two cannot disagree when the
    // size above is changed.
    chart->extentCx = pres.width;
    chart->extentCy = pres.height;
    if (!Ole_InsertPictureControl(chart)) return false;
    ChartGrid grid;
    ChartRange range;
    // The order matters: the grid and its range are read from the table, whose cells must be
    // filled by then, and the same range is passed on to the chart. If reading fails,
    // Chart_SetData is not called.
    if (!Chart_GridFromTable(table->box, true, {}, &grid, &range) ||
        !Chart_SetData(chart.get(), table->box.tableId, &grid, range))
        return false;
    Para_Renumber(p, p);
    DocFile_SaveOptions().compress = false;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

// Outline numbers three levels deep after their style definition, a date
// code holding its date and format beside a date format, and the name of a
// linked document that goes on with the page and footnote numbers.
bool writeNumbersSeed(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    Paragraph* p = g_docInfo->body;
    text(p, u"Outline");
    // One record serves all four outline controls. It is changed between insertions and never
    // cleared, so what an earlier step set stays in it.
    OutlineRecord record{};
    record[0] = kCtrlOutline;
    record[kOutlineRole] = kOutlineRoleStyle;
    Num_SetFormat(record.data(), kOutlineFormatDotted);
    g_caret->para = p;
    // Outline controls go in at unit 0, in front of the paragraph's text, unlike the controls that
    // other writers append.
    g_caret->index = 0;
    if (!Num_InsertOutline(record)) return false;
    record[kOutlineRole] = kOutlineRoleNumber;
    for (int level = 0; level < 3; ++level) {
        p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
        text(p, u"level");
        Num_SetLevel(record.data(), level);
        // Counters add up because the record is kept: level 0 has the first counter at 1, level 1
        // the first two, and level 2 all three.
        record[kOutlineCounters + level] = 1;
        g_caret->para = p;
        g_caret->index = 0;
        if (!Num_InsertOutline(record)) return false;
    }
    p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
    text(p, u"Dated ");
    for (const int code : {kCtrlDateCode, kCtrlDateForm}) {
        const std::int32_t at = p->length - 1;
        g_caret->para = p;
        g_caret->index = at;
        if (!Ctrl_InsertAtCaret(code)) return false;
        // The text is looked up after the insertion, which has lengthened the paragraph; the
        // control starts at the index noted before it.
        HChar* unit = Para_Text(p) + at;
        const HString format = Num_DefaultDateFormat();
        // Copies at most kDateFormatUnits - 1 units, so a long format is cut short and the last
        // unit of the format's space is never written here.
        for (std::size_t k = 0; k < format.size() && k + 1 < kDateFormatUnits; ++k)
            unit[kDateFormat + k] = format[k];
        // Just the date code holds a date. It is a fixed one rather than the clock's, so this part
        // of the seed is the same on every run.
        if (code == kCtrlDateCode) Num_StoreDate(unit, DateParts{2026, 12, 3, 16, 9, 30});
    }
    Para_Renumber(g_docInfo->body, g_docInfo->body);
    Info_SetContinuationName(g_docInfo->pageSetup, "next.jwd");
    Info_SetContinues(g_docInfo->pageSetup, true, true);
    g_docInfo->pageSetup[kPsPageStart] = 12;
    g_docInfo->pageSetup[kPsFootnoteStart] = 4;
    DocFile_SaveOptions().compress = false;
    const int ok = DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1);
    Doc_Destroy(doc);
    return ok != 0;
}

}  // namespace

// Answers 2 for a wrong call, 1 when at least one seed could not be written, and 0 otherwise. A
// failed seed is reported and counted but does not stop the rest, so one run shows every failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // The pool, the scrap and the font tables are set up before the first document is created.
    Pool_Init();
    Scrap_Init("");
    for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {"FaceA", "FaceB", "FaceC"});
    // Comes before the first save, so that it already holds for the password-protected seeds in
    // the table below.
    Stream_SetKeyCost(StreamKeyCost::Minimum);
    DrawObj_InstallModelHooks();
    // This one document is saved eleven times; the rows of the table differ just in format tag,
    // compression and password.
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    build();
    struct Seed {
        const char* name;
        const char* tag;
        bool compress;
        const char16_t* password;
    };
    const Seed seeds[] = {
        {"doc300-plain.jwd", "JWD", false, u""},
        {"doc300-compressed.jwd", "JWD", true, u""},
        {"doc300-password.jwd", "JWD", false, u"pw"},
        {"doc300-both.jwd", "JWD", true, u"pw"},
        {"doc210-plain.jwd", "JWD21", false, u""},
        {"doc210-password.jwd", "JWD21", false, u"pw"},
        {"doc200-plain.jwd", "JWD20", false, u""},
        {"doc200-password.jwd", "JWD20", false, u"pw"},
        {"style300.sty", "STY", false, u""},
        {"style210.sty", "STY21", false, u""},
        {"style200.sty", "STY20", false, u""},
    };
    int failed = 0;
    for (const Seed& s : seeds) {
        DocFile_SaveOptions().compress = s.compress;
        // Set for every row, because the document keeps the password of the row before: without
        // this, "doc210-plain.jwd" would be written under the password of "doc300-both.jwd".
        g_docInfo->password.assign(s.password);
        if (!DocFile_SaveByTag(dir + s.name, s.tag, Overwrite::kNoQuestion, 1)) {
            std::fprintf(stderr, "could not write %s\n", s.name);
            ++failed;
        }
    }
    // The shared document goes before the other writers start, each of which makes a document of
    // its own current.
    Doc_Destroy(doc);
    if (!writeProtectedTextSeed(dir + "doc300-password-text.jwd")) {
        std::fprintf(stderr, "could not write doc300-password-text.jwd\n");
        ++failed;
    }
    // The picture hooks go in after the shared document's seeds are written and before the first
    // writer that makes pictures with content. Moved further up, they would also be in force for
    // the picture control that build() inserts.
    Pic_InstallModelHooks();
    if (!writePicturesSeed(dir + "doc300-pictures.jwd")) {
        std::fprintf(stderr, "could not write doc300-pictures.jwd\n");
        ++failed;
    }
    if (!writeFacesSeed(dir + "doc300-faces.jwd")) {
        std::fprintf(stderr, "could not write doc300-faces.jwd\n");
        ++failed;
    }
    // The same drawing is written twice, so the two files differ by the compress option alone; the
    // fields seeds below do likewise.
    for (const bool compress : {false, true}) {
        const char* name = compress ? "doc300-drawing-compressed.jwd" : "doc300-drawing.jwd";
        if (!writeDrawingSeed(dir + name, compress)) {
            std::fprintf(stderr, "could not write %s\n", name);
            ++failed;
        }
    }
    if (!writeMarksSeed(dir + "doc300-marks.jwd")) {
        std::fprintf(stderr, "could not write doc300-marks.jwd: %s\n", L20_GetErrorStr().c_str());
        ++failed;
    }
    for (const bool compress : {false, true}) {
        const char* name = compress ? "doc300-fields-compressed.jwd" : "doc300-fields.jwd";
        if (!writeFieldsSeed(dir + name, compress)) {
            std::fprintf(stderr, "could not write %s\n", name);
            ++failed;
        }
    }
    if (!writeNumbersSeed(dir + "doc300-numbers-dates.jwd")) {
        std::fprintf(stderr, "could not write doc300-numbers-dates.jwd: %s\n",
                     L20_GetErrorStr().c_str());
        ++failed;
    }
    if (!writeButtonsAndCellsSeed(dir + "doc300-links-cells.jwd")) {
        std::fprintf(stderr, "could not write doc300-links-cells.jwd: %s\n", L20_GetErrorStr().c_str());
        ++failed;
    }
    if (!writeChartSeed(dir + "doc300-chart.jwd")) {
        std::fprintf(stderr, "could not write doc300-chart.jwd: %s\n", L20_GetErrorStr().c_str());
        ++failed;
    }
    return failed ? 1 : 0;
}

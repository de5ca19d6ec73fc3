// RTF into the document: the reader's characters, paragraph ends, shapes,
// styles and page become edits at a text cursor.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "files/rtf/rtf.h"
#include "files/rtf/rtf_import_shapes.h"
#include "files/rtf/rtf_reader.h"
#include "files/rtf/rtf_state.h"
#include "files/rtf/rtf_tokenizer.h"
#include "files/text/code_cursor.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/ctrl_handle.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/objects/small_controls.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "model/paragraph.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/shape_procs.h"
#include "objects/ole/ole1_stream.h"
#include "objects/ole/ole_object.h"
#include "objects/ole/ole_presentation.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_layout.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/picture/picture.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/compound_file.h"
#include "platform/stream/stream_objects.h"

namespace {

constexpr std::uint32_t kErrRtfRead = 0x20000065;
// Units gathered before they go into the paragraph together.
constexpr std::size_t kRunUnits = 2046;
constexpr std::size_t kMessageBytes = 80;

struct MemoryInput {
    const RtfReader* reader = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// A NUL or a DOS end-of-file byte ends the text, as it ends a clipboard's;
// inside a \bin block it is data (a PNG's first bytes hold both).
bool endsText(const RtfReader& reader, std::uint8_t b) {
    return (b == 0 || b == 0x1A) && !reader.inBinary;
}

bool memoryByte(void* context, std::uint8_t* byte) {
    auto* in = static_cast<MemoryInput*>(context);
    if (in->pos >= in->size) return false;
    const std::uint8_t b = in->data[in->pos++];
    if (endsText(*in->reader, b)) return false;
    *byte = b;
    return true;
}

// The stream's bytes a block at a time: taken a byte at a time through
// its layers they cost as much as the tokenizing. A NUL or a DOS
// end-of-file byte ends the text, as above.
struct StreamInput {
    const RtfReader* reader = nullptr;
    ByteInput* stream = nullptr;
    std::array<std::uint8_t, 16384> block{};
    std::size_t size = 0;
    std::size_t pos = 0;
};

bool streamByte(void* context, std::uint8_t* byte) {
    auto* in = static_cast<StreamInput*>(context);
    if (in->pos == in->size) {
        in->size = in->stream->readSome(in->block.data(), in->block.size());
        in->pos = 0;
        if (in->size == 0) return false;
    }
    const std::uint8_t b = in->block[in->pos++];
    if (endsText(*in->reader, b)) return false;
    *byte = b;
    return true;
}

// Twips of the file as units, bounded so that no length from the file
// grows a table or picture past what layout handles.
constexpr std::int32_t kMaxLength = 1000000;
std::int32_t lengthOf(std::int64_t twips) {
    return std::clamp(Rtf_TwipsToUnits(twips), 0, kMaxLength);
}

constexpr std::int32_t kBoxMargin = 35;
constexpr std::int32_t kPictureMargin = 213;

// An object's result picture as the picture it caches: a metafile, or a
// bitmap without its file head; none for other kinds.
OlePresentation resultPresentation(const RtfPicture& pic) {
    OlePresentation pres;
    constexpr std::size_t kBmpFileHead = 14;
    if (pic.kind == RtfPictKind::kWmf) {
        pres.format = kCfMetafilePict;
        pres.data = pic.data;
    } else if (pic.kind == RtfPictKind::kBitmap && pic.data.size() > kBmpFileHead &&
               pic.data[0] == 'B' && pic.data[1] == 'M') {
        pres.format = kCfDib;
        pres.data.assign(pic.data.begin() + kBmpFileHead, pic.data.end());
    } else if (pic.kind == RtfPictKind::kEmf) {
        pres.format = kCfEnhMetafile;
        pres.data = pic.data;
    }
    // The goal size in twips as HIMETRIC.
    pres.width = static_cast<std::int32_t>(std::int64_t{pic.goalW} * 2540 / 1440);
    pres.height = static_cast<std::int32_t>(std::int64_t{pic.goalH} * 2540 / 1440);
    return pres;
}
constexpr std::int32_t kDefaultRowHeight = 350;
constexpr std::int32_t kMinCellWidth = 71;
// Cells of one table; a longer run of rows goes on in a new table.
constexpr std::size_t kMaxTableCells = 4096;
constexpr std::int32_t kMaxTableRows = 255;

// The border kind of a side word's number (brdrs 30 ... brdrhair 35).
std::uint8_t borderKind(std::int32_t word) {
    switch (word) {
        case 30:
        case 32:
            return kBorderThin;
        case 31:
            return kBorderThick;
        case 33:
            return kBorderDouble;
        case 34:
        case 35:
            return kBorderDotted;
        default:
            return kBorderNone;
    }
}

// Shading of a cell: its own percentage, else a grey background pattern
// colour as the share of black in it, any other colour as 30.
std::uint32_t cellShading(const RtfReader& reader, const RtfCellDef& d) {
    if (d.shading > 0) return static_cast<std::uint32_t>(std::clamp(d.shading / 100, 0, 100));
    if (d.patternBack < 0 || static_cast<std::size_t>(d.patternBack) >= reader.colors.size())
        return 0;
    const RtfColor& c = reader.colors[static_cast<std::size_t>(d.patternBack)];
    if (c.red < 0) return 0;
    if (c.red == c.green && c.green == c.blue)
        return static_cast<std::uint32_t>(100 - c.red * 100 / 255);
    return 30;
}

// One table as it is read: its cells on a grid of the rows' cellx edges,
// each with a text ring that a cursor fills.
struct TableBuild {
    std::vector<TableCell> cells;
    // The cell each RTF cell of the open row writes into (merged cells
    // write into the cell that covers them).
    std::vector<std::size_t> rowTargets;
    std::size_t cell = 0;  // index into rowTargets
    std::int32_t top = 0;  // of the open row
    std::int32_t rows = 0;
    std::int32_t align = kAlignLeft;  // of the table's paragraph
    std::int32_t gap = 0;  // each cell's inner left and right margin
    std::int32_t padTop = -1, padBottom = -1;  // the cells' margins above and below
    // Cells open downward by their left and right edges: a cell merged
    // from above adds its row to them.
    struct Open {
        std::int32_t x, right;
        std::size_t cell;
    };
    std::vector<Open> openDown;
};

class RtfImport final : public RtfImportHooks {
  public:
    RtfImport(RtfReaderState& reader, CodeCursor* cursor, bool keepPage)
        : reader_(reader), body_(cursor), cur_(cursor), keepPage_(keepPage) {
        run_.reserve(kRunUnits);
    }
    ~RtfImport() override { dropTable(); }

    void insertChar(HChar ch) override {
        if (ch == 0) return;
        // Only another row joins a table; anything else places it. The
        // paragraph end after a row waits to see which.
        if (rowEnded_ && ch == 13) {
            // The reader's end of the table's paragraph is held; the
            // paragraph end the writer puts after a table is swallowed.
            if (heldEnd_) {
                rowEnded_ = false;
                placeTable();
                heldEnd_ = false;
                endParagraph();
                return;
            }
            heldEnd_ = true;
            return;
        }
        settleTable();
        const CharShape& shape = RtfR_CurCharShape(reader_);
        if (!applied_ || !(*applied_ == shape)) {
            flush();
            CodeCursor_SetCharShape(cur_, &shape, kPosCursor, kPosCursor);
            applied_ = shape;
        }
        // A long paragraph in one shape goes in piece by piece, whole.
        if (run_.size() >= kRunUnits) flush();
        if (ch != 13) {
            run_.push_back(ch);
            return;
        }
        flush();
        endParagraph();
    }

    // A mail-merge field in the shape of the text around it.
    bool insertMergeField(HStringView name) override {
        CtrlRecord<kMergeUnits> record;
        if (failed_ || !Ctrl_MergeRecord(name, &record)) return false;
        settleTable();
        flush();
        const CharShape& shape = RtfR_CurCharShape(reader_);
        if (!applied_ || !(*applied_ == shape)) {
            CodeCursor_SetCharShape(cur_, &shape, kPosCursor, kPosCursor);
            applied_ = shape;
        }
        return insertUnits(record);
    }

    void flush() override {
        if (run_.empty() || failed_) {
            run_.clear();
            return;
        }
        const auto bytes = static_cast<std::int32_t>(run_.size() * sizeof(HChar));
        if (CodeCursor_Insert(cur_, run_.data(), bytes, kPosCursor, kPosCursor) < 0) failed_ = true;
        run_.clear();
    }

    void setParaShape(const ParaShape& shape, const TabSet& tabs) override {
        CodeCursor_SetParaShapeTabs(cur_, &shape, &tabs);
    }

    void selectStyle(std::int32_t style) override { CodeCursor_SetStyle(cur_, style); }

    void setPage(const RtfPage& page) override {
        if (keepPage_ || !g_docInfo) return;
        PageSetup setup = g_docInfo->pageSetup;
        setup[kPsWidth] = page.width;
        setup[kPsLength] = page.length;
        setup[kPsOrientation] = page.landscape ? (setup[kPsOrientation] | kPsLandscape)
                                               : (setup[kPsOrientation] & ~kPsLandscape);
        setup[kPsPaperKind] = paperKindOf(page.width, page.length);
        setup[kPsLeftMargin] = page.left;
        setup[kPsRightMargin] = page.right;
        setup[kPsTopMargin] = std::max(0, page.top);
        setup[kPsBottomMargin] = std::max(0, page.bottom);
        setup[kPsHeaderHeight] = page.header;
        setup[kPsFooterHeight] = page.footer;
        setup[kPsGutter] = page.gutter;
        if (page.borderKind > 0) {
            setup[kPsBorderKind] = page.borderKind;
            for (int side = 0; side < 4; ++side)
                setup[kPsBorderDistance + side] =
                    page.borderDistance[static_cast<std::size_t>(side)];
        }
        Doc_SetPageSetup(setup);
    }

    // The background shape's fill colour and picture become the pages'
    // background; a picture is kept with the document, tiled as a texture
    // fill or stretched over the paper as a picture fill.
    void setBackground(RtfShape& shape) override {
        if (keepPage_ || !g_docInfo || failed_) return;
        const auto prop = [&](RtfShapeProp p) { return shape.props[static_cast<std::size_t>(p)]; };
        if (prop(kRtfPropFilled).value_or(1) == 0) return;
        PageBackground bg;
        if (const auto colour = prop(kRtfPropFillColor)) bg.colour = *colour & 0xFFFFFF;
        const std::int32_t fillType = prop(kRtfPropFillType).value_or(0);
        if (shape.fill && (fillType == 2 || fillType == 3)) {
            std::string name;
            if (!RtfI_PictureFile(*shape.fill, &name)) {
                failed_ = true;
                return;
            }
            bg.path = name;
            bg.storage = kBgStorageKept;
            bg.placement = fillType == 2 ? kBgTiled : kBgOverPaper;
        }
        if (bg.hasColour() || bg.hasPicture()) PageBg_SetCurrent(bg);
    }

    int findFace(int group, bool retry, const std::string& name) override {
        if (name.empty()) return -1;
        int face = L20_FindFont(name, group);
        if (face < 0 && retry) {
            // The name without its last character ("굴림체" as "굴림").
            std::string shorter = name;
            do shorter.pop_back();
            while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80);
            if (!shorter.empty() && static_cast<unsigned char>(shorter.back()) < 0x80 &&
                static_cast<unsigned char>(name.back()) < 0x80)
                shorter.pop_back();
            if (!shorter.empty()) face = L20_FindFont(shorter, group);
        }
        return face;
    }

    HChar convertChar(int code, unsigned twoBytes) override {
        const HChar ch = Code_MBToChar16(static_cast<int>(twoBytes), code);
        const auto textCode = TextCode_FromNumber(code);
        if (ch == kInternalReplacement && textCode && Code_ByteFormUnicode(*textCode, twoBytes) &&
            !Code_CharFromByteForm(*textCode, twoBytes))
            ++unheld_;
        return ch;
    }

    std::int64_t unheld() const { return unheld_; }

    std::int32_t findStyle(const std::string& name, const CharShape& cs,
                           const ParaShape& ps) override {
        std::int32_t index = 0;
        if (CodeCursor_AddStyle(cur_, name.c_str(), &cs, &ps, &index)) return index;
        // A full style table refuses the style, not the text: the error
        // waits until the text is in.
        if (L20_GetError() == kErrTooManyStyles) {
            L20_SetError(0);
            stylesRefused_ = true;
        }
        return 0;
    }

    bool stylesRefused() const { return stylesRefused_; }

    void markParagraph(int flag) override { marks_ |= flag == 2 ? kBreakPage : kBreakColumn; }

    // Other programs give a page break before a paragraph (a heading's)
    // at its start: the paragraph before it breaks after, rather than an
    // empty paragraph ended with the break. The first paragraph of the
    // text needs none.
    bool pageBreakBefore() override {
        settleTable();
        flush();
        Paragraph* p = cur_->para;
        if (failed_ || cur_ != body_ || !p || p->length > 1) return false;
        if (p == cur_->head) return true;
        p->prev->breakFlags = (p->prev->breakFlags & ~kBreakColumn) | kBreakPage;
        return true;
    }

    // ---- Tables ---------------------------------------------------------------------------

    bool hasTables() const override { return true; }

    int startTable(const RtfRowDef& row, std::int32_t align) override {
        flush();
        if (failed_) return 0;
        // A table inside a note stays text in the note, a blank between
        // its cells.
        if (note_) {
            rowInNote_ = true;
            return 1;
        }
        const bool joins =
            table_ && rowEnded_ &&
            table_->cells.size() + static_cast<std::size_t>(row.cellCount) <= kMaxTableCells &&
            table_->rows < kMaxTableRows;
        if (joins)
            heldEnd_ = false;
        else
            settleTable();
        rowEnded_ = false;
        if (!table_) {
            table_ = std::make_unique<TableBuild>();
            table_->align = align;
            // The row's gap is the two inner margins together, as written.
            table_->gap = lengthOf(row.gap) / 2;
            // Margins above and below are the table's: the row's, else the
            // widest any of its cells asks.
            std::int32_t top = row.padTop, bottom = row.padBottom;
            for (std::int32_t i = 0; i < std::clamp(row.cellCount, 0, kRtfMaxCells); ++i) {
                top = std::max(top, row.cells[i].padTop);
                bottom = std::max(bottom, row.cells[i].padBottom);
            }
            table_->padTop = top < 0 ? -1 : lengthOf(top);
            table_->padBottom = bottom < 0 ? -1 : lengthOf(bottom);
        }
        if (!addRow(row)) {
            dropTable();
            return 0;
        }
        enterCell(0);
        return 1;
    }

    void nextCell() override {
        if (rowInNote_) return insertChar(32);
        flush();
        if (!table_) return;
        enterCell(table_->cell + 1);
    }

    // The row ends; the table is placed once something other than a row
    // follows, so that consecutive rows make one table.
    void endTable() override {
        flush();
        if (rowInNote_) {
            rowInNote_ = false;
            return;
        }
        if (!table_) return;
        leaveCell();
        rowEnded_ = true;
        heldEnd_ = false;
    }

    // ---- Notes ----------------------------------------------------------------------------

    // A footnote control at the cursor; its own ring takes the text that
    // follows, up to endNote().
    int beginNote() override {
        if (cur_ == body_) settleTable();
        flush();
        if (failed_ || note_) return 0;
        const CtrlHandle h = CtrlData_New(kCtrlFootnote);
        CtrlData* data = h ? CtrlData_Get(h, kCtrlFootnote) : nullptr;
        NoteBlock* note = data ? std::get_if<NoteBlock>(data) : nullptr;
        if (!note) return 0;
        note->kind = kNoteFootnote;
        note->width = g_pageGeom ? g_pageGeom->columnWidth : 0;
        note->text = Para_NewEmpty();
        if (!note->text) {
            Ctrl_FreeObject(kCtrlFootnote, h, 0);
            return 0;
        }
        if (!insertControl(kCtrlFootnote, h)) return 0;
        noteControl_ = h;
        noteOuter_ = cur_;
        note_ = note->text;
        CodeCursor_Open(&noteCursor_, kCursorNoRenumber | kCursorNoReflow, note_, note_);
        CodeCursor_SetMode(&noteCursor_, kCursorInternal, kConvForInsert, 0);
        const HChar noSeparators[] = {0};
        CodeCursor_SetSeparators(&noteCursor_, noSeparators);
        noteCursor_.pos = 0;
        cur_ = &noteCursor_;
        applied_.reset();
        return 1;
    }

    void noteIsEndnote() override {
        CtrlData* data = note_ ? CtrlData_Get(noteControl_, kCtrlFootnote) : nullptr;
        if (NoteBlock* n = data ? std::get_if<NoteBlock>(data) : nullptr) n->kind = kNoteEndnote;
    }

    // The note's text ends: the blank or tab its writer put after the
    // number, and the paragraph end after its last paragraph, are the
    // writer's layout of the number the note draws itself.
    void endNote() override {
        flush();
        if (!note_) return;
        CodeCursor_Close(&noteCursor_);
        Paragraph* first = note_;
        std::int32_t lead = 0;
        const HChar* text = Para_Text(first);
        while (lead < first->length - 1 && (text[lead] == 32 || text[lead] == kCtrlTab))
            lead += text[lead] == kCtrlTab ? Ctrl_UnitLength(kCtrlTab) : 1;
        if (lead > 0 && lead < first->length) Para_RemoveUnits(first, 0, lead, AnchorMode::kOff);
        Paragraph* last = note_->prev;
        if (last != note_ && last->length == 1) Para_UnlinkFree(note_, last, 0);
        Para_Renumber(note_, note_);
        note_ = nullptr;
        cur_ = noteOuter_;
        applied_.reset();
    }

    // ---- Pictures -------------------------------------------------------------------------

    int insertPicture(RtfPicture& pic) override {
        settleTable();
        flush();
        if (failed_) return 0;
        // A picture without data stands for nothing.
        if (pic.data.empty()) return 1;
        std::string name;
        if (!RtfI_PictureFile(pic, &name)) {
            failed_ = true;
            return 0;
        }
        const CtrlHandle h = CtrlData_New(kCtrlImage);
        FloatObj* o = h ? CtrlData_Obj(h) : nullptr;
        if (!o) {
            Pic_DeleteTempFile(name);
            failed_ = true;
            return 0;
        }
        Pic_Head(o);
        o->pic.source = kPicEmbedded;
        Pic_SetSourceName(o, name);
        o->text = Para_NewEmpty();
        ObjGeom& g = o->geom;
        g.outerLeft = g.outerRight = g.outerTop = g.outerBottom = kPictureMargin;
        std::int32_t naturalW = 0, naturalH = 0;
        const bool measured = L20_PicMeasure(Pic_TempPath(name), &naturalW, &naturalH) != 0;
        L20_SetError(0);  // a picture the service cannot read still stands
        // The goal size scaled, else the picture's own size.
        const auto scaled = [](std::int32_t goal, std::int32_t scale) {
            const std::int64_t s = scale > 0 ? scale : 100;
            return lengthOf(std::int64_t{goal} * s / 100);
        };
        g.innerWidth = pic.goalW > 0 ? scaled(pic.goalW, pic.scaleX) : naturalW;
        g.innerHeight = pic.goalH > 0 ? scaled(pic.goalH, pic.scaleY) : naturalH;
        // A negative crop is room around the picture.
        if (pic.cropT < 0) g.outerTop = lengthOf(-std::int64_t{pic.cropT});
        if (pic.cropL < 0) g.outerLeft = lengthOf(-std::int64_t{pic.cropL});
        if (g.innerWidth <= 0) g.innerWidth = 1800;
        if (g.innerHeight <= 0) g.innerHeight = 1800;
        if (measured) Pic_SetNatural(o, naturalW, naturalH);
        Ctrl_ObjUpdateOuterSize(o);
        if (!insertControl(kCtrlImage, h)) return 0;
        ++pictures_;
        return 1;
    }

    // An object whose stream reads comes in as the object, its result
    // picture its cached picture when it caches none; any other comes in
    // as its picture.
    int insertObject(RtfPicture& pic, RtfObject& object) override {
        StorageNode storage;
        std::string className;
        if (!Ole_StorageFromOle1(object.data, &storage, &className)) return insertPicture(pic);
        settleTable();
        flush();
        if (failed_) return 0;
        const CtrlHandle h = CtrlData_New(kCtrlImage);
        FloatObj* o = h ? CtrlData_Obj(h) : nullptr;
        if (!o) {
            failed_ = true;
            return 0;
        }
        Pic_Head(o);
        o->pic.source = kPicOle;
        o->text = Para_NewEmpty();
        const std::shared_ptr<OleObj> record = Ole_NewObjectRecord(o);
        storage.name = record->storageName;
        record->storage = std::move(storage);
        OlePresentation pres;
        if (!Ole_FindPresentation(*record, &pres)) {
            pres = resultPresentation(pic);
            if (!pres.data.empty())
                record->storage.put("\x02OlePres000", false).data = Ole_WritePresentation(pres);
        }
        ObjGeom& g = o->geom;
        g.outerLeft = g.outerRight = g.outerTop = g.outerBottom = kPictureMargin;
        const auto scaled = [](std::int32_t goal, std::int32_t scale) {
            const std::int64_t sc = scale > 0 ? scale : 100;
            return lengthOf(std::int64_t{goal} * sc / 100);
        };
        if (pic.goalW > 0 && pic.goalH > 0) {
            g.innerWidth = scaled(pic.goalW, pic.scaleX);
            g.innerHeight = scaled(pic.goalH, pic.scaleY);
            Ole_UnitsToHimetric(g.innerWidth, g.innerHeight, &record->extentCx, &record->extentCy);
        } else if (pres.width > 0 && pres.height > 0) {
            record->extentCx = pres.width;
            record->extentCy = pres.height;
            Ole_HimetricToUnits(pres.width, pres.height, &g.innerWidth, &g.innerHeight);
        } else {
            g.innerWidth = g.innerHeight = kOleDefaultFrame;
        }
        Ctrl_ObjUpdateOuterSize(o);
        if (!insertControl(kCtrlImage, h)) return 0;
        ++pictures_;
        return 1;
    }

    // ---- Drawing shapes -------------------------------------------------------------------

    // A shape becomes a drawing of one shape, placed by its paragraph or
    // on the page; one read while a row is open follows the table.
    int insertShape(RtfShape& shape) override {
        settleTable();
        flush();
        if (failed_) return 0;
        bool failed = false;
        const CtrlHandle h = RtfI_MakeDrawing(shape, &failed);
        if (failed) failed_ = true;
        if (!h) return failed_ ? 0 : 1;
        if (table_) {
            queued_.push_back(h);
            return 1;
        }
        return insertControl(kCtrlImage, h) ? 1 : 0;
    }

    bool failed() const { return failed_; }
    std::int32_t pictures() const { return pictures_; }

    // The end of the text: a table still held is placed.
    void finish() {
        // A text cut inside a note ends the note there.
        if (note_) endNote();
        flush();
        if (table_ && !rowEnded_) {
            leaveCell();
            rowEnded_ = true;
        }
        settleTable();
    }

  private:
    std::int64_t unheld_ = 0;
    bool stylesRefused_ = false;

    // A table whose last row has ended goes into the body, followed by the
    // paragraph end held back after it.
    void settleTable() {
        if (!rowEnded_) return;
        placeTable();
        if (heldEnd_) {
            heldEnd_ = false;
            endParagraph();
        }
        textShape_.reset();
    }

    void endParagraph() {
        Paragraph* p = cur_->para;
        if (!p || failed_) return;
        const std::uint32_t breaks = marks_;
        marks_ = 0;
        // At the paragraph's end a split makes nothing: a new paragraph
        // follows instead.
        const bool atEnd = cur_->pos >= p->length - 1;
        const int made =
            atEnd ? CodeCursor_NewParagraph(cur_) : Para_SplitAt(cur_->head, p, 0, cur_->pos);
        if (!made) {
            failed_ = true;
            return;
        }
        p->breakFlags = (p->breakFlags & ~(kBreakPage | kBreakColumn)) | breaks;
        Paragraph* next = p->next;
        next->breakFlags &= ~(kBreakPage | kBreakColumn);
        cur_->para = next;
        cur_->pos = 0;
        cur_->line = 0;
        if (textShape_) CodeCursor_SetParaShape(cur_, &*textShape_);
        textShape_.reset();
    }

    // A control at the cursor, in the cursor's shape.
    bool insertControl(int code, CtrlHandle h) {
        HChar units[8] = {};
        const std::int32_t n = g_ctrlCodeLen[code + 1];
        units[0] = units[n - 1] = static_cast<HChar>(code);
        Ctrl_SetHandleAt(units, h);
        if (insertUnits(std::span<const HChar>(units, static_cast<std::size_t>(n)))) return true;
        Ctrl_FreeObject(code, h, 0);
        return false;
    }

    // A control's units at the cursor, in the cursor's shape.
    bool insertUnits(std::span<const HChar> units) {
        const auto n = static_cast<std::int32_t>(units.size());
        Paragraph* p = cur_->para;
        const std::int32_t at = cur_->pos;
        if (!Para_OpenGap(p, -1, at, n)) {
            failed_ = true;
            return false;
        }
        std::copy(units.begin(), units.end(), Para_Text(p) + at);
        for (std::int32_t k = at; k < at + n; ++k)
            if (!Para_SetCharShapeAt(p, k, cur_->charShape)) break;
        Para_CollapseCharShapes(p);
        Para_UpdateCtrlBits(p);
        cur_->pos = at + n;
        // The paragraph's lines make room for the object, as for text.
        if (!(cur_->options & kCursorNoReflow))
            LayoutText_ReflowPara(p, Layout_LineOfIndex(p, at));
        cur_->line = Layout_LineOfIndex(p, cur_->pos);
        return true;
    }

    // The cells of a row on the table's grid: each cell's left edge is the
    // previous cell's right one; horizontally merged cells make one cell
    // to the last merged edge; a cell merged from above makes the cell
    // over it a row taller.
    bool addRow(const RtfRowDef& row) {
        TableBuild& t = *table_;
        const std::int32_t left = lengthOf(std::max(0, row.left));
        const std::int32_t height =
            row.height == 0 ? kDefaultRowHeight : lengthOf(std::abs(std::int64_t{row.height}));
        const auto count = static_cast<std::size_t>(std::clamp(row.cellCount, 0, kRtfMaxCells));
        std::vector<std::int32_t> edges(count);
        std::int32_t previous = left;
        for (std::size_t i = 0; i < count; ++i) {
            // Edges only grow: a cell is never narrower than a minimal one.
            edges[i] = std::max(lengthOf(row.cells[i].right), previous + kMinCellWidth);
            previous = edges[i];
        }
        t.rowTargets.assign(count, 0);
        std::vector<TableBuild::Open> stillOpen;
        std::int32_t x = 0;
        for (std::size_t i = 0; i < count;) {
            const RtfCellDef& d = row.cells[i];
            std::size_t last = i;
            if (d.flags & (kRtfCellMergeFirst | kRtfCellMerged))
                while (last + 1 < count && (row.cells[last + 1].flags & kRtfCellMerged)) ++last;
            const std::int32_t right = edges[last] - left;
            std::size_t target = 0;
            const auto above = std::find_if(
                t.openDown.begin(), t.openDown.end(),
                [&](const TableBuild::Open& o) { return o.x == x && o.right == right; });
            if ((d.flags & kRtfCellVMerged) && above != t.openDown.end()) {
                target = above->cell;
                t.cells[target].height += height;
                stillOpen.push_back(*above);
            } else {
                TableCell c;
                c.x = x;
                c.y = t.top;
                c.width = right - x;
                c.height = height;
                // As the table code makes a cell: laid out anew, its row
                // kept at least at the height the file gives it.
                c.flags = kCellChanged;
                c.keptHeight = height;
                c.neededHeight = kEmptyCellTextHeight;
                c.text = Para_NewEmpty();
                if (!c.text) return false;
                static constexpr int kSideOf[4] = {kSideBottom, kSideTop, kSideLeft, kSideRight};
                for (int w = 0; w < 4; ++w) c.borders[kSideOf[w]] = borderKind(d.border[w]);
                // A cell without a left border takes its neighbour's right one.
                if (c.borders[kSideLeft] == kBorderNone && !t.cells.empty() && i > 0 &&
                    t.rowTargets[i - 1] < t.cells.size())
                    c.borders[kSideLeft] = t.cells[t.rowTargets[i - 1]].borders[kSideRight];
                c.shadePercent = cellShading(reader_, d);
                c.cellFlags = static_cast<std::uint32_t>(d.diagonal) & 0x3;
                if (last > i) c.flags |= kCellMergeFirst;
                target = t.cells.size();
                t.cells.push_back(c);
                if (d.flags & kRtfCellVMergeFirst) stillOpen.push_back({x, right, target});
            }
            for (std::size_t k = i; k <= last; ++k) t.rowTargets[k] = target;
            x = right;
            i = last + 1;
        }
        t.openDown = std::move(stillOpen);
        t.top += height;
        ++t.rows;
        t.cell = 0;
        return true;
    }

    void enterCell(std::size_t index) {
        leaveCell();
        TableBuild& t = *table_;
        t.cell = index;
        // Text past the row's last cell goes on in the body.
        if (index >= t.rowTargets.size()) return;
        const std::size_t target = t.rowTargets[index];
        Paragraph* ring = t.cells[target].text;
        CodeCursor_Open(&cellCursor_, kCursorNoRenumber | kCursorNoReflow, ring, ring->prev);
        CodeCursor_SetMode(&cellCursor_, kCursorInternal, kConvForInsert, 0);
        const HChar noSeparators[] = {0};
        CodeCursor_SetSeparators(&cellCursor_, noSeparators);
        cur_ = &cellCursor_;
        // The text of a merged cell goes on after the text of the cell
        // that covers it.
        cellCursor_.pos = std::max(0, cellCursor_.para->length - 1);
        applied_.reset();
    }

    void leaveCell() {
        if (cur_ == &cellCursor_) CodeCursor_Close(&cellCursor_);
        cur_ = body_;
        applied_.reset();
    }

    // The table goes into the body at the cursor as a box control. The
    // paragraph end after \row that the reader sends stays held back
    // until then.
    void placeTable() {
        rowEnded_ = false;
        if (!table_) return;
        leaveCell();
        std::unique_ptr<TableBuild> t = std::move(table_);
        const CtrlHandle h = CtrlData_New(kCtrlBox);
        FloatObj* o = h ? CtrlData_Obj(h) : nullptr;
        if (!o) {
            freeCells(*t);
            failed_ = true;
            return;
        }
        o->box.kind = kBoxTable;
        o->text = Para_NewEmpty();
        ObjGeom& g = o->geom;
        g.outerLeft = g.outerRight = g.outerTop = g.outerBottom = kBoxMargin;
        g.innerLeft = g.innerRight = g.innerTop = g.innerBottom = kBoxMargin;
        g.cellLeft = g.cellRight = t->gap;
        if (t->padTop >= 0) g.cellTop = t->padTop;
        if (t->padBottom >= 0) g.cellBottom = t->padBottom;
        std::int32_t right = 0, bottom = 0;
        for (const TableCell& c : t->cells) {
            right = std::max(right, c.x + c.width);
            bottom = std::max(bottom, c.y + c.height);
        }
        // A table as wide as the text (as other programs make them) takes
        // no margins beside its cells: they would push its right side past
        // the column, where it is not drawn.
        const std::int32_t column = g_pageGeom ? g_pageGeom->columnWidth : 0;
        if (column > 0 && right + 4 * kBoxMargin > column)
            g.outerLeft = g.outerRight = g.innerLeft = g.innerRight = 0;
        o->box.cells = std::move(t->cells);
        Tbl_NumberCells(o);
        g.innerWidth = right;
        g.innerHeight = bottom;
        Ctrl_ObjUpdateOuterSize(o);
        // The rows grow to what their cells' text needs: a file's row
        // heights are the least it asks (0, or none, asks nothing).
        Tbl_RelayoutAllCells(o);
        shapeTableParagraph(t->align);
        if (!insertControl(kCtrlBox, h)) return;
        ++tables_;
        // Shapes read while the rows were open follow the table.
        const std::vector<CtrlHandle> shapes = std::move(queued_);
        queued_.clear();
        bool placed = true;
        for (const CtrlHandle shape : shapes) {
            if (placed)
                placed = insertControl(kCtrlImage, shape);
            else
                Ctrl_FreeObject(kCtrlImage, shape, 0);
        }
    }

    // A table's own paragraph stands at the column's edges without space
    // around it, aligned as the row asks: the margins and first-line
    // indent of the text before it pushed the table to the right.
    void shapeTableParagraph(std::int32_t align) {
        Paragraph* p = cur_->para;
        if (!p || cur_->pos != 0 || p->length > 1) return;
        ParaShape shape = *ParaShape_Get(p->paraShape);
        // The paragraph after the table goes on in the text's shape.
        textShape_ = shape;
        shape.leftMargin = shape.rightMargin = shape.indent = 0;
        shape.spaceBefore = shape.spaceAfter = 0;
        shape.align = align;
        CodeCursor_SetParaShape(cur_, &shape);
    }

    static void freeCells(TableBuild& t) {
        for (TableCell& c : t.cells)
            if (c.text) Para_FreeList(c.text, 0);
        t.cells.clear();
    }

    void dropTable() {
        if (cur_ == &cellCursor_) CodeCursor_Close(&cellCursor_);
        cur_ = body_;
        if (table_) freeCells(*table_);
        table_.reset();
        for (const CtrlHandle shape : queued_) Ctrl_FreeObject(kCtrlImage, shape, 0);
        queued_.clear();
    }

    static std::int32_t paperKindOf(std::int32_t width, std::int32_t length) {
        for (std::int32_t kind = 1; kind < kPaperKinds; ++kind)
            if (Paper_Width(kind) == width && Paper_Length(kind) == length) return kind;
        return 0;
    }

    RtfReaderState& reader_;
    CodeCursor* body_;
    CodeCursor* cur_;
    CodeCursor cellCursor_;
    // The note being read: its ring, its cursor and the cursor it left.
    Paragraph* note_ = nullptr;
    CtrlHandle noteControl_{};
    bool rowInNote_ = false;
    CodeCursor noteCursor_;
    CodeCursor* noteOuter_ = nullptr;
    bool keepPage_;
    std::vector<HChar> run_;
    std::optional<CharShape> applied_;
    // The shape of the text a table's paragraph was given in place of.
    std::optional<ParaShape> textShape_;
    std::uint32_t marks_ = 0;
    bool failed_ = false;
    std::unique_ptr<TableBuild> table_;
    bool rowEnded_ = false;
    bool heldEnd_ = false;
    std::int32_t tables_ = 0;
    std::vector<CtrlHandle> queued_;
    std::int32_t pictures_ = 0;
};

}  // namespace

namespace {

// One import with a reader of its own, its bytes from the stream when one
// is given, else from data.
int importWith(CodeCursor* cursor, ByteInput* stream, const void* data, std::size_t size,
               int keepPage, RtfImportReport* report) {
    RtfImportReport ignored;
    if (!report) report = &ignored;
    *report = RtfImportReport{};
    if (!cursor) return 0;
    CodeCursor_SetMode(cursor, kCursorInternal, kConvForInsert, 0);
    const HChar noSeparators[] = {0};
    CodeCursor_SetSeparators(cursor, noSeparators);
    RtfReaderState rr;
    RtfImport import(rr, cursor, keepPage != 0);
    if (!RtfR_Begin(rr, &import)) return 0;
    MemoryInput memory{&rr, static_cast<const std::uint8_t*>(data), size};
    auto fromStream = std::make_unique<StreamInput>();
    fromStream->reader = &rr;
    fromStream->stream = stream;
    const int parsed =
        stream ? RtfR_Run(rr, &streamByte, fromStream.get()) : RtfR_Run(rr, &memoryByte, &memory);
    import.finish();
    report->cutShort = rr.cutShort;
    report->unclosed = rr.unclosed;
    report->ended = rr.ended;
    report->unheld = RtfR_Unheld(rr) + import.unheld();
    report->stylesRefused = import.stylesRefused();
    if (parsed && import.stylesRefused()) L20_SetError(kErrTooManyStyles);
    if (!parsed) {
        char message[kMessageBytes];
        Rtf_ErrorText(rr, message, sizeof message);
        L20_SetErrorStr(kErrRtfRead, message);
    }
    RtfR_End(rr);
    return parsed && !import.failed() ? 1 : 0;
}

}  // namespace

int Rtf_Import(CodeCursor* cursor, int sourceKind, const void* data, std::size_t size, int keepPage,
               RtfImportReport* report) {
    if (sourceKind != kRtfFromMemory) return 0;
    return importWith(cursor, nullptr, data, size, keepPage, report);
}

int Rtf_Import(CodeCursor* cursor, ByteInput& stream, int keepPage, RtfImportReport* report) {
    return importWith(cursor, &stream, nullptr, 0, keepPage, report);
}

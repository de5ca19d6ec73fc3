// The style table and paragraph records, in the 3.00, 2.10 and 2.00 forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/control_records.h"
#include "files/native/native_errors.h"
#include "files/native/passwords.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/model_texts.h"
#include "model/objects/small_controls.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/utf8_cut.h"

namespace {

// The fields in writeHead and readHead come to 1 + 2 + 2 + 1 + 1 + 4 + 1 = 12 bytes;
// DocFile_WriteEndRecord relies on the sum.
constexpr int kParaHeadBytes = 12;
constexpr int kBusyStepPerPara = 5;
constexpr int kFirstStyleNameText = RES_TEXT(5991);
// Style 0 is always stored under one fixed name of three characters.
constexpr std::uint8_t kFirstStyleFileName[6] = {0xA4, 0x61, 0xC8, 0x77, 0x8B, 0x69};

bool isV20(NativeFile& file) {
    return file.form == Form::k200;
}

}  // namespace

// Keeps an error that is already pending, since a reader deeper down may have named the cause more
// exactly, and returns 0 so that callers can return its result directly.
int DocFile_Damaged(NativeFile& file) {
    if (L20_GetError() == 0) L20_SetErrorStr(kErrBadDocFile, file.path);
    return 0;
}

// Codes whose data is written behind its own 32-bit length. Of the three forms only 3.00 carries
// them: V20_ControlLength gives them length 0, and readText rejects them in the other two.
bool Ctrl_IsExtended(HChar code) {
    return (code >= 1 && code <= 6) || code == 12 || code == 27 || code == 29;
}

// Exchanges the high bytes 0x2F and 0x33 and leaves other units alone: 0x2F41 becomes 0x3341 and
// 0x3341 becomes 0x2F41. It is its own inverse, so the reader and the writer both call it.
HChar V20_SwapUnit(HChar unit) {
    const int high = unit >> 8;
    if (high == 0x2F) return static_cast<HChar>((unit & 0xFF) | 0x3300);
    if (high == 0x33) return static_cast<HChar>((unit & 0xFF) | 0x2F00);
    return unit;
}

// The 2.00 form stores mail-merge and outline controls shorter than they are in memory; growV20
// widens them after reading, and formTextOf takes only this many units for writing. 0 means the
// control cannot occur in that form.
std::int32_t V20_ControlLength(HChar code) {
    if (code == 0 || Ctrl_IsExtended(code)) return 0;
    if (code == kCtrlMailMerge) return 3;
    if (code == kCtrlOutline) return 11;
    return Ctrl_UnitLength(code);
}

namespace {

// Units a control takes in the form being read or written; 0 when the form
// has no such control.
std::int32_t formLength(NativeFile& file, HChar code) {
    if (file.form == Form::k200) return V20_ControlLength(code);
    if (file.dropExtended && Ctrl_IsExtended(code)) return 0;
    return Ctrl_UnitLength(code);
}

}  // namespace

// --- Style table -----------------------------------------------------------------------------

void DocFile_WriteStyleTable(NativeFile& file, const StyleTable& styles) {
    // A style past the limit is left out here, and writeHead stores style 0 for the paragraphs
    // that use it.
    const std::int32_t count = std::min(styles.count, file.styleLimit);
    file.out.u16(static_cast<std::uint16_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const StyleEntry& e = styles.entries[i];
        // Names are stored in the format's byte code, as face names are.
        char name[kStoredStyleNameBytes] = {};
        if (i == 0) {
            std::memcpy(name, kFirstStyleFileName, sizeof kFirstStyleFileName);
        } else {
            const std::string stored = Style_StoredName(e.name);
            std::memcpy(name, stored.data(), std::min(stored.size(), sizeof name - 1));
        }
        file.out.bytes(name, sizeof name);
        CharShape_WriteRecord(file, *CharShape_Get(e.charShape));
        ParaShape_WriteRecord(file, *ParaShape_Get(e.paraShape));
    }
}

namespace {

// The shapes of a style or paragraph record, interned. On success the
// paragraph shape's reference is the caller's.
bool internShapes(const CharShape& cs, ParaShape& ps, const TabSet& tabs, std::int32_t* charIndex,
                  std::int32_t* paraIndex) {
    // The tab set goes first because the paragraph shape holds its pool index, and equal shapes
    // can only be found equal once that index is set. The paragraph shape goes last, so a failure
    // before it leaves no paragraph-shape reference to release.
    const std::int32_t tab = Pool_Intern(tabs);
    if (tab < 0) return false;
    ps.tabSet = tab;
    *charIndex = Pool_Intern(cs);
    if (*charIndex < 0) return false;
    *paraIndex = Pool_Intern(ps);
    return *paraIndex >= 0;
}

void cutStyleTable(StyleTable& table, std::int32_t count) {
    for (std::int32_t i = count; i < table.count; ++i) {
        ParaShape_Release(table.entries[i].paraShape);
        table.entries[i] = StyleEntry{};
    }
    table.count = std::min(table.count, count);
}

}  // namespace

int DocFile_ReadStyleTable(NativeFile& file, int kind) {
    if (!g_curDoc) return Doc_RequireCurrent();
    StyleTable& table = g_curDoc->styles;
    const std::int32_t before = table.count;
    if (kind == kLoadOpen) cutStyleTable(table, 1);
    const std::uint16_t count = file.in.u16();
    if (!file.in.ok() || count < 1 || count > kStyleSlots) return DocFile_Damaged(file);
    file.styleMap.fill(0);
    // Inserted text keeps the document's own definitions; a style file
    // replaces them; an opened document brings its own.
    const StyleAddMode mode = kind == kLoadInsert   ? StyleAddMode::kKeepExisting
                              : kind == kLoadStyles ? StyleAddMode::kCarryChange
                                                    : StyleAddMode::kOverwrite;
    // Every entry is read before any is taken: a style file cut short or
    // damaged halfway leaves the document's styles as they were.
    std::vector<StyleEntry> read;
    // The entries in `read` each own a paragraph-shape reference until the second loop gives it
    // up. The entry being read when a step fails is not among them and holds none yet.
    auto dropRead = [&read] {
        for (const StyleEntry& e : read) ParaShape_Release(e.paraShape);
    };
    for (int i = 0; i < count; ++i) {
        StyleEntry entry;
        char stored[kStoredStyleNameBytes] = {};
        file.in.bytes(stored, sizeof stored);
        Utf8_CopyCut(Style_NameOfStored(std::string_view(stored, sizeof stored)), entry.name,
                     kStyleNameBytes);
        // The file's first style is the document's first style, whatever
        // the language of its name.
        if (i == 0) {
            const std::string first = table.count > 0 ? std::string(table.entries[0].name)
                                                      : Model_Text(kFirstStyleNameText, "");
            std::memset(entry.name, 0, kStyleNameBytes);
            Utf8_CopyCut(first, entry.name, kStyleNameBytes);
        }
        CharShape cs;
        ParaShape ps;
        TabSet tabs;
        CharShape_ReadRecord(file, &cs);
        ParaShape_ReadRecord(file, &ps, &tabs);
        if (!file.in.ok()) {
            dropRead();
            if (kind != kLoadStyles) cutStyleTable(table, before);
            return DocFile_Damaged(file);
        }
        if (!internShapes(cs, ps, tabs, &entry.charShape, &entry.paraShape)) {
            dropRead();
            if (kind != kLoadStyles) cutStyleTable(table, before);
            return 0;
        }
        read.push_back(entry);
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::int32_t index = Style_AddOrReplace(g_curDoc, read[i], mode);
        // The reference from internShapes is given up whether or not the add worked, and the -1
        // marks the entry as holding none. A failure then has only the entries after this one to
        // release.
        ParaShape_Release(read[i].paraShape);
        read[i].paraShape = -1;
        if (index < 0) {
            for (std::size_t k = i + 1; k < read.size(); ++k) ParaShape_Release(read[k].paraShape);
            if (kind != kLoadStyles) cutStyleTable(table, before);
            return 0;
        }
        file.styleMap[i] = index;
    }
    return 1;
}

// --- Writing paragraphs ----------------------------------------------------------------------

namespace {

// A paragraph's text as the form stores it.
struct FormText {
    std::vector<HChar> units;
    std::vector<std::uint16_t> shapes;
    std::vector<std::int32_t> position;  // memory index -> stored index
    std::vector<std::int32_t> ctrlAt;    // stored indexes where a control with data starts
    std::vector<std::int32_t> memIndex;  // for each entry of ctrlAt, its memory index
    std::uint32_t ctrlBits = 0;
};

// The number a merge field's name writes (its digits), 0 for any other name.
HChar mergeFieldNumber(const HChar* unit) {
    const HString name = Ctrl_MergeName(unit);
    // Five digits at most keep n within 99999, far inside 32 bits; the last test then turns 65536
    // and above into 0. "12" gives 12, "12a" gives 0.
    if (name.empty() || name.size() > 5) return 0;
    std::uint32_t n = 0;
    for (const HChar c : name) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n <= 0xFFFF ? static_cast<HChar>(n) : HChar{0};
}

// Turns the paragraph into the units the form stores and keeps the way from memory to file. A
// control the form lacks has a stored length of 0: it adds no unit and no control bit, and its
// memory indexes point at whatever is stored next. If a 4-unit control at index 2 is dropped,
// indexes 2 to 5 and index 6 all map to stored index 2.
FormText formTextOf(NativeFile& file, const Paragraph* para) {
    FormText out;
    const HChar* text = Para_Text(para);
    const std::uint16_t* shapes = Para_Shapes(para);
    // One entry more than the text, because a line may start at the paragraph's length, as
    // writeLines allows.
    out.position.assign(static_cast<std::size_t>(para->length) + 1, 0);
    for (std::int32_t i = 0; i < para->length;) {
        const HChar u = text[i];
        const std::int32_t memLen = std::min(Ctrl_UnitLength(u), para->length - i);
        const std::int32_t stored = Ctrl_IsControl(u) ? formLength(file, u) : 1;
        for (std::int32_t k = 0; k < memLen; ++k)
            out.position[static_cast<std::size_t>(i + k)] =
                static_cast<std::int32_t>(out.units.size());
        if (stored > 0 && Ctrl_IsControl(u) && Ctrl_DataSize(u) != 0) {
            out.ctrlAt.push_back(static_cast<std::int32_t>(out.units.size()));
            out.memIndex.push_back(i);
        }
        for (std::int32_t k = 0; k < stored; ++k) {
            HChar v = k < memLen ? text[i + k] : HChar{0};
            // A handle means nothing outside this run of the program.
            if (Ctrl_IsControl(u) && Ctrl_DataSize(u) != 0 && (k == 1 || k == 2)) v = 0;
            // The 2.00 form keeps a merge field's number, which its name
            // here is the text of.
            if (isV20(file) && u == kCtrlMailMerge && k == 1) v = mergeFieldNumber(text + i);
            if (isV20(file) && !(Ctrl_IsControl(u) && k == 0)) v = V20_SwapUnit(v);
            out.units.push_back(v);
            out.shapes.push_back(shapes ? shapes[i] : static_cast<std::uint16_t>(para->charShape));
        }
        // Paragraph ends and tabs get no bit. The bits describe the text as stored, not as held in
        // memory, since Native_ReadPara compares them with what it finds.
        if (stored > 0 && Ctrl_IsControl(u) && u != kCtrlParaEnd && u != kCtrlTab)
            out.ctrlBits |= Ctrl_Bit(u);
        i += std::max(memLen, 1);
    }
    out.position[static_cast<std::size_t>(para->length)] =
        static_cast<std::int32_t>(out.units.size());
    return out;
}

void writeHead(NativeFile& file, const Paragraph* para, const FormText& ft, bool sameShape,
               bool perChar) {
    file.out.u8(sameShape ? 1 : 0);
    file.out.u16(static_cast<std::uint16_t>(ft.units.size()));
    file.out.u16(static_cast<std::uint16_t>(para->lineCount));
    file.out.u8(perChar ? 1 : 0);
    file.out.u8(static_cast<std::uint8_t>(para->breakFlags));
    file.out.u32(ft.ctrlBits);
    const std::int32_t style =
        file.stylesAsZero || para->style < 0 || para->style >= file.styleLimit ? 0 : para->style;
    file.out.u8(static_cast<std::uint8_t>(style));
}

void writeLines(NativeFile& file, const Paragraph* para, const FormText& ft) {
    for (std::int32_t n = 0; n < para->lineCount; ++n) {
        const LineRec& line = *Para_GetLine(para, n);
        // Line starts are stored indexes in the file, so they go through `position`; a start past
        // the text is held to the length first.
        const std::int32_t start = std::min<std::int32_t>(line.start, para->length);
        file.out.u16(static_cast<std::uint16_t>(ft.position[static_cast<std::size_t>(start)]));
        file.out.u16(static_cast<std::uint16_t>(line.extraPerBlank));
        file.out.u16(static_cast<std::uint16_t>(line.height));
        file.out.u16(static_cast<std::uint16_t>(line.top));
        file.out.u16(static_cast<std::uint16_t>(line.textLeft));
        file.out.u16(static_cast<std::uint16_t>(line.leftLimit));
        // The flags and the right limit share one field. A nonzero low flags byte takes the
        // limit's place with the top bit set, so flags 0x04 are written as 0x8004.
        const std::uint8_t low = static_cast<std::uint8_t>(line.flags);
        file.out.u16(low ? static_cast<std::uint16_t>(0x8000 | low)
                         : static_cast<std::uint16_t>(line.rightLimit));
    }
}

// Each unit has a byte: 1 for the same shape as the unit before, or 0 with a full record after it.
// Shapes 5, 5, 7 give 0 and record 5, then 1, then 0 and record 7. The first unit has nothing to
// repeat and so gets a record.
void writeShapes(NativeFile& file, const FormText& ft) {
    for (std::size_t k = 0; k < ft.shapes.size(); ++k) {
        if (k > 0 && ft.shapes[k] == ft.shapes[k - 1]) {
            file.out.u8(1);
        } else {
            file.out.u8(0);
            CharShape_WriteRecord(file, *CharShape_Get(ft.shapes[k]));
        }
    }
}

// A control's data follows its units directly, in the order of ctrlAt, which nextCtrl walks in
// step with k. The data is reached from the paragraph's own text through memIndex, because the
// handle units in ft.units were set to 0.
int writeText(NativeFile& file, const Paragraph* para, const FormText& ft) {
    const HChar* text = Para_Text(para);
    const bool scramble = file.pwdState == kPwdScrambled;
    std::size_t nextCtrl = 0;
    for (std::size_t k = 0; k < ft.units.size();) {
        const bool dataHere =
            nextCtrl < ft.ctrlAt.size() && static_cast<std::size_t>(ft.ctrlAt[nextCtrl]) == k;
        const HChar u = ft.units[k];
        const std::int32_t len = Ctrl_IsControl(u) ? std::max(formLength(file, u), 1) : 1;
        if (dataHere && Ctrl_IsExtended(u)) {
            // The data goes first into memory: its length heads the control.
            std::vector<std::uint8_t> data;
            if (!Ctrl_ExtendedBytes(file, text + ft.memIndex[nextCtrl], &data)) return 0;
            const auto n = static_cast<std::uint32_t>(data.size());
            file.out.u16(u);
            // Low half first: a length of 0x12345 is stored as 0x2345, then 0x0001, and readText
            // puts it together again.
            file.out.u16(static_cast<std::uint16_t>(n & 0xFFFF));
            file.out.u16(static_cast<std::uint16_t>(n >> 16));
            file.out.u16(u);
            file.out.bytes(data.data(), data.size());
            ++nextCtrl;
            k += 4;
            continue;
        }
        // Only a character or a control's first unit is scrambled, mixed with its stored index;
        // the rest of the control goes out plain. readUnit undoes the two steps in reverse order
        // and needs the same index, so k must count stored units, not those in memory.
        file.out.u16(scramble ? Pwd_ScrambleUnit(static_cast<HChar>(u ^ k), file.scrambleKey) : u);
        for (std::int32_t j = 1; j < len && k + static_cast<std::size_t>(j) < ft.units.size(); ++j)
            file.out.u16(ft.units[k + static_cast<std::size_t>(j)]);
        if (dataHere) {
            if (!Ctrl_WriteClassicData(file, text + ft.memIndex[nextCtrl])) return 0;
            ++nextCtrl;
        }
        k += static_cast<std::size_t>(len);
    }
    return file.out.ok() ? 1 : 0;
}

}  // namespace

// The order here is the file's: head, character shape, paragraph shape unless shared, lines, the
// shapes of the units, text. Native_ReadPara takes them in the same order, and the parts carry no
// marks of their own, so a step moved or added on one side breaks the other.
int Native_WritePara(NativeFile& file, Paragraph* para, std::int32_t ordinal) {
    L20_BusyStep(kBusyStepPerPara);
    Para_UpdateCtrlBits(para);
    DocFile_WritePoint("paragraph");
    const FormText ft = formTextOf(file, para);
    // The first paragraph never shares: in a ring its `prev` is the last paragraph, which the
    // reader has not met yet.
    const bool sameShape = ordinal > 0 && para->prev && para->prev->paraShape == para->paraShape;
    const bool perChar = Para_Shapes(para) != nullptr;
    writeHead(file, para, ft, sameShape, perChar);
    CharShape_WriteRecord(file, *CharShape_Get(para->charShape));
    if (!sameShape) ParaShape_WriteRecord(file, *ParaShape_Get(para->paraShape));
    writeLines(file, para, ft);
    if (perChar) writeShapes(file, ft);
    return writeText(file, para, ft);
}

// A head of zeros has length 0, which a paragraph with text does not have. Native_ReadPara reads
// the head, skips the character-shape bytes and reports the end. Both sides take the size from
// CharShapeRecord_Size, so what follows the ring is found at the right place.
void DocFile_WriteEndRecord(NativeFile& file) {
    file.out.zeros(static_cast<std::size_t>(kParaHeadBytes + CharShapeRecord_Size(file)));
}

int DocFile_WriteRing(NativeFile& file, Paragraph* head) {
    if (head) {
        Paragraph* p = head;
        std::int32_t n = 0;
        do {
            if (!Native_WritePara(file, p, n++)) return 0;
            p = p->next;
        } while (p != head);
    }
    DocFile_WriteEndRecord(file);
    return file.out.ok() ? 1 : 0;
}

// --- Reading paragraphs ----------------------------------------------------------------------

namespace {

struct ParaHead {
    std::uint8_t sameShape = 0;
    std::uint16_t length = 0;
    std::uint16_t lines = 0;
    std::uint8_t perChar = 0;
    std::uint8_t flags = 0;
    std::uint32_t ctrlBits = 0;
    std::uint8_t style = 0;
};

// A paragraph for `length` units read from a file, with room for its saved
// lines. The text and its shapes are held to the paragraph limit; the line
// records are not, as when lines are broken: a paragraph whose lines grew
// after its last edit was saved whole and reads back whole.
Paragraph* newReadPara(Paragraph* after, std::int32_t length, std::int32_t lines,
                       WithShapes shapes) {
    Paragraph* para = Para_NewAfter(after, length, 1, shapes);
    if (!para || lines <= 1) return para;
    if (!Para_Realloc(para, 0, lines, WithShapes::kNo, CheckLimit::kNo)) {
        Para_UnlinkFree(nullptr, para, 0);
        return nullptr;
    }
    para->lineCount = lines;
    return para;
}

ParaHead readHead(NativeFile& file) {
    ParaHead h;
    h.sameShape = file.in.u8();
    h.length = file.in.u16();
    h.lines = file.in.u16();
    h.perChar = file.in.u8();
    h.flags = file.in.u8();
    h.ctrlBits = file.in.u32();
    h.style = file.in.u8();
    return h;
}

// For an insert the index is turned negative, so that one not yet mapped cannot be taken for a
// real index: file style 0 becomes -1, style 5 becomes -6.
std::int32_t styleOfHead(NativeFile& file, const ParaHead& h) {
    const int kind = Kind_OfFlags(file.loadFlags);
    // Inserted text keeps the file's index until the control rescan maps it
    // through this load's style map.
    if (kind == kLoadInsert) return -static_cast<std::int32_t>(h.style) - 1;
    if (kind == kLoadControl || h.style >= kStyleSlots) return 0;
    const std::int32_t mapped = file.styleMap[h.style];
    return mapped == h.style ? mapped : 0;
}

bool readLines(NativeFile& file, Paragraph* para, std::int32_t count, std::int32_t length) {
    for (std::int32_t n = 0; n < count; ++n) {
        LineRec& line = *Para_GetLine(para, n);
        line.start = file.in.u16();
        line.extraPerBlank = static_cast<std::int16_t>(file.in.u16());
        line.height = static_cast<std::int16_t>(file.in.u16());
        line.top = static_cast<std::int16_t>(file.in.u16());
        line.textLeft = static_cast<std::int16_t>(file.in.u16());
        line.leftLimit = static_cast<std::int16_t>(file.in.u16());
        line.rightLimit = static_cast<std::int16_t>(file.in.u16());
        line.gapHeight = 0;
        line.extraPerChar = kExtraNotComputed;
        line.flags = 0;
        // The first line starts at 0 whatever was stored. A later one must start inside the text:
        // with a length of 10, a start of 10 is refused.
        if (n == 0) line.start = 0;
        if (line.start >= length && length > 0 && n > 0) return false;
    }
    return file.in.ok();
}

bool readShapes(NativeFile& file, Paragraph* para) {
    std::uint16_t* shapes = Para_Shapes(para);
    std::uint16_t current = static_cast<std::uint16_t>(para->charShape);
    for (std::int32_t i = 0; i < para->length; ++i) {
        const std::uint8_t same = file.in.u8();
        if (!file.in.ok()) return false;
        // The first unit reads a record even if its byte says it repeats, since there is no
        // earlier shape.
        if (!same || i == 0) {
            CharShape cs;
            CharShape_ReadRecord(file, &cs);
            const std::int32_t index = Pool_Intern(cs);
            if (index < 0 || index >= kMaxCharShapes) return false;
            current = static_cast<std::uint16_t>(index);
        }
        shapes[i] = current;
    }
    return file.in.ok();
}

// For a character or the first unit of a control; `pos` is the stored index, the one writeText
// mixed in.
HChar readUnit(NativeFile& file, std::int32_t pos) {
    HChar u = file.in.u16();
    if (file.pwdState == kPwdScrambled)
        u = static_cast<HChar>(Pwd_UnscrambleUnit(u, file.scrambleKey) ^ pos);
    return u;
}

// Reads the text and the data of its controls. 0 leaves `*done` at the
// first unit not read.
bool readText(NativeFile& file, Paragraph* para, std::int32_t* done) {
    HChar* text = Para_Text(para);
    const std::int32_t length = para->length;
    std::int32_t i = 0;
    bool ended = false;
    *done = 0;
    while (i < length) {
        HChar u = readUnit(file, i);
        if (!file.in.ok()) return false;
        if (!Ctrl_IsControl(u)) {
            text[i++] = isV20(file) ? V20_SwapUnit(u) : u;
            *done = i;
            continue;
        }
        const std::int32_t len = formLength(file, u);
        const bool extended = Ctrl_IsExtended(u);
        // A control unknown to this form has no length to step over, so the text after it could
        // not be found and the paragraph counts as damaged.
        if (len == 0 || (extended && file.form != Form::k300)) return false;
        // Every control ends before the paragraph end, the last unit.
        if (ended || (u != kCtrlParaEnd && i + len > length - 1)) return false;
        // With a length of 10, a 4-unit control may start at 5 (5 + 4 = 9) but not at 6, and the
        // paragraph end is taken at index 9 only.
        if (u == kCtrlParaEnd) {
            if (i != length - 1) return false;
            ended = true;
        }
        text[i] = u;
        for (std::int32_t k = 1; k < len; ++k) {
            const HChar v = file.in.u16();
            text[i + k] = isV20(file) ? V20_SwapUnit(v) : v;
        }
        if (!file.in.ok()) return false;
        if (Ctrl_DataSize(u) != 0 && len >= 4) {
            // The length must be taken before the handle is cleared, since both sit in the same
            // two units. With the handle at 0, a data reader that fails before setting it leaves
            // no number from the file to be freed as a handle.
            const std::uint32_t extLength = static_cast<std::uint32_t>(text[i + 1]) |
                                            (static_cast<std::uint32_t>(text[i + 2]) << 16);
            Ctrl_SetHandleAt(text + i, 0);
            const bool ok = extended ? Ctrl_ReadExtendedData(file, text + i, extLength)
                                     : Ctrl_ReadClassicData(file, text + i);
            if (!ok) {
                // The control read so far is freed with the paragraph.
                *done = i + len;
                return false;
            }
            if (u == kCtrlBox || u == kCtrlImage || u == kCtrlLine) ++file.objectsMet;
        }
        i += len;
        *done = i;
    }
    return ended;
}

// A 2.00 paragraph in the current form: mail-merge and outline controls
// grow, line starts and shapes move with them.
Paragraph* growV20(Paragraph* para) {
    const HChar* text = Para_Text(para);
    const std::uint16_t* shapes = Para_Shapes(para);
    std::vector<HChar> units;
    std::vector<std::uint16_t> unitShapes;
    std::vector<std::int32_t> moved(static_cast<std::size_t>(para->length) + 1, 0);
    for (std::int32_t i = 0; i < para->length;) {
        const HChar u = text[i];
        const std::int32_t fileLen = Ctrl_IsControl(u) ? V20_ControlLength(u) : 1;
        const std::int32_t memLen = Ctrl_IsControl(u) ? Ctrl_UnitLength(u) : 1;
        for (std::int32_t k = 0; k < fileLen; ++k)
            moved[static_cast<std::size_t>(i + k)] = static_cast<std::int32_t>(units.size());
        std::vector<HChar> out(text + i, text + i + fileLen);
        if (u == kCtrlOutline) {
            out.resize(static_cast<std::size_t>(memLen), 0);
            // The first ten stored units stay; the eleventh and the added ones become 0, and the
            // code is set again in the last unit of the longer form.
            std::fill(out.begin() + 10, out.end(), HChar{0});
            out.back() = u;
        } else if (u == kCtrlMailMerge) {
            // The field number becomes its decimal text, two bytes a unit.
            const std::string digits = std::to_string(text[i + 1]);
            // The number 123 becomes the units 0x3231 and 0x0033, low byte first, between the two
            // codes. A 16-bit number has five digits at most, so three units are enough.
            out.assign(static_cast<std::size_t>(memLen), 0);
            out.front() = out.back() = u;
            for (std::size_t b = 0; b < digits.size(); ++b)
                out[1 + b / 2] |=
                    static_cast<HChar>(static_cast<std::uint8_t>(digits[b]) << (8 * (b % 2)));
        }
        const std::uint16_t shape =
            shapes ? shapes[i] : static_cast<std::uint16_t>(para->charShape);
        units.insert(units.end(), out.begin(), out.end());
        unitShapes.insert(unitShapes.end(), out.size(), shape);
        i += fileLen;
    }
    moved[static_cast<std::size_t>(para->length)] = static_cast<std::int32_t>(units.size());
    if (static_cast<std::int32_t>(units.size()) == para->length) return para;
    // Placed right after the old paragraph, which then leaves the ring, so the new one takes its
    // place. On failure the old one is still whole and the caller frees it.
    Paragraph* grown = newReadPara(para, static_cast<std::int32_t>(units.size()), para->lineCount,
                                   shapes ? WithShapes::kYes : WithShapes::kNo);
    if (!grown) return nullptr;
    std::copy(units.begin(), units.end(), Para_Text(grown));
    if (std::uint16_t* s = Para_Shapes(grown)) std::copy(unitShapes.begin(), unitShapes.end(), s);
    for (std::int32_t n = 0; n < para->lineCount; ++n) {
        *Para_GetLine(grown, n) = *Para_GetLine(para, n);
        LineRec& line = *Para_GetLine(grown, n);
        line.start =
            static_cast<std::uint16_t>(moved[std::min<std::size_t>(line.start, moved.size() - 1)]);
    }
    grown->charShape = para->charShape;
    Para_ShareParaShape(grown, para->paraShape);
    grown->style = para->style;
    grown->breakFlags = para->breakFlags;
    // The controls' data moved with their units; the old paragraph only
    // gives back its block.
    para->ctrlBits = 0;
    para->breakFlags = 0;
    Para_UnlinkFree(nullptr, para, 0);
    return grown;
}

// Frees a paragraph whose text holds `done` good units. What lies after them may be control codes
// with raw file numbers where a handle belongs, so it is blanked before the control bits are built
// again and the paragraph is freed.
void discardRead(Paragraph* para, std::int32_t done) {
    if (done < para->length - 1) Para_BlankRange(para, done, para->length - 1 - done);
    Para_Text(para)[para->length - 1] = kCtrlParaEnd;
    Para_UpdateCtrlBits(para);
    para->breakFlags = 0;  // its keep-together marks stay with it
    Para_UnlinkFree(nullptr, para, 0);
}

}  // namespace

// Returns 1 for a paragraph read, 2 for the end record and 0 for a failure. The head, the shape
// records and their pool entries come before the paragraph is made, so a failure up to there has
// no paragraph to undo; once it exists, a failure goes through discardRead.
int Native_ReadPara(NativeFile& file, Paragraph* after) {
    L20_BusyStep(kBusyStepPerPara);
    const ParaHead head = readHead(file);
    if (!file.in.ok()) return DocFile_Damaged(file);
    if (head.length < 1) {
        file.in.skip(static_cast<std::uint64_t>(CharShapeRecord_Size(file)));
        return file.in.ok() ? 2 : DocFile_Damaged(file);
    }
    CharShape cs;
    std::int32_t charIndex = 0;
    // With a shape for each unit the record here is passed over; readShapes gives the shapes,
    // starting with a record for unit 0.
    if (head.perChar) {
        file.in.skip(static_cast<std::uint64_t>(CharShapeRecord_Size(file)));
    } else {
        CharShape_ReadRecord(file, &cs);
    }
    ParaShape ps;
    TabSet tabs;
    if (!head.sameShape) ParaShape_ReadRecord(file, &ps, &tabs);
    if (!file.in.ok()) return DocFile_Damaged(file);
    if (!head.perChar && (charIndex = Pool_Intern(cs)) < 0) return 0;
    if (!head.sameShape && (ps.tabSet = Pool_Intern(tabs)) < 0) return 0;

    Paragraph* para = newReadPara(after, head.length, head.lines,
                                  head.perChar ? WithShapes::kYes : WithShapes::kNo);
    if (!para) return 0;
    para->charShape = charIndex;
    if (head.sameShape)
        Para_ShareParaShape(para, after->paraShape);
    else if (!Para_SetParaShape(para, ps)) {
        discardRead(para, 0);
        return 0;
    }
    para->style = styleOfHead(file, head);
    para->breakFlags = head.flags;
    para->ctrlBits = 0;
    para->lineCount = std::max<int>(head.lines, 1);
    file.linesRead += head.lines;

    std::int32_t done = 0;
    bool ok = readLines(file, para, head.lines, head.length) &&
              (!head.perChar || readShapes(file, para)) && readText(file, para, &done);
    if (ok && isV20(file)) {
        Paragraph* grown = growV20(para);
        if (!grown) {
            discardRead(para, para->length);
            return 0;
        }
        para = grown;
    }
    if (ok) {
        Para_UpdateCtrlBits(para);
        // The bits are built from the text itself and must agree with the head's; a difference in
        // the checked bits means that text and head do not belong together.
        ok = (para->ctrlBits & kCtrlBitsChecked) == (head.ctrlBits & kCtrlBitsChecked);
        // All units are good now, and growV20 may have changed how many there are, so a failed
        // check must free the controls of the whole paragraph.
        done = para->length;
    }
    if (!ok) {
        discardRead(para, done);
        return DocFile_Damaged(file);
    }
    return 1;
}

// The paragraphs are read after a temporary head, which goes once the
// ring is whole; an empty ring keeps the head as its one empty paragraph.
Paragraph* DocFile_ReadRing(NativeFile& file) {
    Paragraph* temp = Para_NewEmpty();
    if (!temp) return nullptr;
    for (;;) {
        // temp->prev is the last paragraph so far, or temp itself at the start, so each new one
        // joins the end and can share the paragraph shape of the one before it in the file.
        const int r = Native_ReadPara(file, temp->prev);
        if (r == 2) break;
        if (r == 0) {
            Para_FreeList(temp, 0);
            return nullptr;
        }
    }
    return Para_DetachTemporaryHead(temp);
}

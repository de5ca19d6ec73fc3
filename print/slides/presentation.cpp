/*
 * Converts the slide-show settings between the typed record, the fixed byte record a document
 * carries and the trailing block of the native file. bytesOf and Slide_FromBytes walk the fields
 * in the same order, so a field moved in one must move in the other. An embedded picture is only
 * named in the record: the save appends the bytes of its temporary file, and the load makes a new
 * temporary file and puts its name in the record. Reset and load delete the file the old record
 * named, then replace that record. The two hook classes at the end lead the document model and the
 * native format to these functions.
 */
#include "print/slides/presentation.h"

#include <algorithm>
#include <cstring>

#include "files/native/print_link.h"
#include "model/document.h"
#include "model/print_link.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/picture_temp.h"
#include "platform/byte_buffer.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

// The gradients are start colour, end colour, kind, then angle, the two
// centre values and the number of steps; colours 0x00BBGGRR.
constexpr DrawGradient grad(std::int32_t from, std::int32_t to, std::int32_t kind, std::int32_t a,
                            std::int32_t b, std::int32_t c, std::int32_t d) {
    return DrawGradient{from, to, kind, a, b, c, d};
}

}  // namespace

// A row's index is the preset number a record stores and its place in the dialog's list. Moving a
// row would make the dialog show another gradient for documents saved with that number. lightText
// is what the dialog proposes when the row is picked: row 3 has 0, so picking it unticks the light
// text box.
const std::array<BuiltInBackground, kBuiltInBackgrounds> g_builtInBackgrounds = {{
    {1, grad(0xFF0000, 0x000000, 1, 0, 50, 0, 50)},
    {1, grad(0xB0CCF8, 0x480000, 1, 0, 100, 100, 50)},
    {1, grad(0x48FCF8, 0x010101, 2, 0, 50, 0, 50)},
    {0, grad(0x80BCF8, 0x0000FF, 1, 0, 80, 40, 50)},
    {1, grad(0x48A4F8, 0x000080, 2, 0, 50, 50, 50)},
    {1, grad(0xC0C0C0, 0x101010, 1, 325, 50, 50, 50)},
    {1, grad(0xF8CCE0, 0x010101, 3, 325, 20, 20, 50)},
    {1, grad(0xF8FC18, 0x600000, 2, 0, 0, 0, 50)},
    {1, grad(0x0070E0, 0x800000, 1, 0, 0, 80, 50)},
    {1, grad(0x002048, 0xB0FCF8, 2, 0, 0, 50, 50)},
    {1, grad(0x810000, 0xFFFFFF, 1, 125, 20, 50, 50)},
    {1, grad(0x0000FF, 0xFF0000, 1, 90, 0, 0, 50)},
    {0, grad(0xF87C00, 0xFFFFFF, 1, 0, 50, 50, 50)},
    {0, grad(0xFFFFFF, 0x008000, 1, 0, 0, 50, 50)},
    {1, grad(0x3030F8, 0x010101, 1, 275, 0, 20, 50)},
    {1, grad(0x800040, 0xC8E4F8, 1, 45, 0, 0, 50)},
    {1, grad(0xA0C4F8, 0x202020, 3, 340, 80, 60, 50)},
    {1, grad(0x00FFFF, 0x480048, 4, 20, 50, 20, 50)},
    {1, grad(0xC8FCF8, 0x204C00, 4, 35, 30, 40, 50)},
    {1, grad(0xFFFF00, 0x6000C8, 4, 30, 40, 20, 50)},
    {1, grad(0xF8CCF8, 0x800000, 3, 75, 5, 5, 50)},
}};

// The preset keeps its member default of 0, and the gradient is that of row 0 except for 100 steps
// where the table has 50. Confirming the dialog on row 0 rebuilds the record from the table, and
// so with 50.
PresentationRec Slide_DefaultRecord() {
    PresentationRec rec;
    DrawAttrs& f = rec.fill;
    f = DrawAttrs{};
    f.lineThick = -1;
    f.faceColor = 0xFF0000;
    f.gradient = grad(0xFF0000, 0x000000, 1, 0, 50, 0, 100);
    return rec;
}

// The clamp only keeps the table lookup in range; the preset is stored as given, so callers pass a
// row from 0 to 20. The row's own lightText is not applied here: the caller decides between it and
// the user's choice.
PresentationRec Slide_RecordFromRow(int row, std::int32_t penWidth, std::int32_t penColour,
                                    std::int32_t lightText) {
    PresentationRec rec;
    rec.fill = DrawAttrs{};
    rec.fill.gradient = g_builtInBackgrounds[static_cast<std::size_t>(
                                                std::clamp(row, 0, kBuiltInBackgrounds - 1))]
                            .gradient;
    rec.backgroundPreset = row;
    rec.penWidth = penWidth;
    rec.penColour = penColour;
    rec.lightText = lightText;
    return rec;
}

// --- The bytes ---------------------------------------------------------------------------------

namespace {

// The order of these writes is the byte layout, and readFill must match it. Brightness, contrast
// and effect come last because they lie past the 398 bytes that a file stores.
void writeFill(ByteWriter& w, const DrawAttrs& a) {
    for (const std::int32_t v : {a.lineStyle, a.endKind, a.startKind, a.lineColor, a.lineThick,
                                 a.faceColor, static_cast<std::int32_t>(a.tileKind), a.tileColor,
                                 a.hMargin, a.vMargin, static_cast<std::int32_t>(a.etc),
                                 a.centre.x, a.centre.y})
        w.u32(static_cast<std::uint32_t>(v));
    for (const DrawPoint& p : a.par) {
        w.u32(static_cast<std::uint32_t>(p.x));
        w.u32(static_cast<std::uint32_t>(p.y));
    }
    const DrawGradient& g = a.gradient;
    for (const std::int32_t v :
         {g.fromColor, g.toColor, g.style, g.angle, g.centreX, g.centreY, g.steps})
        w.u32(static_cast<std::uint32_t>(v));
    const DrawPictureFill& f = a.fill;
    for (const std::int32_t v : {f.left, f.top, f.right, f.bottom})
        w.u32(static_cast<std::uint32_t>(v));
    w.put(f.name.data(), f.name.size());
    w.u8(f.type);
    // The signed values travel as their bit pattern: a brightness of -20 is written as 236, and
    // the int8_t cast in readFill turns it back into -20.
    w.u8(static_cast<std::uint8_t>(f.brightness));
    w.u8(static_cast<std::uint8_t>(f.contrast));
    w.u8(f.effect);
}

void readFill(ByteReader& r, DrawAttrs& a) {
    a = DrawAttrs{};
    // The list of signed members stops before tileKind, which takes the unsigned value without a
    // cast; etc below is read singly for the same reason.
    for (std::int32_t* v : {&a.lineStyle, &a.endKind, &a.startKind, &a.lineColor, &a.lineThick,
                            &a.faceColor})
        *v = static_cast<std::int32_t>(r.u32());
    a.tileKind = r.u32();
    a.tileColor = static_cast<std::int32_t>(r.u32());
    a.hMargin = static_cast<std::int32_t>(r.u32());
    a.vMargin = static_cast<std::int32_t>(r.u32());
    a.etc = r.u32();
    a.centre.x = static_cast<std::int32_t>(r.u32());
    a.centre.y = static_cast<std::int32_t>(r.u32());
    for (DrawPoint& p : a.par) {
        p.x = static_cast<std::int32_t>(r.u32());
        p.y = static_cast<std::int32_t>(r.u32());
    }
    DrawGradient& g = a.gradient;
    for (std::int32_t* v :
         {&g.fromColor, &g.toColor, &g.style, &g.angle, &g.centreX, &g.centreY, &g.steps})
        *v = static_cast<std::int32_t>(r.u32());
    DrawPictureFill& f = a.fill;
    for (std::int32_t* v : {&f.left, &f.top, &f.right, &f.bottom})
        *v = static_cast<std::int32_t>(r.u32());
    r.take(f.name.data(), f.name.size());
    // A name that fills the whole field loses its last character here, so that the text always
    // ends inside the array.
    f.name.back() = 0;
    f.type = r.u8();
    f.brightness = static_cast<std::int8_t>(r.u8());
    f.contrast = static_cast<std::int8_t>(r.u8());
    f.effect = r.u8();
}

std::vector<std::uint8_t> bytesOf(const PresentationRec& rec) {
    ByteWriter w;
    // These four values take 16 bytes, which puts the fill at kPresentationFillOffset.
    for (const std::int32_t v : {rec.backgroundPreset, rec.penWidth, rec.penColour, rec.lightText})
        w.u32(static_cast<std::uint32_t>(v));
    writeFill(w, rec.fill);
    std::vector<std::uint8_t> out = std::move(w.bytes());
    // The fields do not reach the end of the record by themselves being counted, so the size is
    // forced to 408 with zeros behind them; Slide_ToBytes relies on exactly that length when it
    // copies into the fixed span.
    out.resize(kPresentationBytes, 0);
    return out;
}

}  // namespace

PresentationRec Slide_FromBytes(std::span<const std::uint8_t, kPresentationBytes> bytes) {
    ByteReader r(bytes);
    PresentationRec rec;
    rec.backgroundPreset = static_cast<std::int32_t>(r.u32());
    rec.penWidth = static_cast<std::int32_t>(r.u32());
    rec.penColour = static_cast<std::int32_t>(r.u32());
    rec.lightText = static_cast<std::int32_t>(r.u32());
    readFill(r, rec.fill);
    return rec;
}

void Slide_ToBytes(const PresentationRec& rec, std::span<std::uint8_t, kPresentationBytes> bytes) {
    const std::vector<std::uint8_t> b = bytesOf(rec);
    std::copy(b.begin(), b.end(), bytes.begin());
}

// The result is a separate copy; changes to it reach the document only through Slide_Set.
PresentationRec Slide_Get(const Document& doc) {
    return Slide_FromBytes(doc.extra.presentation);
}

void Slide_Set(Document& doc, const PresentationRec& rec) {
    Slide_ToBytes(rec, doc.extra.presentation);
}

// --- The background picture ----------------------------------------------------------------------

bool Slide_HasEmbeddedPicture(const PresentationRec& rec) {
    // The property sheet may leave a hatch beside the picture bit.
    return (rec.fill.tileKind & kTilePicture) != 0 && rec.fill.fill.type == kFillEmbedded &&
           rec.fill.fill.name[0] != 0;
}

std::string Slide_PictureName(const PresentationRec& rec) {
    const auto& name = rec.fill.fill.name;
    // The length is bounded by the field, so a name without a closing zero is still read within
    // the array.
    return std::string(name.data(), strnlen(name.data(), name.size()));
}

void Slide_SetPictureName(PresentationRec* rec, const std::string& name) {
    auto& field = rec->fill.fill.name;
    // Clearing first removes the tail of a longer old name. At most size minus one characters are
    // copied, so the last byte stays zero and a longer name is cut; an empty name just clears the
    // field.
    field.fill(0);
    std::copy_n(name.begin(), std::min(name.size(), field.size() - 1), field.begin());
}

namespace {

// The record without its picture: what is written and kept when the
// picture's file is gone.
void dropPicture(PresentationRec* rec) {
    // Only the picture bit goes, so a hatch held in the other bits stays.
    rec->fill.tileKind &= ~kTilePicture;
    rec->fill.fill.type = kFillLinked;
    Slide_SetPictureName(rec, {});
}

}  // namespace

int Slide_ResetSettings(Document* doc) {
    if (!doc) return 0;
    // The old record has to be read before it is replaced, since it alone names the temporary file
    // to delete.
    const PresentationRec old = Slide_Get(*doc);
    if (Slide_HasEmbeddedPicture(old)) Pic_DeleteTempFile(Slide_PictureName(old));
    Slide_Set(*doc, Slide_DefaultRecord());
    doc->extra.presentationWord = 0;
    return 1;
}

// --- Block 4 ---------------------------------------------------------------------------------------

int Slide_WriteSettings(Document& doc, std::vector<std::uint8_t>* block) {
    if (!block) return 0;
    PresentationRec rec = Slide_Get(doc);
    std::string picture;
    if (Slide_HasEmbeddedPicture(rec)) {
        const std::string path = Pic_TempPath(Slide_PictureName(rec));
        bool read = false;
        {
            // The scope ends with these braces, before the size check below sets an error that the
            // caller is meant to see.
            ErrorScope quiet;
            read = !path.empty() && L20_FileExists(path.c_str()) == 1 &&
                   File_ReadAll(path, picture) == 0;
        }
        if (!read) {
            // The document keeps its settings; only the picture is lost,
            // and the save tells how many pictures were.
            dropPicture(&rec);
            // The document itself is changed too, so the next save finds no embedded picture and
            // does not count the same loss again.
            Slide_Set(doc, rec);
            picture.clear();
            Pic_CountMissingAtSave();
        } else if (picture.size() > 0xFFFFFFFFu - kPresentationStoredBytes - 4) {
            // The record, the four-byte length and the picture together must fit a 32-bit size,
            // which leaves at most 4294967295 - 398 - 4 = 4294966893 bytes for the picture.
            L20_SetError(kErrBlockTooLarge);
            return 0;
        }
    }
    const std::vector<std::uint8_t> bytes = bytesOf(rec);
    block->assign(bytes.begin(), bytes.begin() + kPresentationStoredBytes);
    // The record is asked again because the picture may have been dropped above; then the block is
    // just 398 bytes. With a picture of 1000 bytes it is 398 + 4 + 1000 = 1402.
    if (Slide_HasEmbeddedPicture(rec)) {
        ByteWriter w;
        w.u32(static_cast<std::uint32_t>(picture.size()));
        block->insert(block->end(), w.bytes().begin(), w.bytes().end());
        block->insert(block->end(), picture.begin(), picture.end());
    }
    return 1;
}

int Slide_ReadSettings(Document& doc, std::span<const std::uint8_t> block) {
    std::array<std::uint8_t, kPresentationBytes> bytes{};
    // A shorter block is accepted: with 100 bytes, the other 308 of the record stay zero. A longer
    // one gives only its first 398 here, and what follows is looked at only for a picture.
    const std::size_t n = std::min(block.size(), kPresentationStoredBytes);
    std::copy_n(block.begin(), n, bytes.begin());
    PresentationRec rec = Slide_FromBytes(bytes);
    // Only the stored bytes come from the file: the fill's look is not kept.
    rec.fill.fill.brightness = 0;
    rec.fill.fill.contrast = 0;
    rec.fill.fill.effect = 0;
    if (Slide_HasEmbeddedPicture(rec)) {
        ByteReader r(block);
        r.skip(kPresentationStoredBytes);
        const std::uint32_t m = r.u32();
        // A length the block does not hold is not believed: the settings
        // come without their picture, and the blocks after this one are
        // read as they stand.
        const std::span<const std::uint8_t> picture = r.ok() ? r.view(m) : std::span<const std::uint8_t>{};
        if (!r.ok()) {
            dropPicture(&rec);
        } else {
            std::string made;
            // A failure here returns before the document is touched, so it keeps its old settings
            // and picture.
            if (!Pic_BytesToTempFile(&made, TempExt::kFromContents, Slide_PictureName(rec), picture))
                return 0;
            // The name from the file served only as a hint for the new temporary file; from here
            // on the record names the one that was really made.
            Slide_SetPictureName(&rec, made);
        }
    }
    // The old picture goes only after the new one exists, for the same reason.
    const PresentationRec old = Slide_Get(doc);
    if (Slide_HasEmbeddedPicture(old)) Pic_DeleteTempFile(Slide_PictureName(old));
    Slide_Set(doc, rec);
    doc.extra.presentationWord = 0;
    return 1;
}

// --- Hooks --------------------------------------------------------------------------------------

namespace {

class SlidesForModel final : public ModelPrint {
  public:
    int resetSlides(Document* doc) override { return Slide_ResetSettings(doc); }
};
// The hooks receive a pointer to this object, so it lives at file scope for the whole run.
SlidesForModel g_slidesForModel;

// The native format's writer and reader ask about the current document:
// the entry point of block 4.
class SlidesForFiles final : public SlideSettings {
  public:
    bool ownsBlock() override { return true; }
    int write(std::vector<std::uint8_t>* block) override {
        // Without a current document both calls answer 0, the same value as a failed write or
        // read.
        return g_curDoc ? Slide_WriteSettings(*g_curDoc, block) : 0;
    }
    int read(std::span<const std::uint8_t> block) override {
        return g_curDoc ? Slide_ReadSettings(*g_curDoc, block) : 0;
    }
};
SlidesForFiles g_slidesForFiles;

}  // namespace

void Slide_InstallRecordHooks() {
    g_modelPrint.install(&g_slidesForModel);
    g_slideSettings.install(&g_slidesForFiles);
}

/*
 * Turns the scrap into a clipboard offer and turns another program's embedded object into a
 * picture control. Installing registers the two object formats and hooks the model's clipboard
 * calls, so it has to run before a copy or a paste. A copy classifies the scrap, keeps the control
 * and its format rows in g_data, and hands the format numbers to the clipboard with a callback.
 * Requests come back through Ole_RenderFormat, which answers object and picture formats from
 * g_data and passes the rest to the files layer. Pasting reads the compound file into a new
 * record, settles its size, and inserts it.
 */
#include "interop/ole/ole_clipboard.h"

#include "files/clipboard/clipboard.h"
#include "interop/automation/clients.h"
#include "interop/ole/ole_links.h"
#include "interop/ole/ole_paste_special.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/interop_link.h"
#include "model/scrap.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/ole/ole_insert.h"
#include "objects/ole/ole_object.h"
#include "objects/ole/ole_presentation.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_ids.h"
#include "platform/stream/compound_file.h"
#include "platform/ui/clipboard.h"

namespace {

constexpr int kContextPaste = RES_TEXT(5999);
constexpr std::size_t kMaxRows = 12;

// Both numbers are 0 until Ole_InstallClipboard registers them; Ole_ClipboardHasObject takes 0 to
// mean that no object can be there.
struct ObjectFormats {
    UINT embeddedObject = 0;
    UINT objectDescriptor = 0;
};
ObjectFormats g_formats;

// The published scrap: its single picture or object control, whether it
// has text, and the table offered for it.
struct DataObjectRec {
    bool hasText = false;
    // Points into the scrap document's text and is not owned here. Ole_RenderFormat follows it
    // after the copy has returned, so the scrap's object must stay in place while the offer can
    // still be rendered.
    const FloatObj* control = nullptr;
    std::vector<ClipboardRow> rows;
    // Set by Ole_FlushObjectOffer and cleared by the next copy, which replaces the whole record.
    bool flushing = false;
};
DataObjectRec g_data;

// The scrap's one picture control when the scrap holds nothing else.
const FloatObj* scrapPicture(bool* hasText) {
    *hasText = false;
    if (!g_scrapDoc || !g_scrapDoc->info.body) return nullptr;
    const FloatObj* found = nullptr;
    int controls = 0;
    Paragraph* head = g_scrapDoc->info.body;
    for (Paragraph* p = head;;) {
        const HChar* text = Para_Text(p);
        // A control can take several units, so the step is its length; max(1, ...) keeps the loop
        // moving if a length of 0 comes back. One-unit codes below 32, other than the picture
        // code, count as neither text nor picture.
        for (std::int32_t i = 0; i < p->length; i += std::max(1, Ctrl_UnitLength(text[i]))) {
            if (text[i] == kCtrlImage) {
                ++controls;
                found = Ctrl_Obj(text + i);
            } else if (text[i] >= 32 || Ctrl_UnitLength(text[i]) > 1) {
                *hasText = true;
            }
        }
        // The paragraph list may end in null or lead back to its head; both stop the walk.
        p = p->next;
        if (!p || p == head) break;
    }
    // Anything but one lone picture is offered as text. Two pictures without a letter give
    // controls = 2, so hasText becomes true and null is returned; an empty scrap gives null with
    // hasText still false.
    if (controls != 1 || *hasText) {
        *hasText = *hasText || controls > 0;
        return nullptr;
    }
    return found;
}

std::vector<std::uint8_t> storageBytes(const OleObj& r) {
    std::vector<std::uint8_t> bytes;
    // Works on a copy because the root must be renamed for the compound file, while the record
    // keeps its own storage name, which Ole_PasteObject takes care to preserve. A failed write
    // gives an empty result.
    StorageNode root = r.storage;
    root.name = "Root Entry";
    if (!Cfb_Write(root, &bytes)) return {};
    return bytes;
}

std::vector<std::uint8_t> metafileOf(const FloatObj* control) {
    const OleObj* r = Ole_RecordOf(control);
    // An object answers from its cached presentation alone: without one in metafile format the
    // result is empty, and the picture file below is not tried.
    if (r) {
        OlePresentation pres;
        std::vector<std::uint8_t> bytes;
        std::string extension;
        if (Ole_FindPresentation(*r, &pres) && pres.format == kCfMetafilePict &&
            Ole_PresentationFile(pres, &bytes, &extension))
            return bytes;
        return {};
    }
    // A plain picture: its file when it is a metafile.
    const std::string path = control->pic.source == kPicEmbedded ? Pic_EmbeddedPath(control) : "";
    std::string name;
    std::string data;
    // The order matters: the name is filled by L20_PicFormatName before it is compared. A nonzero
    // result of File_ReadAll means the read failed.
    if (path.empty() || !L20_PicFormatName(path, &name) || name != "WMF" || File_ReadAll(path, data))
        return {};
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::vector<std::uint8_t> bitmapOf(const FloatObj* control) {
    // Only an embedded picture has a path here; a picture from any other source, or one whose file
    // is not PNG, renders as empty bytes.
    const std::string path = control->pic.source == kPicEmbedded ? Pic_EmbeddedPath(control) : "";
    std::string data;
    std::string name;
    if (path.empty() || !L20_PicFormatName(path, &name) || name != "PNG" || File_ReadAll(path, data))
        return {};
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Writes one 16-bit unit per byte of s and a zero unit, so the text takes (size + 1) * 2 bytes.
// Ole_ObjectDescriptor computes its second text offset from that length.
void putUtf16(std::vector<std::uint8_t>& b, const std::string& s) {
    for (const char c : s) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(0);
    }
    b.push_back(0);
    b.push_back(0);
}

// Low byte first, whatever the machine's own byte order.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// The model's clipboard calls, objects first, the rest as the files
// layer answers them.
class ObjectClipboard final : public ModelInterop {
  public:
    void publishScrap() override { Ole_CopyToClipboard(); }
    int clipboardCanPaste() override {
        return Ole_ClipboardHasObject() || Clip_CanPasteExternal() ? 1 : 0;
    }
    int clipboardRefusesPaste() override { return Ole_ClipboardHasObject() ? 0 : Clip_RefusePaste(); }
    int pasteClipboard(int format, int asIcon, int option) override {
        // A format of 0 or less means that none was chosen, and then a foreign object wins over
        // text. A chosen text format still reaches Clip_Paste, even with an object present.
        if (Ole_ClipboardHasObject() && (format <= 0 || format == kClipOleObject)) return Ole_PasteObject(asIcon);
        return Clip_Paste(format > 0 ? format : -1, asIcon, option, nullptr, nullptr);
    }
    int pasteSpecialDialog(int* format, int* asIcon) override {
        int link = 0;
        // The link answer is dropped, as the dialog sets it to 0 whenever it succeeds.
        return Ole_PasteSpecialDialog(format, &link, asIcon);
    }
    void updateLinks() override { Ole_UpdateLinksDialog(); }
    int isClientDocument() override { return Dde_IsClientDocument() ? 1 : 0; }
    void notifyFieldEvent(int value) override { Dde_NotifyFieldEvent(value); }
    void notifyBlockEvent(int value) override { Dde_NotifyBlockEvent(value); }
};
ObjectClipboard g_objectClipboard;

}  // namespace

const std::vector<ClipboardRow>& Ole_OfferedFormats() {
    return g_data.rows;
}

int Ole_CopyToClipboard() {
    // Starts from an empty record so that neither the control nor the flushing state of the
    // previous copy survives.
    g_data = DataObjectRec{};
    g_data.control = scrapPicture(&g_data.hasText);
    std::vector<ClipboardRow>& rows = g_data.rows;
    // Rows go from the richest format to the plainest, and the offer keeps this order. An object
    // yields 3 rows here and a plain picture 2; text adds 5 instead, since scrapPicture never
    // returns a control together with hasText.
    if (g_data.control && Ole_RecordOf(g_data.control)) {
        rows.push_back({g_formats.embeddedObject, kTymedIStorage});
        rows.push_back({g_formats.objectDescriptor, kTymedHGlobal});
        rows.push_back({CF_METAFILEPICT, kTymedMfPict});
    } else if (g_data.control) {
        rows.push_back({CF_METAFILEPICT, kTymedMfPict});
        rows.push_back({CF_BITMAP, kTymedGdi});
    }
    if (g_data.hasText) {
        for (UINT f : {CF_TEXT, CF_UNICODETEXT, g_clipFormats.zamKssm, g_clipFormats.zam2Byte,
                       g_clipFormats.rtf})
            rows.push_back({f, kTymedHGlobal});
    }
    rows.push_back({g_clipFormats.markup, kTymedHGlobal});
    // The internal mark must stay the last row, because Ole_FlushObjectOffer removes it by
    // position. With text the table has 5 + 2 = 7 rows, below the limit of 12, so the resize does
    // not cut it off.
    rows.push_back({g_clipFormats.internalMark, kTymedHGlobal});
    if (rows.size() > kMaxRows) rows.resize(kMaxRows);
    std::vector<UINT> formats;
    for (const ClipboardRow& row : rows) formats.push_back(row.format);
    // The web page travels with text as well, as the files layer offers it.
    if (g_data.hasText) formats.push_back(g_clipFormats.html);
    return Clipboard_Offer(formats, [](UINT format, bool flushing) {
               return Ole_RenderFormat(format, flushing);
           })
               ? 1
               : 0;
}

std::vector<std::uint8_t> Ole_RenderFormat(UINT format, bool flushing) {
    // The flag is checked as well as the argument, so the mark stays refused after
    // Ole_FlushObjectOffer even for a request that does not say it is flushing.
    if (format == g_clipFormats.internalMark && (flushing || g_data.flushing)) return {};
    const FloatObj* control = g_data.control;
    const OleObj* r = control ? Ole_RecordOf(control) : nullptr;
    if (r && format == g_formats.embeddedObject) return storageBytes(*r);
    if (r && format == g_formats.objectDescriptor) return Ole_ObjectDescriptor(control);
    if (control && format == CF_METAFILEPICT) return metafileOf(control);
    if (control && !r && format == CF_BITMAP) return bitmapOf(control);
    // Reached when the scrap holds no object: the two object formats are answered with nothing
    // instead of being passed to the files layer.
    if (format == g_formats.embeddedObject || format == g_formats.objectDescriptor) return {};
    return Clip_RenderFormat(format, flushing);
}

void Ole_FlushObjectOffer() {
    // An empty table means that nothing was copied. The last row is the mark as long as this runs
    // once per copy.
    if (g_data.rows.empty()) return;
    g_data.rows.pop_back();
    g_data.flushing = true;
}

int Ole_ClipboardHasObject() {
    // Our own offer is not treated as an object, so a copy and paste within the program takes the
    // files layer's path.
    if (Clipboard_HoldsOwnOffer()) return 0;
    return g_formats.embeddedObject && IsClipboardFormatAvailable(g_formats.embeddedObject) ? 1 : 0;
}

std::vector<std::uint8_t> Ole_ObjectDescriptor(const FloatObj* control) {
    const OleObj* r = Ole_RecordOf(control);
    if (!r) return {};
    std::string type = Ole_UserTypeOf(*r);
    if (type.empty()) type = "Object";
    std::vector<std::uint8_t> b;
    // Bytes before the first text: size 4, class 16, then eight 32-bit values, 4 + 16 + 32 = 52.
    // For the type "Object" each text takes 7 * 2 = 14 bytes, so the offsets are 52 and 66 and the
    // size is 80.
    constexpr std::uint32_t kHead = 52;
    put32(b, 0);  // size, set below
    b.insert(b.end(), r->storage.classId.begin(), r->storage.classId.end());
    put32(b, static_cast<std::uint32_t>(r->aspect));
    put32(b, static_cast<std::uint32_t>(r->extentCx));
    put32(b, static_cast<std::uint32_t>(r->extentCy));
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);  // status
    put32(b, kHead);
    put32(b, kHead + static_cast<std::uint32_t>(type.size() + 1) * 2);
    putUtf16(b, type);
    putUtf16(b, type);
    const auto size = static_cast<std::uint32_t>(b.size());
    // The size is known only now, so it is written over the first four bytes, in the same byte
    // order as put32.
    for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(size >> (8 * k));
    return b;
}

UINT Ole_EmbeddedObjectFormat() {
    return g_formats.embeddedObject;
}

int Ole_PasteObject(int asIcon) {
    OleErrorContext context(kContextPaste);
    std::vector<std::uint8_t> bytes;
    if (!Clipboard_GetData(g_formats.embeddedObject, &bytes)) return 0;
    StorageNode root;
    if (!Cfb_Read(bytes, &root)) {
        L20_SetError(0);
        Ole_ReportFailure(0);
        return 0;
    }
    std::shared_ptr<OleObj> record = Ole_NewObjectRecord(nullptr);
    // Moving the read root into the record overwrites its storage name, so the name given by
    // Ole_NewObjectRecord is saved first and put back.
    const std::string name = record->storageName;
    record->storage = std::move(root);
    record->storage.name = name;
    // The extent and aspect the descriptor gives, else the cached picture's.
    std::vector<std::uint8_t> descriptor;
    if (g_formats.objectDescriptor && Clipboard_GetData(g_formats.objectDescriptor, &descriptor) &&
        descriptor.size() >= 32) {
        ByteReader d(descriptor);
        // Skips the size (4) and the class (16); aspect and extent follow at 20, 24 and 28 and end
        // at 32, hence the size test above.
        d.skip(20);
        const std::int32_t aspect = static_cast<std::int32_t>(d.u32());
        record->aspect = aspect == kAspectIcon ? kAspectIcon : kAspectContent;
        record->extentCx = static_cast<std::int32_t>(d.u32());
        record->extentCy = static_cast<std::int32_t>(d.u32());
    }
    OlePresentation pres;
    // One bad side is enough to replace both, which keeps the proportions of a single source.
    if ((record->extentCx <= 0 || record->extentCy <= 0) && Ole_FindPresentation(*record, &pres)) {
        record->extentCx = pres.width;
        record->extentCy = pres.height;
    }
    // A negative side that is still left clears both, so the inserted record never carries a
    // negative extent.
    if (record->extentCx < 0 || record->extentCy < 0) record->extentCx = record->extentCy = 0;
    // As an icon: the aspect switches; the icon's picture is the object's
    // to cache, and until it does the content picture shows.
    if (asIcon) record->aspect = kAspectIcon;
    return Ole_InsertPictureControl(record) ? 1 : 0;
}

void Ole_InstallClipboard() {
    g_formats.embeddedObject = RegisterClipboardFormat("Embedded Object");
    g_formats.objectDescriptor = RegisterClipboardFormat("Object Descriptor");
    g_modelInterop.install(&g_objectClipboard);
}

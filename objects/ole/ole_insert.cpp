#include "objects/ole/ole_insert.h"

#include <algorithm>

#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/object_record.h"
#include "objects/ole/ole_presentation.h"
#include "platform/byte_buffer.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kContextInsert = RES_TEXT(5994);
constexpr int kContextServer = RES_TEXT(5993);
constexpr int kTextProgramNotFound = RES_TEXT(5920);
constexpr int kTextNoObjectDialogs = RES_TEXT(6260);

constexpr KnownServer kServers[kKnownServers] = {
    {272, RES_TEXT(6538), "VORDAN"},
    {402, RES_TEXT(6012), "QDraw.Document.2"},
    {403, RES_TEXT(6011), "Lotus123.Workbook"},
    {404, RES_TEXT(6539), "FLWPresentation"},
};
// The packager's class, {0003000C-0000-0000-C000-000000000046}.
constexpr ClassId kPackageClassId = {0x0C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// A package shows as a label 1.5 inches wide.
constexpr std::int32_t kPackageExtentW = 3810, kPackageExtentH = 1270;

std::string leafOf(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The label as the package's ANSI fields hold it: letters outside ASCII
// would need a code page the reader may not share.
std::string ansiLabel(const std::string& name) {
    std::string out;
    for (const char c : name) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '_');
    return out;
}

// A metafile that shows the label in a thin frame, in letters as large as
// fit: without a font of its own the player's default is a pixel high.
std::vector<std::uint8_t> labelPicture(const std::string& label) {
    ByteWriter records;
    std::size_t largest = 0;
    const auto record = [&](std::uint16_t function, const std::vector<std::uint16_t>& params) {
        largest = std::max(largest, 3 + params.size());
        records.u32(static_cast<std::uint32_t>(3 + params.size()));
        records.u16(function);
        for (std::uint16_t p : params) records.u16(p);
    };
    const std::string text = label.substr(0, 60);
    constexpr int kWide = 1500, kHigh = 500, kMargin = 60;
    // Letters are about half as wide as high.
    const int height = std::clamp(
        (kWide - 2 * kMargin) * 2 / std::max<int>(1, static_cast<int>(text.size())), 40, 200);
    record(0x020B, {0, 0});           // SetWindowOrg
    record(0x020C, {kHigh, kWide});   // SetWindowExt
    record(0x041B, {kHigh - 1, kWide - 1, 0, 0});  // Rectangle
    std::vector<std::uint16_t> font = {static_cast<std::uint16_t>(-height), 0, 0, 0, 400,
                                       0, 0, 0, 0};  // LOGFONT: height .. charset, 4 bytes more
    const std::string face = "Arial";
    for (std::size_t i = 0; i <= face.size(); i += 2)
        font.push_back(static_cast<std::uint16_t>(
            (i < face.size() ? static_cast<unsigned char>(face[i]) : 0) |
            (i + 1 < face.size() ? static_cast<unsigned char>(face[i + 1]) << 8 : 0)));
    record(0x02FB, font);  // CreateFontIndirect
    record(0x012D, {0});   // SelectObject
    std::vector<std::uint16_t> out = {static_cast<std::uint16_t>(text.size())};
    for (std::size_t i = 0; i < text.size(); i += 2)
        out.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(text[i]) |
                                                 (i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) << 8 : 0)));
    out.push_back(static_cast<std::uint16_t>((kHigh - height) / 2));  // y
    out.push_back(kMargin);                                            // x
    record(0x0521, out);  // TextOut(count, text, y, x)
    record(0x0000, {});
    ByteWriter w;
    w.u16(1);
    w.u16(9);
    w.u16(0x0300);
    w.u32(static_cast<std::uint32_t>((18 + records.size()) / 2));
    w.u16(1);  // one object: the font
    w.u32(static_cast<std::uint32_t>(largest));
    w.u16(0);
    w.put(records.bytes());
    return w.release();
}

}  // namespace

FloatObj* Ole_InsertPictureControl(const std::shared_ptr<OleObj>& record,
                                   const OlePlacement* placement) {
    if (!Doc_RequireCurrent() || !record) return nullptr;
    ObjDlgData r;
    Pic_RecordDefaults(&r);
    r.picture.caption = 0;
    if (placement) {
        r.anchor = placement->anchor;
        r.hAlign = r.vAlign = 0;
        r.xOffset = placement->xOffset;
        r.yOffset = placement->yOffset;
    }
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(kCtrlImage)) return nullptr;
    FloatObj* obj = Ctrl_Obj(Para_Text(para) + at);
    if (!obj) return nullptr;
    Pic_Head(obj);
    obj->pic.source = kPicOle;
    Ole_AttachRecord(obj, record);
    ObjDlgData placed = r;
    Obj_SetFieldText(placed.picture.path, record->storageName);
    placed.picture.source = kPicOle;
    if (record->extentCx == 0 || record->extentCy == 0) {
        placed.innerWidth = placed.innerHeight = kOleDefaultFrame;
    } else {
        Ole_HimetricToUnits(record->extentCx, record->extentCy, &placed.innerWidth, &placed.innerHeight);
    }
    Ctrl_ObjDefaultSize(r, &placed.innerWidth, &placed.innerHeight,
                        r.outer[0] + r.outer[1] + r.inner[0] + r.inner[1],
                        r.outer[2] + r.outer[3] + r.inner[2] + r.inner[3], r.anchor, r.xOffset,
                        r.yOffset);
    Ctrl_ObjStore(obj, placed, kObjPicture);
    obj->pic.source = kPicOle;
    obj->page = -1;
    Ctrl_ObjUpdateOuterSize(obj);
    Ctrl_RescanAll();
    Caret_DoSetPos(para, at + Ctrl_UnitLength(kCtrlImage));
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return obj;
}

std::shared_ptr<OleObj> Ole_PackageFile(const std::string& path) {
    std::string data;
    if (const int err = File_ReadAll(path, data)) {
        L20_SetErrorStr(Err_FromErrno(err), path);
        return nullptr;
    }
    const std::string label = ansiLabel(leafOf(path));
    const std::string source = ansiLabel(path);
    // The packager's native data: the label, the source path, the path the
    // file is unpacked to, and the file itself.
    ByteWriter native;
    native.u16(2);
    native.text(label);
    native.text(source);
    native.u16(0);
    native.u16(3);
    native.lengthPrefixedText(source);
    native.u32(static_cast<std::uint32_t>(data.size()));
    native.put(data.data(), data.size());
    ByteWriter stream;
    stream.u32(static_cast<std::uint32_t>(native.size()));
    stream.put(native.bytes());

    std::shared_ptr<OleObj> record = Ole_NewObjectRecord(nullptr);
    record->storage.classId = kPackageClassId;
    record->storage.put("\x01" "CompObj", false).data =
        Ole_CompObjStream(kPackageClassId, "Package");
    record->storage.put("\x01" "Ole10Native", false).data = stream.release();
    OlePresentation pres;
    pres.format = kCfMetafilePict;
    pres.width = kPackageExtentW;
    pres.height = kPackageExtentH;
    pres.data = labelPicture(label);
    record->storage.put("\x02" "OlePres000", false).data = Ole_WritePresentation(pres);
    record->extentCx = kPackageExtentW;
    record->extentCy = kPackageExtentH;
    return record;
}

FloatObj* Ole_InsertObjectFromFile(const std::string& path) {
    OleErrorContext context(kContextInsert);
    const std::shared_ptr<OleObj> record = Ole_PackageFile(path);
    return record ? Ole_InsertPictureControl(record) : nullptr;
}

FloatObj* Ole_InsertObjectDialog() {
    // Of the system's object dialog only its "from a file" can work here
    // (no server creates a new object): the program's own file chooser
    // stands in for it.
    std::string path;
    const int answer = g_pictureDialogs->insertObjectFile(&path);
    if (answer < 0) {
        L20_SetErrorStr(kErrMessageText,
                        L20_LoadResString(L20_CurrentResModule(), kTextNoObjectDialogs));
        return nullptr;
    }
    if (answer != 1 || path.empty()) return nullptr;
    return Ole_InsertObjectFromFile(path);
}

const KnownServer& Ole_KnownServer(int index) {
    return kServers[std::clamp(index, 0, kKnownServers - 1)];
}

int Ole_ServerAvailable(int index) {
    // No program registers object classes on this system; the maker's own
    // server is listed without a lookup.
    return index == 0 ? 1 : 0;
}

int Ole_InsertServerObject(int index) {
    const KnownServer& server = Ole_KnownServer(index);
    Ole_Init();
    const std::string name = L20_LoadResString(L20_CurrentResModule(), server.nameText);
    OleErrorContext context(kContextServer, name);
    // The class lookup by ProgID is where a missing server shows: nothing
    // is inserted, so no control needs removing.
    Ole_ReportFailure(kTextProgramNotFound);
    return 0;
}

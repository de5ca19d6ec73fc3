/*
 * Runs the presentation setup dialog and the commands that open it and start the show. actSetup
 * works in phases: it fills the parameter from the document, lets Slide_RunSetup edit it, then
 * applies it. While the dialog is open, g_setup links its procedures to one Setup, and the preview
 * draws Slide_WorkingRecord, which must be updated before a repaint is asked for. The user's own
 * background is held apart from the document's, each with its own picture file, and files that
 * fall out of use are deleted only on confirmation.
 */
#include "print/slides/slide_setup.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/object_sheet.h"
#include "layout/text/paint_colors.h"
#include "layout/text/view_state.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "objects/drawing/picture_temp.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/window.h"
#include "print/page_images.h"
#include "print/slides/slide_show.h"

namespace {

constexpr int kTemplate = RES_DIALOG(657);
constexpr int kFirstName = RES_TEXT(9270);  // 9270..9290, the built-in backgrounds
constexpr int kOwnName = RES_TEXT(9299);
constexpr int kPicture = RES_BITMAP(158);
constexpr const char* kExtendKey = "PresentSetup";
constexpr const char* kHelpKey = "presentation_setup_help";
constexpr const char* kPreviewClass = "PresentPreview";
constexpr int kActShow = 195;
constexpr int kActSetup = 196;

// These numbers must match the controls in the dialog template.
enum : int {
    kBackgroundList = 1002,
    kPenColour = 1006,
    kPenWidth = 1007,
    kPreviewFrame = 1008,
    kPictureStatic = 1009,
    kOwnButton = 10001,
    kLightText = 10002,
    kShowButton = 10003,
};
// With 21 built-in rows at 0 to 20 this is 21, which holds only because fillLists adds the own
// entry after all of them.
constexpr int kOwnIndex = kBuiltInBackgrounds;  // the list's last entry
// In the pen's unit of 1/1800 inch this is 1420 / 1800 * 25.4, about 20 mm.
constexpr int kPenWidthMax = 1420;

PresentationRec initialOwn() {
    PresentationRec rec = Slide_DefaultRecord();
    rec.backgroundPreset = kOwnBackground;
    return rec;
}

// What one run of the dialog works on.
struct Setup {
    // The caller's parameter is read when the dialog opens and written only by confirm, so
    // cancelling leaves it as it was.
    PresentationParam* param = nullptr;
    PresentationRec rec;  // the record as the dialog opened
    std::string docPath;  // the document's, beside which linked pictures are found
    HWND preview = nullptr;
    // Made in the preview's WM_CREATE and destroyed in its WM_DESTROY; null outside that span.
    HDC previewDc = nullptr;
    // Temporary pictures the user's own background stopped using; they go
    // once the dialog is confirmed.
    std::vector<std::string> unused;
};
// Set only while Slide_RunSetup is running. It points at a local of that function, and a value
// other than null also stops a second dialog from opening.
Setup* g_setup = nullptr;

bool sameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The unsigned char parameters matter too: tolower is undefined for negative values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// A record whose embedded picture gets a temporary file of its own (a
// copy of the file its name gives); without one it loses the picture.
void ownPictureCopy(PresentationRec* rec, const std::string& from) {
    std::string made;
    ErrorScope quiet;
    // The source is passed both as the path and as the name; on success the record names the new
    // file and no longer the source.
    if (!from.empty() && Pic_CopyToTempFile(&made, TempExt::kFromContents, from, from)) {
        Slide_SetPictureName(rec, made);
        return;
    }
    rec->fill.tileKind &= ~kTilePicture;
    rec->fill.fill.type = kFillLinked;
    Slide_SetPictureName(rec, {});
}

// --- The preview window ----------------------------------------------------------------------

LRESULT previewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_CREATE:
            // A result of -1 makes Windows give up creating the window, so the dialog never runs
            // with a preview that has no drawing context.
            if (!g_setup) return -1;
            g_setup->previewDc = Slide_CreateContext(hwnd);
            return g_setup->previewDc ? 0 : -1;
        case WM_DESTROY:
            if (g_setup && g_setup->previewDc) {
                L20_DcDestroy(g_setup->previewDc);
                g_setup->previewDc = nullptr;
            }
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased; WM_PAINT fills the whole area itself, which avoids
            // a flash between the two.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // This pair only marks the area as painted, without which Windows would keep sending
            // WM_PAINT. The drawing itself goes to the preview's own context.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            if (g_setup && L20_DcIsValid(g_setup->previewDc)) {
                const OutputGridOff gridOff;
                HDC dc = g_setup->previewDc;
                L20_DcBegin(dc);
                RECT client{};
                GetClientRect(hwnd, &client);
                // The scale is set before the client size is converted to logical units, so that
                // the black fill covers the whole window.
                L20_DcSetScale(dc, 1, 1, 1, 1);
                L20_DcFillRect(dc,
                               {0, 0, L20_DcPixToLogW(dc, client.right),
                                L20_DcPixToLogH(dc, client.bottom)},
                               0x000000);
                Slide_DrawBackground(dc, hwnd, Slide_WorkingRecord(), g_setup->docPath);
                L20_DcEnd(dc);
            }
            return 0;
        }
        case WM_PALETTECHANGED:
            if (g_setup && L20_DcIsValid(g_setup->previewDc)) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

HWND makePreview(HWND d) {
    WNDCLASS existing;
    // The class outlives the dialog, so a later run finds it already there; registering the same
    // name twice would fail.
    if (!GetClassInfo(nullptr, kPreviewClass, &existing)) {
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = previewProc;
        wc.background = 0x000000;
        wc.lpszClassName = kPreviewClass;
        if (!RegisterClass(&wc)) return nullptr;
    }
    return dlg::windowOverFrame(d, kPreviewFrame, kPreviewClass);
}

void repaintPreview() {
    if (g_setup && g_setup->preview) InvalidateRect(g_setup->preview, nullptr, FALSE);
}

// --- The controls ---------------------------------------------------------------------------------

int chosenRow(HWND d) {
    return dlg::selection(d, kBackgroundList);
}

bool isBuiltIn(int row) {
    return row >= 0 && row < kBuiltInBackgrounds;
}

// The record of a list row: the user's own background, or the row's
// gradient with the given pen values.
PresentationRec recordOfRow(int row, std::int32_t width, std::int32_t colour,
                            std::int32_t light) {
    // Each row outside 0 to 20 means the own background, including the last entry, 21, and a
    // negative row. The pen values passed in are then ignored, as that record carries its own.
    if (!isBuiltIn(row)) {
        PresentationRec own = Slide_OwnBackground();
        own.backgroundPreset = kOwnBackground;
        return own;
    }
    return Slide_RecordFromRow(row, width, colour, light);
}

void fillLists(HWND d) {
    const ResModule* module = L20_CurrentResModule();
    // The rows are added in table order, so that a list index can be used directly as a preset
    // number; the name strings must be numbered consecutively for the same reason.
    for (int i = 0; i < kBuiltInBackgrounds; ++i)
        dlg::addItem(d, kBackgroundList, L20_LoadResString(module, kFirstName + i));
    dlg::addItem(d, kBackgroundList, L20_LoadResString(module, kOwnName));
    // The position in this list is the colour index stored in penColour, so all eight are added in
    // order.
    for (std::int32_t c = 0; c < 8; ++c) {
        const std::string name = Paint_ColorName(c);
        ListItemRecord item;
        item.kind = ListItemRecord::Color;
        item.color = Paint_ColorToRGB(c);
        // The item only points at the text; name lives until the message has been handled, since
        // SendDlgItemMessage waits for it.
        item.text = name.c_str();
        SendDlgItemMessage(d, kPenColour, kListSetItem, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(&item));
    }
}

void init(HWND d) {
    Setup& s = *g_setup;
    s.rec = Slide_FromBytes(s.param->record);
    fillLists(d);
    if (s.rec.backgroundPreset == kOwnBackground) {
        dlg::select(d, kBackgroundList, kOwnIndex);
        // The user's own background keeps a picture file of its own, so
        // that neither it nor the document loses its picture to the other.
        PresentationRec own = s.rec;
        if (Slide_HasEmbeddedPicture(own)) {
            const PresentationRec old = Slide_OwnBackground();
            // The previous own picture is only noted here, as the own background is about to name
            // another file.
            if (Slide_HasEmbeddedPicture(old)) s.unused.push_back(Slide_PictureName(old));
            ownPictureCopy(&own, Pic_TempPath(Slide_PictureName(own)));
        }
        Slide_OwnBackground() = own;
        Slide_WorkingRecord() = own;
    } else {
        // A preset out of range is brought to the nearest row: 40 opens as row 20.
        const int row = std::clamp(s.rec.backgroundPreset, 0, kBuiltInBackgrounds - 1);
        dlg::select(d, kBackgroundList, row);
        Slide_WorkingRecord() =
            Slide_RecordFromRow(row, s.rec.penWidth, s.rec.penColour, s.rec.lightText);
    }
    dlg::select(d, kPenColour, std::clamp(s.rec.penColour, 0, 7));
    SendDlgItemMessage(d, kPenWidth, kSpinSetDisplayMode, 0, 71);
    // The value is clamped to the same limits as the range, so a width from a document cannot lie
    // outside what the control accepts.
    SendDlgItemMessage(d, kPenWidth, kSpinSetRange, kUnitMm, MAKELPARAM(0, kPenWidthMax));
    dlg::setSpin(d, kPenWidth, std::clamp(s.rec.penWidth, 0, kPenWidthMax));
    dlg::check(d, kLightText, s.rec.lightText != 0);
    if (const BitmapRes* picture = Res_FindBitmap(L20_CurrentResModule(), kPicture))
        SendDlgItemMessage(d, kPictureStatic, STM_SETIMAGE, picture->png.size(),
                           reinterpret_cast<LPARAM>(picture->png.data()));
    SetFocus(GetDlgItem(d, kBackgroundList));
}

void onSelectionChange(HWND d) {
    const Setup& s = *g_setup;
    const int row = chosenRow(d);
    // Choosing a row replaces the light text tick with that row's proposal, even if the user had
    // changed it. The pen values here are those from the opening of the dialog; confirm reads the
    // controls, so changes made there are not lost.
    Slide_WorkingRecord() =
        recordOfRow(row, s.rec.penWidth, s.rec.penColour,
                    isBuiltIn(row) ? g_builtInBackgrounds[static_cast<std::size_t>(row)].lightText
                                   : Slide_OwnBackground().lightText);
    dlg::check(d, kLightText, Slide_WorkingRecord().lightText != 0);
    repaintPreview();
}

void confirm(HWND d, int answer) {
    Setup& s = *g_setup;
    const std::int32_t width = std::clamp(dlg::spinValue(d, kPenWidth), 0, kPenWidthMax);
    // With no colour selected, a negative index becomes colour 0.
    const std::int32_t colour = std::clamp(dlg::selection(d, kPenColour), 0, 7);
    const std::int32_t light = dlg::checked(d, kLightText) ? 1 : 0;
    const int row = chosenRow(d);
    PresentationRec chosen;
    if (!isBuiltIn(row)) {
        // Held by reference, so the pen and text values are also remembered for the next time the
        // own background is chosen.
        PresentationRec& own = Slide_OwnBackground();
        own.penWidth = width;
        own.penColour = colour;
        own.lightText = light;
        own.backgroundPreset = kOwnBackground;
        chosen = own;
    } else {
        // Built from the row again instead of taken from the working record, which does not hold
        // the present state of the pen controls.
        chosen = Slide_RecordFromRow(row, width, colour, light);
    }
    Slide_ToBytes(chosen, s.param->record);
    // The files go after the parameter has its new record.
    for (const std::string& name : s.unused) Pic_DeleteTempFile(name);
    s.unused.clear();
    L20_EndDialog(d, answer);
}

// Own background: the fill page of the object property sheet on a copy of
// the chosen background's fill.
void editOwnBackground(HWND d) {
    Setup& s = *g_setup;
    const int row = chosenRow(d);
    // Starting from the chosen row lets the user turn a built-in gradient into an own background;
    // the table itself is not changed.
    PresentationRec scratch =
        recordOfRow(row, s.rec.penWidth, s.rec.penColour,
                    isBuiltIn(row) ? g_builtInBackgrounds[static_cast<std::size_t>(row)].lightText
                                   : Slide_OwnBackground().lightText);
    // Taken before the sheet runs, as its result overwrites the fill and with it the name.
    const std::string remembered =
        Slide_HasEmbeddedPicture(scratch) ? Slide_PictureName(scratch) : std::string();
    ObjPropRecord sheet;
    sheet.kind = kPropBackground;
    sheet.draw.attrs = scratch.fill;
    sheet.draw.state.fill(kAttrShared);
    const ObjPropContext context;
    // Until this point only local copies were changed, so leaving the sheet without confirming has
    // no effect on the list, the records or the preview.
    if (DlgObjProp_Run(&sheet, &context) != 1) return;
    dlg::select(d, kBackgroundList, kOwnIndex);
    scratch.fill = sheet.draw.attrs;
    scratch.backgroundPreset = kOwnBackground;
    const bool embeds = Slide_HasEmbeddedPicture(scratch);
    // An unchanged name means the sheet kept the temporary copy already in use: A.PNG coming back
    // as a.png makes no new copy and deletes nothing. Another name is copied, and a change to a
    // gradient leaves embeds false; in both cases the remembered file is put on the list below.
    const std::string name = embeds ? Slide_PictureName(scratch) : std::string();
    // A picture newly chosen to be kept gets its copy in the temporary
    // folder; the sheet names the file it was chosen from.
    if (embeds && !sameName(name, remembered)) ownPictureCopy(&scratch, name);
    // Both records are set, as one is what confirm uses and the other what the preview draws.
    Slide_OwnBackground() = scratch;
    Slide_WorkingRecord() = scratch;
    repaintPreview();
    SetFocus(GetDlgItem(d, IDOK));
    // The copy the background no longer uses goes when the dialog is
    // confirmed: until then the document may still show it.
    if (!remembered.empty() && (!embeds || !sameName(Slide_PictureName(scratch), remembered)))
        s.unused.push_back(remembered);
}

LRESULT setupProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            // This comes before makePreview, since the preview's WM_CREATE stores its context
            // through g_setup.
            g_setup = reinterpret_cast<Setup*>(l);
            g_setup->preview = makePreview(d);
            if (!g_setup->preview) {
                L20_EndDialog(d, kSetupCancel);
                return 0;
            }
            init(d);
            // Returning 0 from WM_INITDIALOG leaves the focus on the list, where init put it.
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(w);
            const int code = HIWORD(w);
            switch (id) {
                case IDOK:
                    confirm(d, kSetupOk);
                    return 1;
                case kShowButton:
                    // Confirms just as OK does; only the answer differs, and actSetup starts the
                    // show on seeing it.
                    confirm(d, kSetupShow);
                    return 1;
                case kOwnButton:
                    editOwnBackground(d);
                    return 1;
                case kBackgroundList:
                    if (code == LBN_SELCHANGE || code == 6) onSelectionChange(d);
                    if (code == LBN_DBLCLK) confirm(d, kSetupOk);
                    return 1;
                default:
                    return Dlg_EndOrHelp(d, id, kHelpKey, kSetupCancel);
            }
        }
        default:
            return 0;
    }
}

// --- The actions ------------------------------------------------------------------------------------

// The document takes the record; a picture kept with it gets a file of
// the document's own, and the one it had before goes.
void applyToDocument(Document& doc, const PresentationParam& param) {
    PresentationRec next = Slide_FromBytes(param.record);
    const PresentationRec old = Slide_Get(doc);
    const std::string oldName = Slide_HasEmbeddedPicture(old) ? Slide_PictureName(old) : "";
    // The same name means the record already refers to the document's own file, so it needs no
    // copy. Otherwise the file belongs to the own background and must be copied, or a later change
    // there would take the document's picture with it.
    if (Slide_HasEmbeddedPicture(next) && Slide_PictureName(next) != oldName)
        ownPictureCopy(&next, Pic_TempPath(Slide_PictureName(next)));
    // Deleted only after the copy was attempted, and kept when the new record still names it.
    if (!oldName.empty() && (!Slide_HasEmbeddedPicture(next) || Slide_PictureName(next) != oldName))
        Pic_DeleteTempFile(oldName);
    Slide_Set(doc, next);
    doc.extra.presentationWord = param.extra;
    Edit_SetModifiedState(0);
}

void actSetup() {
    auto* param = static_cast<PresentationParam*>(Cmd_GetParam());
    const int flags = Cmd_GetFlags();
    Document* const doc = g_curDoc;
    if (!param || !doc) {
        Cmd_SetResult(0);
        return;
    }
    // Without this phase the parameter is used as the caller filled it.
    if (flags & kPhaseDefaults) {
        param->record = doc->extra.presentation;
        param->extra = static_cast<std::uint8_t>(doc->extra.presentationWord);
    }
    // Stays at OK when no dialog is asked for, so a call with only the perform phase applies the
    // parameter directly.
    int answer = kSetupOk;
    if (flags & kPhaseDialog) {
        answer = Slide_RunSetup(param, doc->info.path);
        if (answer <= 0) {
            Cmd_SetResult(0);
            return;
        }
    }
    if (flags & kPhasePerform) applyToDocument(*doc, *param);
    Cmd_SetResult(1);
    // Comes after the document has taken its record, so the show starts with the settings just
    // chosen.
    if (answer == kSetupShow) Cmd_Execute(kActShow, kPhasePerform, nullptr, 0);
}

void actShow() {
    Cmd_SetResult(Slide_StartCmd());
}

}  // namespace

PresentationRec& Slide_OwnBackground() {
    // Made at the first call and kept until the program ends, so the own background outlives each
    // dialog. Callers get a reference, and assigning to it replaces the remembered record.
    static PresentationRec own = initialOwn();
    return own;
}

PresentationRec& Slide_WorkingRecord() {
    static PresentationRec working = Slide_DefaultRecord();
    return working;
}

int Slide_RunSetup(PresentationParam* param, const std::string& docPath) {
    // A call while the dialog is already open is answered as cancelled, which keeps g_setup with
    // the first one.
    if (!param || g_setup) return kSetupCancel;
    Setup setup;
    setup.param = param;
    setup.docPath = docPath;
    g_setup = &setup;
    const int answer =
        Dlg_RunExpandable(kTemplate, kExtendKey, 1, nullptr, setupProc, &setup);
    g_setup = nullptr;
    // A negative answer, where the dialog gave no valid choice, is reported as a cancel.
    return answer < 0 ? kSetupCancel : answer;
}

void Slide_InstallActions() {
    Cmd_InstallHandler(kActShow, &actShow);
    // Only the setup command is registered with a parameter size; the show command is started with
    // a null parameter.
    Cmd_InstallHandler(kActSetup, &actSetup, sizeof(PresentationParam));
}

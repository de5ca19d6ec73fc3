/*
 * Opens web addresses as documents or in the desktop's browser, and shows the current document
 * there as a page. Inet_InstallActions ties the command handlers to their actions, and the open
 * command runs through defaults, dialog and perform phases on one UrlRequest. Inet_OpenUrl does
 * the main work: it downloads the page into the temporary folder, fetches its pictures, converts
 * it, opens the result in a new window and deletes the temporary files. It then writes the page's
 * address into the document's summary, from where later relative addresses are resolved. The last
 * request confirmed in the dialog is kept for the session.
 */
#include "interop/web_pages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/dialog_history.h"
#include "dialogs/hypertext_dialog.h"
#include "files/actions/file_params.h"
#include "files/html/converters.h"
#include "files/html/html_import.h"
#include "interop/bookmarks.h"
#include "interop/internet_commands.h"
#include "interop/save_copy.h"
#include "interop/web_download.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/marks/hyperlinks.h"
#include "model/shape_format.h"
#include "model/walker.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_actions.h"
#include "objects/object_record.h"
#include "objects/tables/hypertext_box.h"
#include "platform/charcode/convert.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/picture/picture.h"
#include "platform/program_start.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/desktop_address.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/message_box.h"

namespace {

constexpr int kOpenUrlTemplate = RES_DIALOG(670);
constexpr int kAddressBox = 1001;
constexpr int kBookmarkButton = 1002;
constexpr int kShowInBrowser = 1003;
constexpr int kOpenAsDocument = 1004;
constexpr int kLoadPictures = 1006;
constexpr int kAbsoluteLinks = 1007;
constexpr int kHistoryCount = 10;
constexpr const char* kHistorySection = "URLHistory";
constexpr const char* kHistoryPrefix = "URL";
constexpr const char* kStartPageDefault = "https://www.w3.org/";
// Counts the 9 bytes of the key as well, which leaves 158 for the address.
constexpr std::size_t kBaseUrlBytes = 167;
constexpr const char* kBaseKey = "$BASEURL=";
// The comment covers three summary slots in a row, which the code below reads and writes as one
// array starting at the first.
constexpr int kSummaryAreaFirst = 6;  // the comment
constexpr int kSummaryAreaSlots = 3;

UrlRequest g_kept{};
bool g_keptSet = false;
int g_viewCounter = 0;

// Fills the kept request on first use, so the ini file is not read before something needs it.
// Later changes come from a dialog closed with OK.
UrlRequest& kept() {
    if (!g_keptSet) {
        g_keptSet = true;
        const std::string start = L20_GetIniString("Internet", "StartPage", kStartPageDefault, kDlgConfigFile);
        Params_SetText(g_kept.url, start);
        g_kept.loadPictures = 1;
        g_kept.absoluteLinks = 0;
        g_kept.mode = kUrlAsDocument;
    }
    return g_kept;
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The summary's comment, where the base address is kept.
HChar* summaryArea(DocInfo& info) {
    return info.summary[kSummaryAreaFirst];
}

const HChar* summaryArea(const DocInfo& info) {
    return info.summary[kSummaryAreaFirst];
}
// The size of the whole comment in units. summaryArea points at the first slot, and counting up to
// this limit runs on into the next two.
constexpr std::size_t kSummaryAreaUnits = static_cast<std::size_t>(kSummaryAreaSlots) * kSummaryUnits;

HString areaText(const DocInfo& info) {
    HString out;
    const HChar* from = summaryArea(info);
    // Stops at the first zero unit or at the end of the area, so a comment that fills it
    // completely needs no terminator.
    for (std::size_t i = 0; i < kSummaryAreaUnits && from[i] != 0; ++i) out += from[i];
    return out;
}

void removeFiles(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        // The error code form does not throw, so the list may name files that were not created.
        std::error_code ec;
        std::filesystem::remove(f, ec);
    }
}

bool isPictureFile(const std::string& path) {
    // A file that is no picture is an answer here, not an error for the user.
    ErrorScope quiet;
    std::string format;
    return L20_PicFormatName(path, &format) != 0;
}

// A picture's local name: "DNPIC<n>" with the reference's extension
// (".GIF" without one), the first number whose file does not exist.
std::string pictureName(const std::string& folder, const std::string& reference) {
    // The query goes first, so "img/a.png?v=2" gives ".png" and not ".png?v=2".
    const std::string plain = reference.substr(0, reference.find_first_of("?#"));
    std::string ext = std::filesystem::path(plain).extension().string();
    // The limit of 5 includes the dot, so ".jpeg" still passes.
    if (ext.empty() || ext.size() > 5 || ext.find_first_of("/\\") != std::string::npos) ext = ".GIF";
    for (int n = 1; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "DNPIC%03d", n);
        const std::string path = folder + name + ext;
        // The number is taken only once the file exists, so each name has to be downloaded to
        // before the next is asked for. With 999 names in use the answer is empty.
        if (!std::filesystem::exists(path)) return path;
    }
    return {};
}

// Fetches the page's pictures; answers false when the user cancelled.
bool fetchPictures(const std::string& pageUrl, const std::vector<std::string>& refs, HtmlPictureMap* fetched,
                   std::vector<std::string>* files) {
    const std::string folder = L20_GetDir(kDirTemp);
    // Without a temporary folder the page is opened without pictures, which is not a cancel.
    if (folder.empty()) return true;
    bool problem = false;
    for (const std::string& ref : refs) {
        const std::string address = Inet_IsRelative(ref) ? Inet_CombineUrl(pageUrl, ref) : ref;
        if (address.empty()) {
            problem = true;
            continue;
        }
        const std::string local = pictureName(folder, ref);
        if (local.empty()) {
            problem = true;
            continue;
        }
        if (!Inet_Download(address, local)) {
            // Inet_Download answers 0 for a cancel and for a failure alike. The dialog's flag,
            // still set, tells them apart: a cancel ends the whole open, a failure just costs this
            // picture.
            if (Inet_PumpProgress()) return false;
            // One missing picture does not stop the page. Its own error is dropped in favour of
            // the single message set after the loop.
            L20_SetError(0);
            problem = true;
            continue;
        }
        // Listed before the check, so a file that turns out to be no picture is deleted with the
        // others.
        files->push_back(local);
        // The key is the reference as the page writes it, not the combined address, so the import
        // can match it against the page's text.
        if (isPictureFile(local)) (*fetched)[ref] = local;
        else problem = true;
    }
    if (problem) Inet_SetMessage(kInetMsgPicturesMissing);
    return true;
}

void openUrlHandler() {
    auto* p = static_cast<UrlRequest*>(Cmd_GetParam());
    if (!p) return;
    // A relative address is the current document's page's.
    const DocInfo* const from = g_curDoc ? &g_curDoc->info : nullptr;
    // The phases are bits and are tested one after the other, so one call may ask for the dialog
    // and the work together.
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *p = kept();
    if (flags & kPhaseDialog) {
        *p = kept();
        if (Inet_RunOpenUrlDialog(p) != 1) {
            Cmd_SetResult(0);
            return;
        }
        const std::string url = Inet_NormalizeUrl(Params_Text(p->url));
        Params_SetText(p->url, url);
        // Reached only after OK. A cancelled dialog leaves the kept request alone and returns
        // before the perform phase.
        kept() = *p;
        Cmd_SetResult(1);
    }
    if (!(flags & kPhasePerform)) return;
    switch (p->mode) {
        case kUrlAsDocument:
            Cmd_SetResult(Inet_OpenUrl(from, *p));
            return;
        // This mode resolves a relative address against the current document's page, while the
        // default branch adds a scheme to it.
        case kUrlInBrowserResolved:
            Cmd_SetResult(Inet_OpenInBrowser(Inet_LinkAddress(from, Params_Text(p->url))));
            return;
        default:
            Cmd_SetResult(Inet_OpenInBrowser(Inet_NormalizeUrl(Params_Text(p->url))));
            return;
    }
}

void openUrlParamHandler() {
    const int flags = Cmd_GetFlags();
    // The parameter is the address of a string pointer, not the string itself, so both levels are
    // checked for null.
    auto* address = static_cast<const char* const*>(Cmd_GetParam());
    if (!(flags & kPhasePerform) || !address || !*address) return;
    UrlRequest r{};
    // Takes the picture and link options from the kept request. Address and mode are then set for
    // this call alone, and the kept request does not change.
    Cmd_Execute(kActInternetOpen, kPhaseDefaults, &r, 0);
    Params_SetText(r.url, *address);
    r.mode = kUrlAsDocument;
    Cmd_Execute(kActInternetOpen, kPhasePerform, &r, 0);
    // The nested command's result becomes this one's.
    Cmd_SetResult(Cmd_GetLastResult());
}

void viewInBrowserHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    Document* const doc = g_curDoc;
    // The document is dereferenced only after Doc_RequireCurrent has agreed.
    Cmd_SetResult(Doc_RequireCurrent() ? Inet_ViewAsHtml(*doc) : 0);
}

void browserRunHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    // The desktop's browser, on the start page.
    Cmd_SetResult(Inet_OpenInBrowser(Params_Text(kept().url)));
}

void sizeStepHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    // Both size actions share this handler and differ only in the id.
    CharShape_SizeStep(Cmd_GetId() == kActCharSizeStepUp ? SizeStep::kGrow : SizeStep::kShrink, SizePreset::kNo);
    Cmd_SetResult(1);
}

// Actions 540 and 541: a picture file (a bullet or a dividing line of the
// internet bar's pickers) put in at the caret, without the picture dialog.
constexpr int kActBreakPara = 46;
constexpr int kActParaShapeByIndex = 527;
// The paragraph shape a dividing line's paragraph takes.
constexpr std::int32_t kLineParaShape = 3;
// The size of the path buffer both picture actions take as their parameter. The defaults phase
// clears that many bytes, so callers must provide them.
constexpr std::size_t kPicturePathBytes = 264;

// The picture at the caret with a new picture's defaults, but bare and in
// the line: no caption, border or margins, anchored to its character. `charSize` makes it as wide and as high as
// the caret's characters. The caret ends after the picture. 1, or 0 with
// the picture action's error. `doc` is the current document, where the
// picture action puts it.
int insertBarePicture(const Document& doc, const std::string& path, bool charSize) {
    // The place is noted before the insertion, because the caret is set from it afterwards.
    Paragraph* const para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    ObjDlgData rec;
    if (!Cmd_Execute(kActInsertPicture, kPhaseDefaults, &rec, 0)) return 0;
    Obj_SetFieldText(rec.picture.path, path);
    // A character of the text: a new picture's defaults would float it
    // beside the paragraph.
    rec.anchor = kAnchorChar;
    rec.picture.caption = 0;
    rec.picture.options[0] = 0;  // no border
    rec.picture.naturalSize = 0;
    std::fill(std::begin(rec.inner), std::end(rec.inner), 0);
    std::fill(std::begin(rec.outer), std::end(rec.outer), 0);
    rec.innerWidth = rec.innerHeight = 0;
    if (charSize) {
        CharShapeDlgData shape;
        CharShape_GetCommon(&shape, 1);
        // The size of the caret's characters serves as width and height alike, which makes a
        // bullet square.
        rec.innerWidth = rec.innerHeight = shape.fields[kCdSize];
    }
    // Running the command is not enough: the picture action also has to answer 1.
    if (!Cmd_Execute(kActInsertPicture, kPhasePerform, &rec, 0) || Cmd_GetLastResult() != 1) return 0;
    // A picture takes several units of the text. Adding their number to the old index puts the
    // caret behind it and not inside.
    Caret_DoSetPos(para, at + Ctrl_UnitLength(kCtrlImage));
    return 1;
}

void insertPictureHandler() {
    auto* path = static_cast<char*>(Cmd_GetParam());
    const int flags = Cmd_GetFlags();
    if (!path) return;
    if (flags & kPhaseDefaults) std::memset(path, 0, kPicturePathBytes);
    if (!(flags & kPhasePerform) || path[0] == 0 || !g_curDoc) return;
    const Document& doc = *g_curDoc;
    // The path may fill its buffer without a closing zero, so its length is looked for within the
    // buffer only.
    const std::string file(path, strnlen(path, kPicturePathBytes));
    if (Cmd_GetId() == kActInsertPictureInline) {
        Cmd_SetResult(insertBarePicture(doc, file, true));
        return;
    }
    // A line stands in a paragraph of its own; the text is split for it
    // only when the picture is there to go in.
    if (Pic_FindLinkedFile(file).empty()) {
        // Leaves before the first paragraph break, so a missing file does not change the text.
        L20_SetErrorStr(kErrNoSuchFile, file);
        return;
    }
    // At index 0 the caret already begins a paragraph, and a break there would leave an empty one
    // in front of the line.
    if (doc.caret.index > 0) Cmd_Execute(kActBreakPara, kPhasePerform, nullptr, 0);
    if (!insertBarePicture(doc, file, false)) return;
    // Moves the text after the picture into the next paragraph, so the line stands alone.
    Cmd_Execute(kActBreakPara, kPhasePerform, nullptr, 0);
    // The line's paragraph is the one before the caret now.
    if (Paragraph* line = doc.caret.para ? doc.caret.para->prev : nullptr) {
        // The shape command works at the caret, so the caret visits the line's paragraph and then
        // returns to the start of the one after it.
        Paragraph* const para = doc.caret.para;
        Caret_DoSetPos(line, 0);
        std::int32_t shape = kLineParaShape;
        Cmd_Execute(kActParaShapeByIndex, kPhasePerform, &shape, 0);
        Caret_DoSetPos(para, 0);
    }
    Cmd_SetResult(1);
}

LRESULT openUrlProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // Set when the dialog opens and used by its later messages. That works because the dialog is
    // modal and one runs at a time.
    static UrlRequest* request = nullptr;
    switch (m) {
        case WM_INITDIALOG: {
            request = reinterpret_cast<UrlRequest*>(l);
            SendDlgItemMessage(d, kAddressBox, kComboLimitText, 255, 0);
            const bool asDocument = request->mode == kUrlAsDocument;
            dlg::check(d, asDocument ? kOpenAsDocument : kShowInBrowser, true);
            dlg::check(d, kLoadPictures, request->loadPictures != 0);
            dlg::check(d, kAbsoluteLinks, request->absoluteLinks != 0);
            // Pictures and absolute links matter only to a page converted into a document, so both
            // boxes are greyed for the browser. The same happens below when the choice changes.
            dlg::enable(d, kLoadPictures, asDocument);
            dlg::enable(d, kAbsoluteLinks, asDocument);
            const int items = Util_ComboLoadHistory(GetDlgItem(d, kAddressBox), kDlgConfigFile, kHistorySection,
                                                    kHistoryPrefix, kHistoryCount);
            // The first history entry wins over the address in the request, which appears only
            // while the history is empty.
            if (items > 0) SendDlgItemMessage(d, kAddressBox, kListSetSel, 0, 0);
            else SetDlgItemText(d, kAddressBox, request->url);
            return 1;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id == kBookmarkButton) {
                std::string address;
                // A chosen bookmark just fills the address box and moves the focus to OK, so the
                // user can still change or refuse it.
                if (Inet_RunBookmarkDialog(&address) == 1 && !address.empty()) {
                    SetDlgItemText(d, kAddressBox, address.c_str());
                    SetFocus(GetDlgItem(d, IDOK));
                }
                return 1;
            }
            if (id == kShowInBrowser || id == kOpenAsDocument) {
                const bool on = id == kOpenAsDocument;
                dlg::enable(d, kLoadPictures, on);
                dlg::enable(d, kAbsoluteLinks, on);
                return 1;
            }
            if (id == IDOK) {
                const std::string address = Dlg_ItemText(d, kAddressBox);
                // An empty box or one holding only blanks brings up a message, and the dialog
                // stays open with the request untouched.
                if (address.find_first_not_of(' ') == std::string::npos) {
                    const std::string text = resText(RES_TEXT(9542));
                    const std::string title = resText(RES_TEXT(9541));
                    const int buttons[] = {RES_TEXT(9543)};
                    const MessageBoxRequest box = Dlg_BoxRequest(buttons);
                    L20_MessageBox(d, text.c_str(), title.c_str(), MB_ICONINFORMATION, &box);
                    return 1;
                }
                // The request is written on OK alone, so a cancelled dialog leaves the caller's
                // values as they were.
                Params_SetText(request->url, address);
                request->loadPictures = dlg::checked(d, kLoadPictures) ? 1 : 0;
                request->absoluteLinks = dlg::checked(d, kAbsoluteLinks) ? 1 : 0;
                request->mode = dlg::checked(d, kShowInBrowser) ? kUrlInBrowserResolved : kUrlAsDocument;
                // The history takes the text as typed, before openUrlHandler normalises it.
                dlg::pushHistory(d, kAddressBox, Code_Utf8ToHStr(address), kHistoryCount);
                Util_ComboSaveHistory(GetDlgItem(d, kAddressBox), kDlgConfigFile, kHistorySection, kHistoryPrefix,
                                      kHistoryCount);
                L20_EndDialog(d, 1);
                return 1;
            }
            return Dlg_EndOrHelp(d, id, "internet_open_help", 2);
        }
        default:
            return 0;
    }
}

}  // namespace

int Inet_RunOpenUrlDialog(UrlRequest* request) {
    return Dlg_RunModal(kOpenUrlTemplate, nullptr, openUrlProc, request);
}

std::string Inet_GetBaseUrl(const DocInfo& info) {
    const std::string area = Code_HStrToUtf8(areaText(info));
    const std::size_t at = area.find(kBaseKey);
    if (at == std::string::npos) return {};
    const std::size_t from = at + std::strlen(kBaseKey);
    const std::size_t end = area.find_first_of(" \"", from);
    return area.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void Inet_SetBaseUrl(DocInfo& info, const std::string& url) {
    // The changes are made on a copy that is written back at the end, so the early returns below
    // leave the old entry in place.
    HString area = areaText(info);
    const HString key = Code_Utf8ToHStr(kBaseKey);
    if (const std::size_t at = area.find(key); at != HString::npos) {
        std::size_t end = area.find_first_of(u" \"", at + key.size());
        if (end == HString::npos) end = area.size();
        // The entry and the blank before it.
        const std::size_t from = at > 0 && area[at - 1] == ' ' ? at - 1 : at;
        area.erase(from, end - from);
    }
    // The entry holds at most 167 bytes.
    std::string entry = std::string(kBaseKey) + url;
    // A blank or a quote inside the address would end it early on reading, so such an address is
    // not stored.
    if (entry.size() > kBaseUrlBytes || url.find_first_of(" \"") != std::string::npos) return;
    HString units = Code_Utf8ToHStr(entry);
    if (!area.empty()) units = u" " + units;
    // Equality is refused too, which leaves at least one zero unit at the end.
    if (area.size() + units.size() >= kSummaryAreaUnits) return;
    area += units;
    HChar* to = summaryArea(info);
    // The whole area is cleared first, so a shorter text does not keep the tail of a longer one.
    std::fill(to, to + kSummaryAreaUnits, HChar{0});
    std::copy(area.begin(), area.end(), to);
    Edit_SetModified();
}

std::string Inet_LinkAddress(const DocInfo* info, const std::string& address) {
    // Without a document, or for an address that is already absolute, the text comes back
    // unchanged. The same holds when the document has no base address.
    if (!info || !Inet_IsRelative(address)) return address;
    const std::string base = Inet_GetBaseUrl(*info);
    return base.empty() ? address : Inet_CombineUrl(base, address);
}

int Inet_OpenInBrowser(const std::string& address) {
    int ok;
    if (address.rfind("file:///", 0) == 0) {
        // A page of ours in the temporary folder: the desktop opens the file.
        ok = L20_OpenWithDesktop(address.substr(7)) == 0;
    } else {
        // Ends with this branch, before the message is set below, so that message stays pending.
        ErrorScope quiet;
        ok = Desk_OpenAddress(address);
    }
    if (!ok) Inet_SetMessage(kInetMsgBrowserFailed);
    return ok ? 1 : 0;
}

int Inet_ViewAsHtml(Document& doc) {
    const std::string temp = L20_GetDir(kDirTemp);
    if (temp.empty()) return 0;
    std::string path;
    // The counter runs on through the session and existing files are skipped, so a page still open
    // in the browser is not overwritten by the next view.
    do {
        char name[32];
        std::snprintf(name, sizeof name, "view%04d.htm", ++g_viewCounter);
        path = temp + name;
    } while (std::filesystem::exists(path));
    // Registered before the save, so the file is on the list even when the save fails partway.
    TextFile_HtmlAddCreatedFile(path);
    if (!Interop_SaveCopy(doc, path, "HTM/KS")) return 0;
    // The path begins with a slash, which makes the three that Inet_OpenInBrowser looks for.
    return Inet_OpenInBrowser("file://" + path);
}

namespace {

// Every hyperlink box of the current document whose address is relative
// gets it combined with the page's; one that would not fit whole is left
// as it is (a cut address would lead elsewhere).
void makeLinksAbsolute(const std::string& pageUrl) {
    int changed = 0;
    int result = 0;
    Doc_WalkTextRange(
        [&](int code, HChar* unit, Paragraph*, std::int32_t) {
            // Controls other than boxes give null here and are passed over, but the walk still
            // descends into them, which reaches links in table cells.
            FloatObj* box = code == kCtrlBox ? Ctrl_Obj(unit) : nullptr;
            HyperTextRecord rec{};
            if (!box || !HyperText_Load(*box, &rec) || rec.kind != kLinkAddress)
                return kWalkContinue | kWalkDescend;
            const std::string address(rec.target, strnlen(rec.target, sizeof rec.target));
            if (address.empty() || !Inet_IsRelative(address)) return kWalkContinue | kWalkDescend;
            const std::string full = Inet_CombineUrl(pageUrl, address);
            // The size test keeps one byte free for the closing zero.
            if (full.empty() || full == address || full.size() >= sizeof rec.target)
                return kWalkContinue | kWalkDescend;
            std::memset(rec.target, 0, sizeof rec.target);
            std::memcpy(rec.target, full.data(), full.size());
            HyperText_Store(box, rec);
            ++changed;
            return kWalkContinue | kWalkDescend;
        },
        &result, nullptr);
    // A page without relative links does not count as modified through this step.
    if (changed) Edit_SetModified();
}

// A picture opened as a document: a new window holding the picture at its
// natural size, the document keeping its own copy. 1, or 0 when no window
// could be made or the picture did not go in.
int openPicture(const std::string& file) {
    // Comes before the insertion, which works on the current document. If the picture then fails
    // to go in, the new window stays.
    if (Doc_NewWindow(nullptr, 0) < 0) return 0;
    ObjDlgData rec;
    if (!Cmd_Execute(kActInsertPicture, kPhaseDefaults, &rec, 0)) return 0;
    Obj_SetFieldText(rec.picture.path, file);
    rec.picture.naturalSize = 1;
    // Embedded, because the caller deletes the file right after.
    rec.picture.source = kPicEmbedded;
    if (!Cmd_Execute(kActInsertPicture, kPhasePerform, &rec, 0) || Cmd_GetLastResult() != 1) return 0;
    return 1;
}

}  // namespace

int Inet_OpenUrl(const DocInfo* from, const UrlRequest& request) {
    std::string url = Params_Text(request.url);
    // A local file (a "file://" address) is not resolved against the page.
    if (from && Inet_IsRelative(url) && !std::filesystem::is_regular_file(url)) {
        const std::string base = Inet_GetBaseUrl(*from);
        if (!base.empty()) url = Inet_CombineUrl(base, url);
    }
    const std::string temp = L20_GetDir(kDirTemp);
    if (temp.empty()) return 0;
    std::string ext;
    Inet_CrackUrl(url, nullptr, nullptr, &ext);
    // Only the extension was wanted. An address that cannot be split leaves a message, which is
    // dropped here so that the download reports its own.
    L20_SetError(0);
    const bool pictureAddress = upper(ext) == ".JPG" || upper(ext) == ".GIF";
    // The names are fixed, so one open reuses the names of the last, and the files must be gone
    // before the function returns. A picture keeps its extension: ".gif" gives "$jwddown.gif".
    const std::string page = temp + (pictureAddress ? "$jwddown" + ext.substr(0, 4) : std::string("$jwddown.htm"));
    const std::string converted = temp + "$jwddown.jwd";
    InetProgress progress;
    Inet_CreateProgress(nullptr, progress);
    // A local file typed as an address (file:// taken off) is read as it is.
    bool got;
    if (Inet_IsRelative(url) && std::filesystem::is_regular_file(url)) {
        std::error_code ec;
        // Overwrites a file left under this name. With the error code the copy answers false and
        // does not throw.
        got = std::filesystem::copy_file(url, page, std::filesystem::copy_options::overwrite_existing, ec);
    } else {
        got = Inet_Download(url, page) != 0;
    }
    if (!got) {
        Inet_DestroyProgress();
        return 0;
    }
    // Also catches a picture served under an address that does not look like one. With .jpg or
    // .gif the extension decides alone, and bad bytes then fail in openPicture.
    if (pictureAddress || isPictureFile(page)) {
        Inet_DestroyProgress();
        // No window (too many open) or no picture put in: the error of the
        // window or of the picture action stays, and the open failed.
        const int opened = openPicture(page);
        // Removed whether or not the picture went in, since a document that took it holds its own
        // copy.
        removeFiles({page});
        return opened;
    }
    progress.line2 = resText(kInetMsgConverting);
    Inet_UpdateProgress(progress, kProgLine2);
    // Cancel is read only while messages are pumped during a download, so it is greyed here and
    // comes back for the pictures.
    Inet_EnableCancel(false);
    HtmlPictureMap fetched;
    std::vector<std::string> pictures;
    if (request.loadPictures) {
        std::string bytes;
        if (File_ReadAll(page, bytes) == 0) {
            const auto refs = Html_PictureReferences(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            Inet_EnableCancel(true);
            if (!fetchPictures(url, refs, &fetched, &pictures)) {
                Inet_DestroyProgress();
                removeFiles(pictures);
                removeFiles({page});
                // Set after the cleanup, so the cancel is the error the caller finds pending.
                Inet_SetMessage(kInetMsgCancelled);
                return 0;
            }
        }
    }
    int unrecognised = 0;
    // A picture problem stays pending behind the conversion's outcome.
    const std::uint32_t pictureProblem = L20_GetError();
    const std::string pictureMessage = L20_GetErrorStr();
    // Cleared so that a pending error after a failed import can only be the import's own. If there
    // is none, the general message takes its place.
    L20_SetError(0);
    if (!TextFile_HtmlImportText(page, converted, nullptr, &unrecognised, &fetched)) {
        Inet_DestroyProgress();
        if (!L20_GetError()) Inet_SetMessage(kInetMsgConvertFailed);
        removeFiles({page, converted});
        removeFiles(pictures);
        return 0;
    }
    Inet_DestroyProgress();
    FileOpenParams open{};
    Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
    Params_SetText(open.fileName, converted);
    Params_SetText(open.formatTag, "JML");
    // The converted file is deleted just below, so the document must not stay bound to it.
    open.options = kOpenUnbound | kOpenNewWindow;
    Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
    // Read before the cleanup and the later steps, which could run commands with results of their
    // own.
    const bool opened = Cmd_GetLastResult() == 1;
    removeFiles({page, converted});
    if (!opened) {
        removeFiles(pictures);
        return 0;
    }
    // The document holds its own copies of the pictures now.
    removeFiles(pictures);
    // Works on the current document, so it has to wait until the open has succeeded. It uses the
    // page's address directly and does not need the base stored below.
    if (request.absoluteLinks) makeLinksAbsolute(url);
    // The page is the document the open made current.
    if (Document* const made = g_curDoc) Inet_SetBaseUrl(made->info, url);
    // Put back last, so nothing above clears it. The open still answers 1, and the caller finds
    // the missing pictures as a pending error.
    if (pictureProblem) L20_SetErrorStr(pictureProblem, pictureMessage);
    return 1;
}

void Inet_InstallActions() {
    // The handlers that answer the defaults phase are registered with the size of the parameter
    // they fill. The others take none or a bare pointer.
    Cmd_InstallHandler(kActInternetOpen, &openUrlHandler, sizeof(UrlRequest));
    Cmd_InstallHandler(kActInternetOpenUrl, &openUrlParamHandler);
    Cmd_InstallHandler(kActViewInBrowser, &viewInBrowserHandler);
    Cmd_InstallHandler(kActBrowserRun, &browserRunHandler);
    Cmd_InstallHandler(kActCharSizeStepUp, &sizeStepHandler);
    Cmd_InstallHandler(kActCharSizeStepDown, &sizeStepHandler);
    Cmd_InstallHandler(kActInsertPictureInline, &insertPictureHandler, kPicturePathBytes);
    Cmd_InstallHandler(kActInsertPictureParagraph, &insertPictureHandler, kPicturePathBytes);
    Inet_InstallCommandActions();
    // The hyperlink dialogs' browse button for a web address.
    DlgHyperText_SetUrlChooser(&Inet_RunBookmarkDialog);
}

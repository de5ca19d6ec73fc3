// The internet menu's and bar's smaller commands: opening the address the
// bookmarks offer as a document, the twenty web-page styles and the
// information links.
#include "interop/internet_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "files/actions/file_params.h"
#include "files/html/web_styles.h"
#include "interop/bookmarks.h"
#include "interop/web_download.h"
#include "interop/web_pages.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/shape_format.h"
#include "model/styles.h"
#include "platform/errors.h"
#include "platform/ini_access.h"
#include "platform/utf8_cut.h"

namespace {

constexpr int kActStyleApplyByName = 133;
constexpr int kActStyleAdd = 134;
constexpr const char* kInfoSection = "InternetInfo";

// Holds at most one waiting address; a new offer replaces one not yet taken.
std::string offered;
BookmarkChooser g_chooser = &Inet_RunBookmarkDialog;

// Phase 2: the style is made when the document lacks it.
bool makeHtmlStyle(int number, const std::string& name) {
    // The lookup uses the cut form of the name, so an existing style is found even when the full
    // name is too long.
    if (Style_FindByName(Style_CutName(name).c_str()) >= 0) return true;
    StyleParamRec rec;
    // The defaults fill the whole record first; the name and both shapes then replace their parts
    // of it.
    Cmd_Execute(kActStyleAdd, kPhaseDefaults, &rec, 0);
    Utf8_CopyCut(name, rec.name, sizeof rec.name);
    CharShape_ToDialog(WebStyle_CharShape(number), &rec.charDlg);
    ParaShape_ToDialog(WebStyle_ParaShape(number), &rec.paraDlg);
    Cmd_Execute(kActStyleAdd, kPhasePerform, &rec, 0);
    return Cmd_GetLastResult() != 0;
}

// The dialog phase makes sure the style exists and the perform phase applies it; a call with both
// flags does one after the other. A number out of range, or a call with neither flag, just gets
// its number back as the result.
void applyHtmlStyleHandler() {
    const auto* n = static_cast<const std::int32_t*>(Cmd_GetParam());
    const int flags = Cmd_GetFlags();
    if (!n) return;
    const std::int32_t number = *n;
    if (number < 1 || number > kHtmlStyleCount || !(flags & (kPhaseDialog | kPhasePerform))) {
        Cmd_SetResult(number);
        return;
    }
    Document* const doc = g_curDoc;
    if (!Doc_RequireCurrent()) return;
    const std::string name = WebStyle_Name(number);
    if (name.empty()) return;
    if ((flags & kPhaseDialog) && !makeHtmlStyle(number, name)) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(number);
        return;
    }
    StyleParamRec apply;
    // Style_FindByName below searches with this same buffer, so both steps use the name as it fits
    // the field.
    Utf8_CopyCut(name, apply.name, sizeof apply.name);
    Cmd_Execute(kActStyleApplyByName, kPhasePerform, &apply, 1);
    const std::int32_t index = Style_FindByName(apply.name);
    // Success is judged by the caret's paragraph actually having the style, not by the command's
    // own result.
    Cmd_SetResult(index >= 0 && doc->caret.para->style == index ? 1 : 0);
}

void bookmarkOpenHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    // Taking the address clears it, so a failed opening does not leave it behind for the next
    // call.
    std::string address = Inet_TakeOfferedAddress();
    // The chooser is asked only when nothing was offered. Cancel and a selected folder both end
    // with an empty address, and so with the message below.
    if (address.empty() && g_chooser && g_chooser(&address) != 1) address.clear();
    if (address.empty()) {
        Inet_SetMessage(kInetMsgNoAddress);
        Cmd_SetResult(0);
        return;
    }
    UrlRequest request{};
    Cmd_Execute(kActInternetOpen, kPhaseDefaults, &request, 0);
    // The extra value, when there is one, says what to fetch: pictures in
    // its low word, absolute links in the bits above.
    if (const int extra = Cmd_GetExtra(); extra != 0) {
        // An extra of 0x00010001 sets both fields to 1. The 0x7FFF mask leaves out the top bit, so
        // a negative extra can't make absoluteLinks negative. An extra of 0 keeps the defaults of
        // both.
        request.loadPictures = extra & 0xFFFF;
        request.absoluteLinks = (extra >> 16) & 0x7FFF;
    }
    request.mode = kUrlAsDocument;
    Params_SetText(request.url, Inet_NormalizeUrl(address));
    // With no document window open, a new one is made first.
    if (g_docWinList.count == 0) Cmd_Execute(kActFileNew, kRunWithoutDialog, nullptr, 0);
    // A relative address is the current document's page's (read after the
    // new window the command may have made).
    const Document* const from = g_curDoc;
    Cmd_SetResult(Inet_OpenUrl(from ? &from->info : nullptr, request));
}

void infoLinkHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    // The command id selects the link: 564 minus 562 opens link 2.
    Cmd_SetResult(Inet_OpenInfoLink(Cmd_GetId() - kActInternetInfoFirst));
}

}  // namespace

void Inet_OfferAddress(const std::string& address) {
    offered = address;
}

std::string Inet_TakeOfferedAddress() {
    // Returns the old value and empties the variable in one step.
    return std::exchange(offered, std::string());
}

void Inet_SetBookmarkChooser(BookmarkChooser chooser) {
    g_chooser = chooser;
}

std::string Inet_InfoLinkAddress(int n) {
    // A number outside 0 to 9 looks like a link without an address, so Inet_OpenInfoLink gives the
    // same message for both.
    if (n < 0 || n >= kInternetInfoLinks) return {};
    return L20_GetIniString(kInfoSection, ("Link" + std::to_string(n)).c_str(), "", kDlgConfigFile);
}

int Inet_OpenInfoLink(int n) {
    const std::string address = Inet_InfoLinkAddress(n);
    if (address.empty()) {
        Inet_SetMessage(kInetMsgNoAddress);
        return 0;
    }
    return Inet_OpenInBrowser(address);
}

void Inet_InstallCommandActions() {
    Cmd_InstallHandler(kActBrowserBookmarkOpen, &bookmarkOpenHandler);
    // The style command takes a 32-bit number as its parameter, hence the size given here.
    Cmd_InstallHandler(kActApplyHtmlStyle, &applyHtmlStyleHandler, sizeof(std::int32_t));
    // All ten link commands share one handler, which tells them apart by their id.
    for (int n = 0; n < kInternetInfoLinks; ++n) Cmd_InstallHandler(kActInternetInfoFirst + n, &infoLinkHandler);
}

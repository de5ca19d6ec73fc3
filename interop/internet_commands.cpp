// The internet menu's and bar's smaller commands: opening the address the
// bookmarks offer as a document, the twenty web-page styles and the
// information links.
#include "interop/internet_commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "files/actions/file_params.h"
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
#include "platform/font_table.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/utf8_cut.h"

namespace {

constexpr int kActStyleApplyByName = 133;
constexpr int kActStyleAdd = 134;
// Style n's name is text 9850 + n.
constexpr int kStyleNameFirst = RES_TEXT(9851);
constexpr int kFallbackFont = RES_TEXT(9423);
constexpr const char* kInfoSection = "InternetInfo";

std::string offered;
BookmarkChooser g_chooser = &Inet_RunBookmarkDialog;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// One of the twenty web-page styles.
struct HtmlStyleTemplate {
    std::int32_t size;
    int body;   // font of groups 0 and 2 to 5
    int latin;  // font of group 1
    std::int32_t attrs;
    std::int32_t leftMargin;
    std::int32_t spaceAfter;
};

// Serif body text and headings; code in a fixed-pitch face. Bit 0x80 has
// blanks measured in the face, as a web page sets them.
constexpr int kSerif = RES_TEXT(9423), kSerifLatin = RES_TEXT(9880);
constexpr int kFixed = RES_TEXT(9424), kFixedLatin = RES_TEXT(9881);
constexpr int kSymbols = RES_TEXT(9421);
constexpr std::array<HtmlStyleTemplate, kHtmlStyleCount> kHtmlStyles = {{
    {500, kSerif, kSerifLatin, 0x82, 0, 125},     // heading 1
    {375, kSerif, kSerifLatin, 0x82, 0, 125},     // heading 2
    {300, kSerif, kSerifLatin, 0x82, 0, 125},     // heading 3
    {250, kSerif, kSerifLatin, 0x82, 0, 125},     // heading 4
    {200, kSerif, kSerifLatin, 0x82, 0, 125},     // heading 5
    {150, kSerif, kSerifLatin, 0x82, 0, 125},     // heading 6
    {250, kSerif, kSerifLatin, 0x80, 0, 0},       // normal
    {250, kSerif, kSerifLatin, 0x80, 625, 0},     // definition term
    {250, kSerif, kSerifLatin, 0x80, 1250, 0},    // definition
    {250, kSerif, kSerifLatin, 0x80, 625, 0},     // lists
    {250, kSerif, kSerifLatin, 0x80, 1250, 0},
    {250, kSerif, kSerifLatin, 0x80, 1875, 0},
    {250, kSerif, kSerifLatin, 0x80, 625, 0},     // numbered lists
    {250, kSerif, kSerifLatin, 0x80, 1250, 0},
    {250, kSerif, kSerifLatin, 0x80, 1875, 0},
    {250, kFixed, kFixedLatin, 0x80, 0, 0},       // preformatted
    {250, kFixed, kFixedLatin, 0x80, 0, 0},       // code
    {150, kFixed, kFixedLatin, 0x80, 0, 0},       // small code
    {250, kSerif, kSerifLatin, 0x81, 0, 0},       // address
    {250, kSerif, kSerifLatin, 0x80, 625, 0},     // block quote
}};

// A face of a group by the name a text holds: the name, else the name
// without its last two characters (a face named with a script suffix),
// else the fallback face, else face 0.
std::int32_t faceOf(int textId, int group) {
    const std::string name = resText(textId);
    if (const int f = L20_FindFont(name, group); f >= 0) return f;
    if (name.size() > 2)
        if (const int f = L20_FindFont(name.substr(0, name.size() - 2), group); f >= 0) return f;
    if (const int f = L20_FindFont(resText(kFallbackFont), group); f >= 0) return f;
    return 0;
}

CharShape htmlCharShape(const HtmlStyleTemplate& t) {
    CharShape c;
    c.size = t.size;
    for (int g = 0; g < kFontGroups; ++g) {
        const int text = g == kGroupEng ? t.latin : g == kFontGroups - 1 ? kSymbols : t.body;
        c.face[g] = faceOf(text, g);
    }
    c.attrs = t.attrs;
    return c;
}

ParaShape htmlParaShape(const HtmlStyleTemplate& t) {
    ParaShape p;
    p.leftMargin = t.leftMargin;
    p.lineSpacing = 130;
    p.spaceAfter = t.spaceAfter;
    p.align = kAlignLeft;
    p.blankBorrow = 0;
    return p;
}

// Phase 2: the style is made when the document lacks it.
bool makeHtmlStyle(const HtmlStyleTemplate& t, const std::string& name) {
    if (Style_FindByName(Style_CutName(name).c_str()) >= 0) return true;
    StyleParamRec rec;
    Cmd_Execute(kActStyleAdd, kPhaseDefaults, &rec, 0);
    Utf8_CopyCut(name, rec.name, sizeof rec.name);
    CharShape_ToDialog(htmlCharShape(t), &rec.charDlg);
    ParaShape_ToDialog(htmlParaShape(t), &rec.paraDlg);
    Cmd_Execute(kActStyleAdd, kPhasePerform, &rec, 0);
    return Cmd_GetLastResult() != 0;
}

void applyHtmlStyleHandler() {
    const auto* n = static_cast<const std::int32_t*>(Cmd_GetParam());
    const int flags = Cmd_GetFlags();
    if (!n) return;
    const std::int32_t number = *n;
    if (number < 1 || number > kHtmlStyleCount || !(flags & (kPhaseDialog | kPhasePerform))) {
        Cmd_SetResult(number);
        return;
    }
    if (!Doc_RequireCurrent()) return;
    const std::string name = resText(kStyleNameFirst + number - 1);
    if (name.empty()) return;
    const HtmlStyleTemplate& t = kHtmlStyles[static_cast<std::size_t>(number - 1)];
    if ((flags & kPhaseDialog) && !makeHtmlStyle(t, name)) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(number);
        return;
    }
    StyleParamRec apply;
    Utf8_CopyCut(name, apply.name, sizeof apply.name);
    Cmd_Execute(kActStyleApplyByName, kPhasePerform, &apply, 1);
    const std::int32_t index = Style_FindByName(apply.name);
    Cmd_SetResult(index >= 0 && g_caret->para->style == index ? 1 : 0);
}

void bookmarkOpenHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    std::string address = Inet_TakeOfferedAddress();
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
        request.loadPictures = extra & 0xFFFF;
        request.absoluteLinks = (extra >> 16) & 0x7FFF;
    }
    request.mode = kUrlAsDocument;
    Params_SetText(request.url, Inet_NormalizeUrl(address));
    if (g_docWinList.count == 0) Cmd_Execute(kActFileNew, kRunWithoutDialog, nullptr, 0);
    Cmd_SetResult(Inet_OpenUrl(request));
}

void infoLinkHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    Cmd_SetResult(Inet_OpenInfoLink(Cmd_GetId() - kActInternetInfoFirst));
}

}  // namespace

void Inet_OfferAddress(const std::string& address) {
    offered = address;
}

std::string Inet_TakeOfferedAddress() {
    return std::exchange(offered, std::string());
}

void Inet_SetBookmarkChooser(BookmarkChooser chooser) {
    g_chooser = chooser;
}

std::string Inet_InfoLinkAddress(int n) {
    if (n < 0 || n >= kInternetInfoLinks) return {};
    return L20_GetIniString(kInfoSection, ("Link" + std::to_string(n)).c_str(), "", kDlgConfigFile);
}

int Inet_OpenInfoLink(int n) {
    const std::string address = Inet_InfoLinkAddress(n);
    if (address.empty()) {
        Inet_SetMessage(kInetMsgNoAddress);
        return 0;
    }
    return Inet_OpenInBrowser(address, true);
}

void Inet_InstallCommandActions() {
    Cmd_InstallHandler(kActBrowserBookmarkOpen, &bookmarkOpenHandler);
    Cmd_InstallHandler(kActApplyHtmlStyle, &applyHtmlStyleHandler, sizeof(std::int32_t));
    for (int n = 0; n < kInternetInfoLinks; ++n) Cmd_InstallHandler(kActInternetInfoFirst + n, &infoLinkHandler);
}

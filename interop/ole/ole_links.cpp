/*
 * Lists the linked objects in a document's body and reports them in message boxes. Ole_ListLinks
 * gathers type, source and update option by walking the text, and the other functions build on its
 * result: the links action shows the whole list, while the check after loading counts the links
 * that update automatically and prompts if there are any. Nothing is cached, so each call walks
 * the document again.
 */
#include "interop/ole/ole_links.h"

#include <cstdio>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/walker.h"
#include "platform/country.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kActLinks = 359;
constexpr int kTextTitle = RES_TEXT(6263);
constexpr int kTextTitleOther = RES_TEXT(6264);
constexpr int kTextCannotUpdate = RES_TEXT(6268);
constexpr int kTextLinksButton = RES_TEXT(6269);
constexpr int kTextCloseButton = RES_TEXT(6270);
constexpr int kCountryKorea = 82;
constexpr int kTextNoLinks = RES_TEXT(6266);
constexpr int kTextNotUpdated = RES_TEXT(6267);

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The dialogs' title by the system's country.
std::string title() {
    return resText(L20_GetCountryCode() == kCountryKorea ? kTextTitle : kTextTitleOther);
}

void actLinks() {
    // The action may run without a document; the dialog then gets an empty list and says that
    // there are no links.
    const Document* doc = g_curDoc;
    if (Cmd_GetFlags() & kPhasePerform)
        Ole_EditLinksDialog(doc ? Ole_ListLinks(*doc) : std::vector<LinkInfo>{});
    Cmd_SetResult(1);
}

}  // namespace

std::vector<LinkInfo> Ole_ListLinks(const Document& doc) {
    std::vector<LinkInfo> links;
    WalkRange body;
    body.fromPara = doc.info.body;
    if (!body.fromPara) return links;
    const auto visit = [&](int code, HChar* unit, Paragraph*, std::int32_t) {
        // Descending at each control lets the walk reach pictures inside nested text as well, not
        // just those in the body's own paragraphs.
        if (code != kCtrlImage) return kWalkContinue | kWalkDescend;
        FloatObj* obj = Ctrl_Obj(unit);
        OleObj* r = Ole_RecordOf(obj);
        std::string source;
        std::uint32_t option = kLinkUpdateOnCall;
        // Plain pictures have no record, and objects whose storage yields no link source are
        // passed over; both leave the list unchanged.
        if (r && Ole_ReadLinkSource(r->storage, &source, &option))
            links.push_back({Ole_UserTypeOf(*r), source, option});
        return kWalkContinue | kWalkDescend;
    };
    int result = 0;
    Doc_WalkTextRange(visit, &result, &body);
    return links;
}

int Ole_HasLinkedObjects(const Document& doc) {
    return Ole_ListLinks(doc).empty() ? 0 : 1;
}

std::string Ole_LinksText(const std::vector<LinkInfo>& links) {
    if (links.empty()) return resText(kTextNoLinks);
    std::string text;
    // A missing part shows as a question mark: an empty type with the source "/a/b.xls" gives "?:
    // /a/b.xls".
    for (const LinkInfo& l : links)
        text += (l.type.empty() ? std::string("?") : l.type) + ": " + (l.source.empty() ? "?" : l.source) + "\n";
    return text + "\n" + resText(kTextNotUpdated);
}

void Ole_EditLinksDialog(const std::vector<LinkInfo>& links) {
    const std::string text = Ole_LinksText(links);
    MessageBox(nullptr, text.c_str(), title().c_str(), MB_OK | MB_ICONINFORMATION);
}

int Ole_UpdateLinksDialog() {
    // The document whose objects were loaded is the current one.
    const Document* doc = g_curDoc;
    if (!doc) return 0;
    const std::vector<LinkInfo> links = Ole_ListLinks(*doc);
    int automatic = 0;
    // Links that update on request do not count. With three links of which one is automatic the
    // result is 1; with none the function returns 0 and shows nothing.
    for (const LinkInfo& link : links)
        if (link.updateOption == kLinkUpdateAlways) ++automatic;
    if (automatic == 0) return 0;
    // Updating needs each source's program; none runs here, so every
    // update fails and the cannot-update prompt follows at once.
    MessageBoxRequest buttons;
    buttons.buttonCount = 2;
    // The labels are fixed arrays inside the request, so a long translation is cut to
    // kMessageBoxLabelBytes rather than overrunning them.
    std::snprintf(buttons.buttons[0], kMessageBoxLabelBytes, "%s", resText(kTextLinksButton).c_str());
    std::snprintf(buttons.buttons[1], kMessageBoxLabelBytes, "%s", resText(kTextCloseButton).c_str());
    const std::string text = resText(kTextCannotUpdate);
    // The first button opens the dialog with all the links, not just the automatic ones. Either
    // answer returns the same count.
    if (L20_MessageBox(nullptr, text.c_str(), title().c_str(), MB_ICONWARNING, &buttons) ==
        kMessageBoxFirst)
        Ole_EditLinksDialog(links);
    return automatic;
}

void Ole_InstallLinks() {
    Cmd_InstallHandler(kActLinks, &actLinks);
}

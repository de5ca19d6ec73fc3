// The clipboard formats, the paste lists, the copy and paste codes, and
// the offer copy makes.
#include "files/clipboard/clipboard.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/actions/interop_link.h"
#include "files/clipboard/clip_internal.h"
#include "files/text/text_links.h"
#include "model/interop_link.h"
#include "model/model_texts.h"
#include "model/scrap.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/clipboard.h"

ClipFormatIds g_clipFormats;

namespace {

int g_copyCode = -1;
int g_pasteCode = -1;
constexpr int kCannotPasteText = RES_TEXT(40308);
constexpr int kHtmlKind = RES_TEXT(40309);
constexpr int kPictureKind = RES_TEXT(40310);

// A code setting: -1 takes the configured one; 3 is the system's code.
int resolve(int code, int configured) {
    if (code < 0) code = configured;
    return code < 0 || code == kTextSystem ? kSystemTextCode : code;
}

}  // namespace

void Clip_RegisterFormats() {
    g_clipFormats.zam2Byte = RegisterClipboardFormat("ZAM/2Byte");
    g_clipFormats.zamKssm = RegisterClipboardFormat("ZAM/KSSM");
    g_clipFormats.internalMark = RegisterClipboardFormat("ZAM/JWD30 Internal");
    g_clipFormats.markup = RegisterClipboardFormat("Jwd Markup Language");
    g_clipFormats.rtf = RegisterClipboardFormat("Rich Text Format");
    g_clipFormats.html = RegisterClipboardFormat("HTML Format");
}

// The markup leads both text lists: it keeps styles, shapes and objects;
// RTF and then a web page follow, so that another program's formatting
// comes along. A picture (the desktop's bitmap, as PNG) makes the object
// list, pasted when the clipboard holds no text.
std::vector<int> Clip_PasteOrderUnicode() {
    return {static_cast<int>(g_clipFormats.markup),
            static_cast<int>(g_clipFormats.rtf),
            static_cast<int>(g_clipFormats.html),
            static_cast<int>(g_clipFormats.zam2Byte),
            static_cast<int>(g_clipFormats.zamKssm),
            static_cast<int>(CF_UNICODETEXT),
            static_cast<int>(CF_TEXT),
            static_cast<int>(CF_OEMTEXT)};
}

std::vector<int> Clip_PasteOrderText() {
    return {static_cast<int>(g_clipFormats.markup),
            static_cast<int>(g_clipFormats.rtf),
            static_cast<int>(g_clipFormats.html),
            static_cast<int>(g_clipFormats.zam2Byte),
            static_cast<int>(g_clipFormats.zamKssm),
            static_cast<int>(CF_TEXT),
            static_cast<int>(CF_OEMTEXT)};
}

std::vector<int> Clip_PasteOrderObjects() {
    return {static_cast<int>(CF_BITMAP)};
}

int Clip_FirstAvailable(const std::vector<int>& list) {
    for (int f : list)
        if (f > 0 && IsClipboardFormatAvailable(static_cast<UINT>(f))) return f;
    return -1;
}

int Clip_BestTextFormat() {
    const int text = Clip_FirstAvailable(Clip_PasteCode() == kTextUnicode ? Clip_PasteOrderUnicode()
                                                                          : Clip_PasteOrderText());
    return text >= 0 ? text : Clip_FirstAvailable(Clip_PasteOrderObjects());
}

bool Clip_HoldsOwnCopy() {
    return g_clipFormats.internalMark != 0 &&
           IsClipboardFormatAvailable(g_clipFormats.internalMark) && Clipboard_HoldsOwnOffer();
}

int Clip_CanPasteExternal() {
    // What this program copied is pasted from its own scrap. The mark of
    // another copy of the program hides nothing: its text formats paste.
    if (Clip_HoldsOwnCopy()) return 0;
    return Clip_BestTextFormat() >= 0 ? 1 : 0;
}

namespace {

// What the clipboard holds, in the user's words: the kinds known by name,
// else the first few types as the desktop names them.
std::vector<std::string> kindsHeld() {
    constexpr std::size_t kTypesNamed = 3;
    const std::vector<std::string> types = Clipboard_MimeTypes();
    std::vector<std::string> kinds, raw;
    auto add = [](std::vector<std::string>& to, const std::string& what) {
        if (std::find(to.begin(), to.end(), what) == to.end()) to.push_back(what);
    };
    for (const std::string& mime : types) {
        if (mime == "text/html")
            add(kinds, Model_Text(kHtmlKind, "a web page (HTML)"));
        else if (mime.rfind("image/", 0) == 0)
            add(kinds, Model_Text(kPictureKind, "a picture"));
        else if (raw.size() < kTypesNamed)
            add(raw, mime);
    }
    return kinds.empty() ? raw : kinds;
}

}  // namespace

int Clip_RefusePaste() {
    if (Clip_HoldsOwnCopy() || Clip_BestTextFormat() >= 0) return 0;
    const std::vector<std::string> kinds = kindsHeld();
    if (kinds.empty()) return 0;
    std::string list;
    for (const std::string& k : kinds) list += (list.empty() ? "" : ", ") + k;
    std::string text = Model_Text(kCannotPasteText,
                                  "The clipboard holds %s, which this program cannot paste yet.");
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, list);
    L20_SetErrorText(text);
    return 1;
}

void Clip_SetCopyCode(int code) {
    g_copyCode = code;
}

void Clip_SetPasteCode(int code) {
    g_pasteCode = code;
}

int Clip_CopyCode() {
    return resolve(g_copyCode, g_textFileLink->copyCode());
}

int Clip_PasteCode() {
    return resolve(g_pasteCode, g_textFileLink->pasteCode());
}

void Clip_PublishScrap() {
    if (!g_scrapDoc) return;
    const std::vector<UINT> formats = {g_clipFormats.internalMark,
                                       g_clipFormats.markup,
                                       g_clipFormats.zam2Byte,
                                       g_clipFormats.zamKssm,
                                       g_clipFormats.rtf,
                                       g_clipFormats.html,
                                       CF_UNICODETEXT,
                                       CF_TEXT};
    Clipboard_Offer(formats,
                    [](UINT format, bool flushing) { return Clip_RenderFormat(format, flushing); });
}

void Clip_FlushAtExit() {
    Clipboard_FlushOffer();
}

namespace {

// The model's system clipboard, and its way to the automation client;
// embedded objects keep the defaults until the interoperation layer is
// there.
class ClipboardForModel final : public ModelInterop {
  public:
    void publishScrap() override { Clip_PublishScrap(); }
    int clipboardCanPaste() override { return Clip_CanPasteExternal(); }
    int clipboardRefusesPaste() override { return Clip_RefusePaste(); }
    int pasteClipboard(int format, int asIcon, int option) override {
        return Clip_Paste(format > 0 ? format : -1, asIcon, option, nullptr, nullptr);
    }
    int isClientDocument() override { return g_automationClient->isClientDocument() ? 1 : 0; }
    void notifyFieldEvent(int value) override { g_automationClient->fieldChanged(value); }
    void notifyBlockEvent(int value) override { g_automationClient->blockChanged(value); }
};
ClipboardForModel g_clipboardForModel;

}  // namespace

void Clip_InstallModelHooks() {
    g_modelInterop.install(&g_clipboardForModel);
}

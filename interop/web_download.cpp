/*
 * Downloads a web address into a local file while a modeless dialog shows how far it is, and holds
 * the string operations on addresses. Inet_Download runs a WebTransfer with a callback that copies
 * stage and percentage into a record, sends the changed parts to the dialog and then dispatches
 * waiting messages, where a press of Cancel sets a flag that ends the transfer. The dialog, its
 * flag and the last record shown live in one static that these functions share. A download also
 * works with no dialog open, but then it cannot be cancelled. Failures end up as a pending error
 * text.
 */
#include "interop/web_download.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/utf8_cut.h"
#include "platform/web_transfer.h"
#include "print/slides/slide_text.h"

namespace {

constexpr int kProgressTemplate = RES_DIALOG(671);
constexpr int kGauge = 120;
constexpr int kLine2 = 121;
constexpr int kLine1 = 122;
// Sent by Inet_UpdateProgress to progressProc: wParam holds the InetProgressWhat bits, lParam the
// address of the record. It has to be sent and not posted, since the record may be a local of the
// caller.
constexpr UINT kMsgProgress = 1154;
constexpr int kLine1Chars = 43;

// Status texts of the stages.
constexpr int kTextResolving = RES_TEXT(9530);
constexpr int kTextConnecting = RES_TEXT(9532);
constexpr int kTextConnected = RES_TEXT(9533);
constexpr int kTextReceiving = RES_TEXT(9534);
constexpr int kTextReading = RES_TEXT(9535);

// State of the one dialog. `window` is null while none is open, and the other functions test that
// before they touch it.
struct ProgressWindow {
    HWND window = nullptr;
    bool cancelled = false;
    // The last record shown. The next download starts from it, so the status line carries over
    // between files.
    InetProgress shown;
};
ProgressWindow g_progress;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

void showLine(HWND d, int id, const std::string& text) {
    SetDlgItemText(d, id, text.c_str());
    // Paints at once, because the transfer may run on for a while before messages are dispatched
    // again.
    if (HWND item = GetDlgItem(d, id)) UpdateWindow(item);
}

void showGauge(HWND d, const InetProgress& r) {
    // An empty range gives 0 and avoids a division by zero. Position 30 of 120 gives 25.
    const int percent = r.range > 0 ? std::clamp(r.position * 100 / r.range, 0, 100) : 0;
    showLine(d, kGauge, std::to_string(percent) + "%");
}

LRESULT progressProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            g_progress.cancelled = false;
            return 1;
        case WM_COMMAND:
            // Cancel just sets the flag. The dialog stays up until the code running the transfer
            // has seen the flag and calls Inet_DestroyProgress.
            if (LOWORD(w) == IDCANCEL) g_progress.cancelled = true;
            return 1;
        case kMsgProgress: {
            if (!l) return 1;
            const auto& r = *reinterpret_cast<const InetProgress*>(l);
            if (w & kProgLine1) showLine(d, kLine1, Slide_EllipsizeText(r.line1, kLine1Chars));
            if (w & kProgLine2) showLine(d, kLine2, r.line2);
            if (w & (kProgRange | kProgPosition)) showGauge(d, r);
            return 1;
        }
        case WM_DESTROY:
            L20_ModelessRemove(d);
            return 0;
        default:
            return 0;
    }
}

std::string stageText(WebStage stage) {
    switch (stage) {
        case WebStage::kResolving:
            return resText(kTextResolving);
        case WebStage::kConnecting:
            return resText(kTextConnecting);
        case WebStage::kConnected:
            return resText(kTextConnected);
        case WebStage::kReceiving:
        case WebStage::kSending:
            return resText(kTextReading);
        case WebStage::kDone:
            return resText(kTextReceiving);
    }
    return {};
}

// Turns the transfer's error into the pending message text. Timeout, cancel and size have fixed
// texts, the others pass on the transfer's own message.
void reportTransferError(const WebTransfer& t) {
    switch (t.error()) {
        case WebError::kNone:
            return;
        case WebError::kCancelled:
            Inet_SetMessage(kInetMsgCancelled);
            return;
        case WebError::kBadAddress:
            Inet_SetMessage(kInetMsgBadAddress, t.message());
            return;
        case WebError::kTimeout:
            Inet_SetMessage(kInetMsgTimeout);
            return;
        case WebError::kNoConnection:
            Inet_SetMessage(kInetMsgNoConnection, t.message());
            return;
        case WebError::kTooLarge:
            Inet_SetMessage(kInetMsgTooLarge);
            return;
        case WebError::kServer:
        case WebError::kLogin:
        case WebError::kLocalFile:
        case WebError::kOther:
            Inet_SetMessage(kInetMsgFailed, t.message());
            return;
    }
}

// `prefix` must be given in lower case, since only the characters of `text` are lowered before
// comparing.
bool startsNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void Inet_SetMessage(int textId, const std::string& detail) {
    std::string text = resText(textId);
    // Replaces the first "%s" by hand, so percent signs in the detail, such as the "%20" of an
    // address, stay as they are. A text without "%s" drops the detail.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, detail);
    L20_SetErrorText(text);
}

HWND Inet_CreateProgress(HWND owner, const InetProgress& record) {
    // While a dialog is open, it is handed back as it stands, and neither `owner` nor `record` has
    // an effect.
    if (g_progress.window) return g_progress.window;
    g_progress = ProgressWindow{};
    g_progress.window = L20_CreateDialogParam(L20_CurrentResModule(), kProgressTemplate, owner, progressProc, 0);
    if (!g_progress.window) return nullptr;
    L20_ModelessAdd(1, g_progress.window);
    Inet_UpdateProgress(record, kProgLine1 | kProgLine2 | kProgRange | kProgPosition);
    return g_progress.window;
}

void Inet_UpdateProgress(const InetProgress& record, int what) {
    // Kept even when no dialog is open, because Inet_Download reads it back as its starting
    // record.
    g_progress.shown = record;
    if (g_progress.window)
        SendMessage(g_progress.window, kMsgProgress, static_cast<WPARAM>(what), reinterpret_cast<LPARAM>(&record));
}

// The flag is not reset by asking, so a caller can ask again after a failed download to tell a
// cancel from other errors. Creating or destroying the dialog clears it.
bool Inet_PumpProgress() {
    // A quit stops the transfer first.
    Ui_PumpWhileBusy(g_progress.window, &g_progress.cancelled);
    return g_progress.window ? g_progress.cancelled : false;
}

void Inet_EnableCancel(bool on) {
    if (g_progress.window)
        if (HWND cancel = GetDlgItem(g_progress.window, IDCANCEL)) EnableWindow(cancel, on ? TRUE : FALSE);
}

void Inet_DestroyProgress() {
    if (!g_progress.window) return;
    L20_ModelessRemove(g_progress.window);
    DestroyWindow(g_progress.window);
    // Clears the cancel flag and the last record too, so whoever needs to know about a cancel has
    // to ask before this.
    g_progress = ProgressWindow{};
}

HWND Inet_ProgressWindow() {
    return g_progress.window;
}

int Inet_Download(const std::string& url, const std::string& localPath) {
    InetProgress record = g_progress.shown;
    record.line1 = url;
    record.range = 100;
    record.position = 0;
    Inet_UpdateProgress(record, kProgLine1 | kProgRange | kProgPosition);
    std::unique_ptr<WebTransfer> t = Web_StartDownload(url, localPath);
    // Start values that make the first report go through: a stage other than kDone counts as new,
    // and so does 0 percent against -1.
    WebStage lastStage = WebStage::kDone;
    int lastPercent = -1;
    // Called while the transfer runs; true lets it go on. The dialog is updated only when the
    // stage or the whole percentage changes, while messages are dispatched on each call.
    const auto pump = [&] {
        if (t->stage() != lastStage) {
            lastStage = t->stage();
            record.line2 = stageText(lastStage);
            Inet_UpdateProgress(record, kProgLine2);
        }
        // Without a known total the gauge stays at 0.
        if (t->bytesTotal() > 0) {
            // Counted in 64 bits, so large files do not overflow the product. 300 of 1200 bytes
            // give 25, and more bytes than announced still give 100.
            const int percent = static_cast<int>(std::min<std::int64_t>(100, t->bytesDone() * 100 / t->bytesTotal()));
            if (percent != lastPercent) {
                lastPercent = record.position = percent;
                Inet_UpdateProgress(record, kProgPosition);
            }
        }
        return !Inet_PumpProgress();
    };
    if (Web_Run(*t, pump) != WebError::kNone) {
        reportTransferError(*t);
        return 0;
    }
    return 1;
}

bool Inet_IsRelative(const std::string& url) {
    return url.substr(0, 15).find("://") == std::string::npos;
}

std::string Inet_CombineUrl(const std::string& base, const std::string& relative) {
    return Web_CombineUrl(base, relative);
}

std::string Inet_AddScheme(const std::string& text) {
    if (!Inet_IsRelative(text)) return text;
    if (startsNoCase(text, "ftp")) return "ftp://" + text;
    if (startsNoCase(text, "gopher")) return "gopher://" + text;
    return "http://" + text;
}

std::string Inet_NormalizeUrl(const std::string& url) {
    std::string out = Inet_AddScheme(url);
    // A local address leaves its path: "file:///home/a.htm" is /home/a.htm.
    if (startsNoCase(out, "file://")) out.erase(0, 7);
    if (out.empty() || out.back() == '/') return out;
    // The path's last segment: after the host for an address.
    std::size_t from = 0;
    if (const auto scheme = out.find("://"); scheme != std::string::npos) {
        const auto hostEnd = out.find('/', scheme + 3);
        if (hostEnd == std::string::npos) return out + "/";
        from = hostEnd;
    }
    const std::string path = out.substr(from, out.find_first_of("?#", from) - from);
    const std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // "/dir/page" ends in a segment without a dot and is taken for a folder. With a query or
    // fragment behind it a slash would land in the wrong place, so none is added.
    if (last.find('.') == std::string::npos && out.find_first_of("?#", from) == std::string::npos) out += '/';
    return out;
}

std::string Inet_UrlPathKey(const std::string& url) {
    std::string out = url;
    // Text without a scheme keeps its whole path, so "pics/a.gif" and "/pics/a.gif" give different
    // keys. An address with nothing after the host gives an empty one.
    if (const auto scheme = out.find("://"); scheme != std::string::npos) {
        const auto slash = out.find('/', scheme + 3);
        out = slash == std::string::npos ? std::string() : out.substr(slash);
    }
    if (const auto hash = out.find('#'); hash != std::string::npos) out.erase(hash);
    return out;
}

bool Inet_CrackUrl(const std::string& url, std::string* folder, std::string* name, std::string* ext) {
    const std::string path = Web_UrlPath(url);
    if (path.empty()) {
        Inet_SetMessage(kInetMsgBadAddress, url);
        return false;
    }
    const std::filesystem::path p(path);
    // The folder keeps its closing slash, the name comes without the extension and the extension
    // with its dot: "/pics/a.gif" splits into "/pics/", "a" and ".gif". Null pointers skip the
    // parts a caller does not want.
    if (folder) *folder = path.substr(0, path.rfind('/') + 1);
    if (name) *name = p.stem().string();
    if (ext) *ext = p.extension().string();
    return true;
}

/*
 * Keeps one format and handler per window in a registry shared by the functions here; a drop
 * reaches the handler, with its text already cut, only while the window is both registered and
 * alive.
 */
#include "platform/ui/text_drop.h"

#include <map>
#include <utility>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

constexpr std::size_t kMostBytes = 1023;

struct TextDrop {
    std::string format;
    TextDropHandler handler = nullptr;
};

std::map<HWND, TextDrop>& drops() {
    static std::map<HWND, TextDrop> registry;
    return registry;
}

}  // namespace

void Ui_AcceptTextDrops(HWND hwnd, const std::string& format, TextDropHandler handler) {
    UiWindow* w = Ui_FindAlive(hwnd);
    // A refused call leaves any earlier registration of the window as it was.
    if (!w || format.empty() || !handler) return;
    drops()[hwnd] = TextDrop{format, handler};
    w->widget->setAcceptDrops(true);
}

void Ui_StopTextDrops(HWND hwnd) {
    drops().erase(hwnd);
    // A window with WS_EX_ACCEPTFILES still takes file drops, so its widget must go on accepting.
    if (UiWindow* w = Ui_FindAlive(hwnd); w && !(w->exStyle & WS_EX_ACCEPTFILES)) w->widget->setAcceptDrops(false);
}

std::string Ui_TextDropFormat(HWND hwnd) {
    const auto it = drops().find(hwnd);
    return it == drops().end() ? std::string() : it->second.format;
}

void Ui_DeliverTextDrop(HWND hwnd, std::string text, POINT screen) {
    const auto it = drops().find(hwnd);
    if (it == drops().end() || !Ui_FindAlive(hwnd)) return;
    // With no zero in the text, find gives npos and substr keeps it whole; "ab\0cd" becomes "ab".
    text = text.substr(0, text.find('\0'));
    if (text.size() > kMostBytes) text.resize(kMostBytes);
    it->second.handler(hwnd, text, screen);
}

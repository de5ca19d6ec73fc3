// The context menus of a right click in the text: one menu of the bundle
// for each place and selection the editing code names, with the items
// that cannot run there greyed, and the chosen command routed as a menu
// command of the frame.
#include "shell/context_menus.h"

#include <array>
#include <vector>

#include "layout/edit/mouse_link.h"
#include "model/document.h"
#include "objects/tables/cell_geometry.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "tools/spell_background.h"

namespace {

// Suggestion n gets this number plus n, so the third one is 20354.
constexpr UINT kFirstSuggestionId = 20352;
constexpr UINT kAddWordId = 20350;
constexpr UINT kBackToBodyId = 18000;  // leaves a header, footer, note or box text
constexpr int kBackToBodyText = RES_TEXT(5940);
constexpr UINT kTablePenId = 16122;
constexpr UINT kTableEraserId = 16123;
constexpr int kCellMenuSet = 2;

// The set number is the index, so the order must not change: set 2 is menu 462 and the spelling
// set, 13, is menu 473.
constexpr std::array<int, 14> kContextMenus = {
    RES_MENU(460), RES_MENU(461), RES_MENU(462), RES_MENU(463), RES_MENU(464),
    RES_MENU(465), RES_MENU(466), RES_MENU(467), RES_MENU(468), RES_MENU(469),
    RES_MENU(470), RES_MENU(471), RES_MENU(472), RES_MENU(473)};

// Passes the editing code's right clicks on to Menu_TrackContextPopup, adding the suggestions for
// a misspelt word.
class ContextMenus final : public MouseMenus {
  public:
    void trackContextMenu(int set, int screenX, int screenY) override {
        Menu_TrackContextPopup(screenX, screenY, set);
    }
    void trackSpellingMenu(Paragraph* para, std::int32_t index, int screenX,
                           int screenY) override {
        // With no current document the count is -1; the loop then adds nothing and the menu opens
        // without suggestions.
        const int count = g_curDoc ? Spell_BgPreparePopup(*g_curDoc, para, index) : -1;
        std::vector<ContextMenuItem> items;
        for (int n = 0; n < count; ++n)
            items.push_back({menuText(Spell_BgSuggestion(n)), static_cast<UINT>(kFirstSuggestionId + n)});
        Menu_TrackContextPopup(screenX, screenY, kSpellingMenuSet, items);
    }

  private:
    static std::string menuText(const HString& text) {
        std::string out;
        for (const char c : Code_HStrToUtf8(text)) {
            // A single & in a menu text marks the access key, so it is doubled to be shown: "R&D"
            // becomes "R&&D". Going byte by byte works because no byte of a multi-byte UTF-8
            // character equals &.
            if (c == '&') out += '&';
            out += c;
        }
        return out;
    }
};

}  // namespace

void Menu_GreyUnavailable(HMENU popup) {
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(popup, i);
        // Separators have the id 0 and items that open a submenu give -1; neither has a command to
        // test.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        if (Menu_MapCommand(static_cast<int>(id)) <= 0)
            EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
    }
}

void Menu_TrackContextPopup(int x, int y, int set, std::span<const ContextMenuItem> items) {
    if (set < 0 || set >= static_cast<int>(kContextMenus.size())) return;
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), kContextMenus[static_cast<std::size_t>(set)]);
    if (!menu) return;
    // The pop-up belongs to the loaded menu, and DestroyMenu on that menu frees both.
    HMENU popup = GetSubMenu(menu, 0);
    // From an inner text the way back to the body is one click away.
    if (g_edit && g_edit->textKind == kTextInner)
        AppendMenu(popup, MF_STRING, kBackToBodyId,
                   L20_LoadResString(L20_CurrentResModule(), kBackToBodyText).c_str());
    // Counting the position up keeps the suggestions in order: three of them take 0 to 2 and the
    // separator goes to 3.
    if (set == kSpellingMenuSet) {
        UINT at = 0;
        for (const ContextMenuItem& item : items)
            InsertMenu(popup, at++, MF_BYPOSITION | MF_STRING, item.id, item.text.c_str());
        if (!items.empty()) InsertMenu(popup, at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    } else if (!items.empty()) {
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        for (const ContextMenuItem& item : items)
            AppendMenu(popup, MF_STRING, item.id, item.text.c_str());
    }
    if (set == kCellMenuSet) {
        const bool pen = Tbl_GetDrawPenMode() != 0;
        CheckMenuItem(popup, kTablePenId, MF_BYCOMMAND | (pen ? MF_CHECKED : MF_UNCHECKED));
        // The pen takes precedence, so the two tools are not ticked together.
        CheckMenuItem(popup, kTableEraserId,
                      MF_BYCOMMAND | (!pen && Tbl_GetEraserMode() ? MF_CHECKED : MF_UNCHECKED));
    }
    // Runs after the extra items are in, so that they are tested as well.
    Menu_GreyUnavailable(popup);
    if (set == kSpellingMenuSet && !Spell_BgIsWordPlain())
        EnableMenuItem(popup, kAddWordId, MF_BYCOMMAND | MF_GRAYED);
    // TPM_RETURNCMD hands back the chosen id instead of sending a command, or 0 when the menu is
    // dismissed. The command can therefore run after the menu is destroyed.
    const UINT chosen =
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, g_frameWnd, nullptr);
    DestroyMenu(menu);
    if (chosen != 0) Menu_RouteCommand(g_frameWnd, WM_COMMAND, chosen, 0);
}

void Menu_InstallContextMenus() {
    // Static, because install receives a pointer that must stay valid after this function returns.
    static ContextMenus menus;
    g_mouseMenus.install(&menus);
}

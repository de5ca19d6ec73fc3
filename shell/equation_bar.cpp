// The equation toolbar of the document windows: its palette buttons, where
// it is laid out, and what the model and the dialogs ask of it while an
// equation is edited.
#include "dialogs/object_toolbar.h"
#include "dialogs/symbols_palette.h"
#include "model/bars_link.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "platform/ui/toolbar.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/rulers/rulers.h"
#include "shell/shell_basics.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_combos.h"

namespace {

bool equationBarShown(const DocWndRec& rec) {
    return rec.equationBar && (rec.shownEquation & kNotShownHere) == 0;
}

class ShellEquationBar final : public EquationBarHost {
  public:
    void setEquationBarVisible(int on) override {
        if (g_docWinList.count <= 0) return;
        Toolbar_SetVisible(Bar::Equation, Shell_Window(g_docWinList.recs[0].docWindow), on);
    }
    int textAssistant() override { return Config_Current().EnableTextAssistant; }
    void setTextAssistant(int value) override { Config_Current().EnableTextAssistant = value; }
};

// What the model shows in the bars: its object toolbar is the equation
// toolbar (the only object tool that has one); the rulers show the caret's
// paragraph and page.
class ShellBars final : public ModelBars {
  public:
    void showObjectToolbar() override { DlgUtil_ShowObjToolbar(); }
    void restoreObjectToolbar() override { DlgUtil_RestoreObjToolbar(); }
    void showRulerParagraph(const RulerParaRec& rec) override { Ruler_ShowParagraph(rec); }
    void showRulerPage(const RulerPageRec& rec) override { Ruler_ShowPage(rec); }
    // The formatting bar follows the caret, and a block's common values.
    void showCharShape(const CharShapeDlgData& rec) override {
        TextPos start, end;
        if (!Doc_BlockRange(&start, &end)) {
            Toolbar_ShowCharAttr(rec);
            return;
        }
        CharShapeDlgData common;
        CharShape_GetCommon(&common, 0);
        Toolbar_ShowCharAttr(common);
    }
    void showCharFlags(std::uint32_t bits) override { Toolbar_ShowCharFlags(bits); }
    void showParaShape(const ParaShapeDlgData& rec) override { Toolbar_ShowParaAttr(rec); }
    void refreshStyleList() override {
        Toolbar_RefreshStyleList();
        // A document shown afresh (new, opened, activated) shows its zoom
        // too: the view tells it only when it changes.
        if (g_curDoc && g_view) Toolbar_ShowZoom(g_view->zoom.mode, g_view->zoom.percent);
    }
    void showStyle(const char* name) override { Toolbar_ShowStyle(name); }
    void showColumnCount(std::int32_t count, std::int32_t, std::int32_t) override {
        Toolbar_ShowColumnCount(count);
    }
    void showZoom(std::int32_t mode, std::int32_t percent) override { Toolbar_ShowZoom(mode, percent); }
    void fontTableChanged() override { Toolbar_SetFontTable(); }
};

}  // namespace

int Toolbar_SetVisible(Bar bar, HWND docWindow, int on) {
    DocWndRec* rec = DocWnd_Record(docWindow);
    if (bar != Bar::Equation || !rec || rec->window != docWindow) return 0;
    if (on && !rec->equationBar) {
        rec->equationBar =
            Ui_ToolbarCreate(docWindow, kIdEquationBar, DlgSymbols_EquationBarButtons());
        if (!rec->equationBar) return 0;
    }
    if (!rec->equationBar) return 1;
    rec->shownEquation = on ? 0 : kNotShownHere;
    DocWnd_Layout(docWindow, 1);
    return 1;
}

int Toolbar_EquationBarHeight(HWND docWindow) {
    const DocWndRec* rec = DocWnd_Record(docWindow);
    return rec && equationBarShown(*rec) ? Ui_ToolbarHeight(rec->equationBar) : 0;
}

void Toolbar_InstallEquationBar() {
    static ShellEquationBar host;
    static ShellBars bars;
    g_equationBarHost.install(&host);
    g_modelBars.install(&bars);
}

/*
 * Moves the system options between the program's configuration and the record that the options
 * sheet edits, and carries out what a change means for the running program. Action 245 runs the
 * sheet; the link object installed in g_systemOptions supplies the settings and takes back the
 * records before and after editing. Options_Apply writes the new record into the shared
 * configuration first, then compares the two records to decide which documents, marks and menus
 * need work, and saves at the end. One field list serves both directions of the copy.
 * Shell_InstallOptionsAction has to run before any of this can be reached.
 */
#include "shell/options_action.h"

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/text/pagination.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "model/subtext.h"
#include "platform/input/ime.h"
#include "shell/input_options.h"
#include "shell/menus.h"
#include "shell/toolbars.h"
#include "tools/spell_background.h"

namespace {

constexpr int kActOptions = 245;
constexpr int kActUserKeyDefine = 246;

// The paper values in the order of the sheet's record.
constexpr std::int32_t EnvConfig::*kPaperFields[11] = {
    &EnvConfig::Paperlogpaper,     &EnvConfig::Paperlandscape,   &EnvConfig::Paperpagelen,
    &EnvConfig::Paperpagewid,      &EnvConfig::Papertopmargin,   &EnvConfig::Paperbottommargin,
    &EnvConfig::Paperleftmargin,   &EnvConfig::Paperrightmargin, &EnvConfig::Paperheaderlen,
    &EnvConfig::Paperfooterlen,    &EnvConfig::Papergutterlen};
// The order is that of the record's htmlColours array, since both are walked with the same index.
constexpr std::int32_t EnvConfig::*kHtmlColourFields[5] = {
    &EnvConfig::HtmlTagColor, &EnvConfig::HtmlTagNameColor, &EnvConfig::HtmlTagAttrColor,
    &EnvConfig::HtmlCommentColor, &EnvConfig::HtmlTextColor};
constexpr std::int32_t EnvConfig::*kShadeColourFields[3] = {
    &EnvConfig::HtmlTagShadeColor, &EnvConfig::HtmlCommentShadeColor,
    &EnvConfig::HtmlTextShadeColor};
// Runs parallel to the shade colours above: the same index means the same part of the HTML text in
// both arrays.
constexpr std::int32_t EnvConfig::*kShadePercentFields[3] = {
    &EnvConfig::HtmlTagShadePercent, &EnvConfig::HtmlCommentShadePercent,
    &EnvConfig::HtmlTextShadePercent};

// Both directions of the copy, field by field, from one list.
template <class Config, class Record>
void copyFields(Config& c, Record& r, bool toRecord) {
    // The direction is chosen at run time, so both assignments must compile for every field.
    // Neither side can therefore be const, and callers holding a const object pass a copy. The
    // cast turns a record value back into the configuration field's own type.
    const auto same = [toRecord](auto& configField, auto& recordField) {
        if (toRecord)
            recordField = configField;
        else
            configField = static_cast<std::remove_reference_t<decltype(configField)>>(recordField);
    };
    // A new option needs only one line in this list to travel both ways. The empty-lines setting
    // is not here because its record field also has a third state, -1, which its callers handle.
    same(c.EtcSkipTbl, r.EtcSkipTbl);
    same(c.EtcInsModeLock, r.EtcInsModeLock);
    same(c.VCenterInTable, r.VCenterInTable);
    same(c.EtcSmartQuot, r.EtcSmartQuot);
    same(c.EtcUseVBracket, r.EtcUseVBracket);
    same(c.EtcbSaveInterval, r.EtcbSaveInterval);
    same(c.EtcSaveInterval, r.EtcSaveInterval);
    same(c.EtcbTimedSaveInterval, r.EtcbTimedSaveInterval);
    same(c.EtcTimedSaveInterval, r.EtcTimedSaveInterval);
    same(c.EtcDoBackUp, r.EtcDoBackUp);
    same(c.FileCompress, r.FileCompress);
    same(c.bSavePrevImage, r.bSavePrevImage);
    same(c.EmailSaveID, r.EmailSaveID);
    for (std::size_t i = 0; i < 11; ++i) same(c.*kPaperFields[i], r.paper[i]);
    same(c.LoadAscMode, r.LoadAscMode);
    same(c.LoadAscCodeType, r.LoadAscCodeType);
    same(c.SaveAscCodeType, r.SaveAscCodeType);
    same(c.PasteAscMode, r.PasteAscMode);
    same(c.PasteAscCodeType, r.PasteAscCodeType);
    same(c.ToClibAscCodeType, r.ToClibAscCodeType);
    same(c.LoadHtmlMode, r.LoadHtmlMode);
    same(c.LoadHtmlCodeType, r.LoadHtmlCodeType);
    same(c.HtmlShapeConv, r.HtmlShapeConv);
    same(c.HtmlLinkConv, r.HtmlLinkConv);
    same(c.HtmlDrawConv, r.HtmlDrawConv);
    same(c.HtmlTableConv, r.HtmlTableConv);
    same(c.HtmlBackgrImgConv, r.HtmlBackgrImgConv);
    same(c.HtmlReadHtmlCodeType, r.HtmlReadHtmlCodeType);
    for (std::size_t i = 0; i < 5; ++i) same(c.*kHtmlColourFields[i], r.htmlColours[i]);
    for (std::size_t i = 0; i < 3; ++i) {
        same(c.*kShadeColourFields[i], r.htmlShadeColours[i]);
        same(c.*kShadePercentFields[i], r.htmlShadePercents[i]);
    }
    same(c.DovizConvDocInfo, r.DovizConvDocInfo);
    same(c.DovizConvCharFont, r.DovizConvCharFont);
    same(c.DovizConvCharAttr, r.DovizConvCharAttr);
    same(c.DovizConvCodeType, r.DovizConvCodeType);
    same(c.BubbleHelp, r.BubbleHelp);
    same(c.SaveWindowsPos, r.SaveWindowsPos);
    same(c.ExitWithConfirm, r.ExitWithConfirm);
    same(c.ToolBarSize, r.ToolBarSize);
    same(c.EnableTextAssistant, r.EnableTextAssistant);
    same(c.VisualScroll, r.VisualScroll);
    same(c.HiColor1, r.HiColor1);
    same(c.HiColor2, r.HiColor2);
    same(c.DragToCreateFrame, r.DragToCreateFrame);
    same(c.DefaultFrameObjectAnchor, r.DefaultFrameObjectAnchor);
    same(c.DefaultDrawingObjectAnchor, r.DefaultDrawingObjectAnchor);
    same(c.MenuMode, r.MenuMode);
}

// The installed link is a pointer to the one static object below, so it stays valid for as long as
// the program runs.
class ShellOptions final : public SystemOptionsLink {
  public:
    SysOptionsRecord settings() override {
        SysOptionsRecord r = Options_FromConfig(Config_Current());
        // The empty-lines box shows the current document's own flag; with
        // no document it cannot be changed.
        r.emptyLinesTakeNoHeight =
            g_curDoc && g_docInfo
                ? ((g_docInfo->pageSetup[kPsOptions] & kPsRestartAtEmptyColumnStart) != 0 ? 1 : 0)
                : -1;
        return r;
    }

    int apply(const SysOptionsRecord& before, const SysOptionsRecord& after) override {
        return Options_Apply(before, after);
    }

    void runKeyMapDialog() override { Cmd_Execute(kActUserKeyDefine, 0, nullptr, 0); }
};
ShellOptions g_shellOptions;

// A change of the button size switches every toolbar's buttons.
void actOptions() {
    // Read before the sheet runs, because applying the sheet overwrites the configuration in
    // place.
    const std::int32_t buttonSize = Config_Current().ToolBarSize;
    Doc_SubEditLeave(0);
    Cmd_SetResult(DlgSysOptions_Run(0));
    const std::int32_t now = Config_Current().ToolBarSize;
    // The two values run opposite ways: size 0 gives button mode 1, and any other size gives mode
    // 0.
    if (now != buttonSize) Toolbar_SetButtonMode(now == 0 ? 1 : 0);
}

}  // namespace

SysOptionsRecord Options_FromConfig(const EnvConfig& cfg) {
    SysOptionsRecord r;
    // copyFields needs an object it could write to, even in this direction; the copy is only read.
    EnvConfig copy = cfg;
    copyFields(copy, r, true);
    r.emptyLinesTakeNoHeight = cfg.EtcDeleteEmptyLine != 0 ? 1 : 0;
    r.RibbonAlignButton = cfg.RibbonAlignButton;
    return r;
}

void Options_ToConfig(const SysOptionsRecord& r, EnvConfig* cfg) {
    SysOptionsRecord copy = r;
    copyFields(*cfg, copy, false);
    // A negative value means the box could not be changed, so the configured default stays.
    if (r.emptyLinesTakeNoHeight >= 0) cfg->EtcDeleteEmptyLine = r.emptyLinesTakeNoHeight ? 1 : 0;
}

// The configuration is written first because the steps below read it. The record before editing
// serves only for comparison, so costly work is done just for options that differ. The answer is
// that of the final save; by then the changes are already in force.
int Options_Apply(const SysOptionsRecord& before, const SysOptionsRecord& after) {
    EnvConfig& cfg = Config_Current();
    Options_ToConfig(after, &cfg);
    // The current document lays its empty lines at a column foot out anew.
    if (after.emptyLinesTakeNoHeight >= 0 &&
        after.emptyLinesTakeNoHeight != before.emptyLinesTakeNoHeight && g_curDoc && g_docInfo) {
        std::int32_t& flags = g_docInfo->pageSetup[kPsOptions];
        // Only this one bit changes; the page setup's other option bits are kept.
        flags = after.emptyLinesTakeNoHeight != 0 ? (flags | kPsRestartAtEmptyColumnStart)
                                                  : (flags & ~kPsRestartAtEmptyColumnStart);
        if (g_docInfo->body) LayoutText_MarkDirty(g_docInfo->body, 0);
    }
    // New documents take the paper from here on.
    DocFile_ApplyConfigDefaults();
    // The options the input code keeps a copy of.
    L20_ImeSetSmartQuotes(cfg.EtcSmartQuot);
    Ui_SetInputOptions(cfg.EtcUseVBracket);
    if (after.HiColor1 != before.HiColor1 || after.HiColor2 != before.HiColor2)
        Doc_MarkAllForRedraw();
    // Must follow the configuration write: Menu_Load finds the Window menu by the new MenuMode.
    if (after.MenuMode != before.MenuMode) Menu_Load(cfg.MenuMode);
    // The background check switched on looks at every open document again;
    // switched off, it leaves no misspelling mark on any of them.
    if ((after.EnableTextAssistant != 0) != (before.EnableTextAssistant != 0)) {
        Document* current = g_curDoc;
        for (int i = 0; i < g_docWinList.count; ++i) {
            Document* doc = g_docWinList.recs[i].doc;
            if (!doc) continue;
            // Each document is made current while its marks are handled, and the user's own
            // document becomes current again after the loop.
            Doc_SetCurrent(doc);
            if (after.EnableTextAssistant != 0)
                Spell_BgResetAll(*doc);
            else
                Spell_BgClearAll(*doc);
        }
        Doc_SetCurrent(current);
    }
    // Set on every apply, without comparing the records.
    Toolbar_ActivateTooltipsAll(cfg.BubbleHelp);
    return Config_SaveCurrent();
}

void Shell_InstallOptionsAction() {
    g_systemOptions.install(&g_shellOptions);
    Cmd_InstallHandler(kActOptions, &actOptions);
}

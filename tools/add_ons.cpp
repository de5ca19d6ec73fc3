// The add-ons' actions and the wires through which the command system and
// the menus ask them: the spelling check, the quick-correct switches and
// list, and the automatic Korean/English switch (578).
#include "tools/add_ons.h"

#include "commands/action_table.h"
#include "commands/addons_link.h"
#include "commands/edit_action_support.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/ui/window.h"
#include "tools/dictionary.h"
#include "tools/translator.h"

namespace {

constexpr int kActSpellCheck = 255;
constexpr int kActQuickCorrect = 275;
constexpr int kActToggleAutoText0 = 515;
constexpr int kActToggleAutoText2 = 516;
constexpr int kActToggleAutoText1 = 517;
constexpr int kActToggleKoreanEnglish = 578;

// The speller's own dialog: only focused when it is open already.
void actSpellCheck() {
    if (!Cmd_Performs()) return;
    const SpellCallbackTable table = App_SpellCallbacks();
    if (void* open = table.getDialogWnd()) {
        SetFocus(static_cast<HWND>(open));
        Cmd_SetResult(1);
        return;
    }
    if (void* window = Spell_CreateDialog()) {
        table.setDialogWnd(window);
        Cmd_SetResult(1);
    }
}

void actQuickCorrect() {
    if (!Cmd_Performs() || !g_curDoc) return;
    // Without the add-on's window for its list the menu item would do
    // nothing at all; it says that it is not available instead.
    if (!Spell_HasAutoTextUI()) {
        L20_SetErrorStr(kErrFeatureUnavailable, "QuickCorrect");
        Cmd_SetResult(0);
        return;
    }
    void* view = g_docWinList.count > 0 ? g_docWinList.recs[0].editWindow : nullptr;
    Cmd_SetResult(Spell_AutoTextUI(view));
}

// The automatic Korean/English switch is the input code's. Turned on, it
// asks the add-on for its language state, which readies the dictionaries
// the first word will need.
void actToggleKoreanEnglish() {
    if (!Cmd_Performs()) return;
    L20_SetToggle1677(L20_GetToggle1677() ? 0 : 1);
    if (L20_GetToggle1677()) {
        int mode = 0, alternative = 0;
        Spell_SetKELang(&mode, &alternative);
    }
    Cmd_SetResult(1);
}

// Each switch becomes the negation of its state as the add-on reports it.
void actToggleAutoText() {
    if (!Cmd_Performs()) return;
    const int action = Cmd_GetId();
    const int flag = action == kActToggleAutoText0 ? 0 : action == kActToggleAutoText2 ? 2 : 1;
    Spell_SetAutoTextFlag(flag, Spell_GetAutoTextFlag(flag) ? 0 : 1);
    Cmd_SetResult(1);
}

class Speller final : public CommandSpeller {
  public:
    int autoTextFlag(int flag) override { return Spell_GetAutoTextFlag(flag); }
};

// Translate stays on the menu without a translator: running it says that
// none is installed, where a greyed item would say nothing.
class Translators final : public CommandTranslator {
  public:
    bool available() override { return true; }
};

}  // namespace

int Ui_QuickCorrectToggle() {
    return L20_GetToggle1677();
}

void Tools_InstallAddOnActions() {
    static Speller speller;
    g_commandSpeller.install(&speller);
    static Translators translators;
    g_commandTranslator.install(&translators);
    Tools_InstallTranslator();
    Tools_InstallDictionaryActions();
    Tools_InstallSpellActions();
    Cmd_InstallHandler(kActSpellCheck, &actSpellCheck);
    Cmd_InstallHandler(kActQuickCorrect, &actQuickCorrect);
    for (int action : {kActToggleAutoText0, kActToggleAutoText2, kActToggleAutoText1})
        Cmd_InstallHandler(action, &actToggleAutoText);
    Cmd_InstallHandler(kActToggleKoreanEnglish, &actToggleKoreanEnglish);
}

// The enable test: whether an action may run now. It drives the grey state
// of menu items and toolbar buttons as well as the dispatcher, so it is a
// straight run of word tests with calls only where a row needs them.
#include <algorithm>
#include <initializer_list>

#include "commands/action_table.h"
#include "commands/addons_link.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/objects_link.h"
#include "commands/shell_link.h"
#include "layout/edit/block.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/quick_correction.h"
#include "model/interop_link.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/float_obj.h"
#include "model/scrap.h"
#include "model/words.h"
#include "platform/folders.h"
#include "platform/input/ime.h"

int g_visibleDocWinCount = 0;

namespace {

constexpr std::int32_t kBlockKindMask = 0x7F;
constexpr std::int32_t kUndeleteShown = 0x100;
constexpr int kModeNormal = 0, kModeLineDraw = 1, kModeCellBlock = 2;
constexpr int kInputModeSystem = 130;
constexpr std::uint32_t kViewReadOnly = 0x1, kViewNoCopy = 0x2, kViewNoSave = 0x4,
                        kViewNoPrint = 0x200;

// The document's state as the conditions read it; with no current
// document, normal editing in the body text with nothing selected.
struct DocState {
    int mode = kModeNormal;
    std::int32_t blockMode = 0;
    bool cellBlock = false;
    bool objects = false;
    std::int32_t textKind = kTextBody;
    std::uint32_t viewFlags = 0;
    std::int32_t pen = 0;
};

DocState currentState() {
    DocState s;
    if (!g_curDoc) return s;
    s.mode = g_edit->mode;
    s.blockMode = g_block->mode;
    s.cellBlock = Block_HasCellBlock() != 0;
    s.objects = g_block->selectedCount > 0;
    s.textKind = g_edit->textKind;
    s.viewFlags = g_edit->flags;
    s.pen = g_edit->lineDraw.penMode;
    return s;
}

bool bothSet(std::uint32_t flags, std::uint32_t a, std::uint32_t b) {
    return (flags & a) && (flags & b);
}

// Which object kinds may be inserted into the current text: tables, text
// boxes and buttons (0-2) only into the body text, pictures and lines (4,
// 5) anywhere.
bool objectKindsAllowed(const DocState& s, std::initializer_list<int> kinds) {
    return std::ranges::all_of(kinds,
                               [&](int kind) { return kind >= 4 || s.textKind == kTextBody; });
}

bool hyperlinkAtCaret() {
    if (!g_curDoc) return false;
    std::int32_t kind = -1;
    const FloatObj* obj = Ctrl_ObjAtCaret(&kind);
    return obj && Mark_HasHyperlink(*obj);
}

bool canPaste(const DocState& s) {
    if (s.textKind == kTextCell && !g_commandObjects->tableRestriction(1) &&
        g_commandObjects->cellClipboardHasCells())
        return true;
    return s.mode == kModeNormal &&
           ((g_curDoc && !Scrap_IsEmpty()) || g_modelInterop->clipboardCanPaste());
}

bool isHanja(HChar ch) {
    return (ch & 0xC000) == 0x4000;
}

bool wordAtCaretHasHanja() {
    const HString word = Text_WordAtCaret();
    return std::ranges::any_of(word.substr(0, 81), isHanja);
}

bool inputSwitchAllowed() {
    if (L20_IsSharedInstall()) return false;
    const int mode = L20_ImeGetMode();
    return (mode >= 70 && mode <= 74) || mode == 32 ||
           (mode == kInputModeSystem && L20_GetInputCountry() != 0);
}

// Actions with a case of their own (enable bit 0x80000000).
bool ownCase(int action, const DocState& s) {
    switch (action) {
        case 47:   // InsertTab
        case 244:  // Cancel
            return !(s.blockMode & kUndeleteShown);
        case 355:  // UndeleteRestore
        case 356:  // UndeleteCancel
            return (s.blockMode & kUndeleteShown) != 0;
        case 88:  // FileSaveAs
            return !bothSet(s.viewFlags, kViewReadOnly, kViewNoSave);
        case 92:   // PrintPreview
        case 93:   // Print
        case 604:  // SendFax
            return !bothSet(s.viewFlags, kViewReadOnly, kViewNoPrint);
        case 95:  // EditUndo: a deleted block, or the correction just made
            return (g_docExtra && g_docExtra->undeleteCount > 0) || Text_CanRevertAutoText();
        case 96:  // EditCopy
            return !(s.viewFlags & kViewNoCopy);
        case 98:  // EditPaste
        case 99:  // EditPasteSpecial
            return canPaste(s);
        case 602:  // EditPasteCode
            return s.mode == kModeNormal && g_modelInterop->clipboardCanPaste();
        case 187:  // Sort
            return s.cellBlock || s.mode != kModeCellBlock;
        case 251:  // PrinterSetup
        case 256:  // DictionaryLookup
        case 482:  // InvokeChartDialog
            return !L20_IsSharedInstall();
        case 260:  // InsertTable
        case 261:  // InsertTextBox
        case 262:  // InsertButton
            return objectKindsAllowed(s, {0, 1, 2});
        case 264:  // InsertPicture
        case 265:  // InsertLine
            return objectKindsAllowed(s, {4, 5});
        case 263:  // InsertEquation
            return s.textKind == kTextBody || (g_edit && g_edit->equation);
        case 266:  // ModifyTable ... ModifyLine
        case 267:
        case 268:
        case 269:
        case 270:
        case 271:
        case 389:  // ModifyHyperText
            return Ctrl_ObjKindFromCmd(action) != 0;
        case 388:  // InsertHyperText
            return (s.blockMode & kBlockKindMask) != kBlockColumn && objectKindsAllowed(s, {2});
        case 420:  // TextToTable
            return (s.blockMode & kBlockKindMask) != kBlockColumn;
        case 390:  // HyperlinkFollow
            return Mark_HyperlinkMode() && hyperlinkAtCaret();
        case 197:  // CharSuperSubCycle: an equation's script has ^ and _ instead
            return !(g_edit && g_edit->equation);
        case 303:  // CaptionEdit: a box or a picture at the caret
            return Ctrl_ObjAtCaretExists() != 0;
        case 347:  // InputKeyboardText
            return L20_ImeGetMode() != kInputModeSystem;
        case 408:  // InputImeSwitch
            return inputSwitchAllowed();
        case 359:  // OleLinks
            return g_commandInterop->hasLinkedObjects();
        case 418:  // DictionaryHanja
            return wordAtCaretHasHanja();
        case 526:  // Translate
            return g_commandTranslator->available();
        case 578:  // ToggleQuickCorrectEngKor
            return g_commandSpeller->autoTextFlag(2) != 0;
        case 592:  // TextEditDialog
            return Cmd_CanEditClickHere();
        default:
            return true;
    }
}

// The enable bits in the order they are tested; each answers whether the
// condition disables the action.
bool enableBitsPass(int action, std::uint32_t bits, const DocState& s) {
    const bool block = s.blockMode != 0;
    const bool body = s.textKind == kTextBody;
    const bool cell = s.textKind == kTextCell;
    const bool lineDraw = s.mode == kModeLineDraw;
    if ((bits & kEnNoBlock) && block) return false;
    if ((bits & kEnNeedsBlock) && !block) return false;
    if ((bits & kEnNoCellBlock) && s.cellBlock) return false;
    if ((bits & kEnNeedsCellBlock) && !s.cellBlock) return false;
    if ((bits & kEnNeedsSelection) && !s.cellBlock && s.mode != kModeCellBlock && !block &&
        !s.objects)
        return false;
    if ((bits & kEnInnerTextOnly) && body) return false;
    if ((bits & kEnBodyTextOnly) && !body) return false;
    if ((bits & kEnNotInCell) && cell) return false;
    if ((bits & kEnCellOnly) && !cell) return false;
    if ((bits & kEnCellTableFree) && (!cell || g_commandObjects->tableRestriction(1))) return false;
    if ((bits & kEnCellTableOpen) && cell && g_commandObjects->tableRestriction(2)) return false;
    if ((bits & kEnNotOtherText) && s.textKind == kTextInner) return false;
    if ((bits & kEnOtherTextOnly) && s.textKind != kTextInner) return false;
    if ((bits & kEnNeedsObjects) && !s.objects) return false;
    if ((bits & kEnNoObjects) && s.objects) return false;
    if ((bits & kEnPenUp) && lineDraw && s.pen != 0) return false;
    if ((bits & kEnPenDown) && lineDraw && s.pen == 0) return false;
    if ((bits & kEnDrawingCommand) && g_commandObjects->refusesAction(action)) return false;
    if ((bits & kEnWritable) && (s.viewFlags & kViewReadOnly)) return false;
    if ((bits & kEnOwnCase) && !ownCase(action, s)) return false;
    return true;
}

}  // namespace

std::uint32_t Cmd_ViewModeBit(int mode) {
    switch (mode) {
        case 0:
            return kModeBitNormal;
        case 1:
            return kModeBitLineDraw;
        case 2:
            return kModeBitCellBlock;
        case 3:
            return kModeBitPreview;
        default:
            return 0;
    }
}

int Cmd_TestEnabled(int action) {
    if (action < 0 || action >= kActionCount) return 0;
    const ActionRow& row = g_actionTable[action];
    const DocState s = currentState();
    const std::uint32_t modeBit = Cmd_ViewModeBit(s.mode);
    if (modeBit == kModeBitPreview) return (row.modeMask & kModeBitPreview) ? 1 : 0;
    if (!(row.modeMask & modeBit)) return 0;
    if (!(row.enableBits & kEnWithoutWindow) && g_visibleDocWinCount <= 0) return 0;
    return enableBitsPass(action, row.enableBits, s) ? 1 : 0;
}

void Cmd_RefreshDocWinCount() {
    g_visibleDocWinCount = g_docWinList.count - g_commandShell->minimizedDocWindows();
}

int Cmd_IsEnabled(int action) {
    Cmd_RefreshDocWinCount();
    return Cmd_TestEnabled(action);
}

int Cmd_IsEnabledNoRefresh(int action) {
    return Cmd_TestEnabled(action);
}

std::uint32_t Cmd_SetEnableBits(int action, std::uint32_t bits) {
    if (action < 0 || action >= kActionCount) return 0;
    const std::uint32_t old = g_actionTable[action].enableBits;
    g_actionTable[action].enableBits = bits;
    return old;
}

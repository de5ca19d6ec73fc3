// The binary interface between the program and its speller add-on
// (libjwspell.so in the program's add-on folder): the callback table the
// add-on reads and changes the document through, and the signatures of its
// exports. Texts cross it as zero-terminated UTF-16 (Unicode), one unit for
// each unit of the paragraph, so that offsets agree on both sides.
#pragma once

#include <cstdint>

extern "C" {

// Slot 0's query record.
struct SpellBlockQuery {
    std::int32_t request;  // 0 block and caret to its start, 1 block mode, 2 caret
    std::int32_t caretPara;
    std::int32_t caretIndex;
    std::int32_t startPara;
    std::int32_t startIndex;
    std::int32_t endPara;
    std::int32_t endIndex;
    std::int32_t blockMode;
};

// The 21 services of the program, in their slot order. Paragraph numbers
// count from 0 in the current text; a paragraph handle is the program's
// own and only handed back.
struct SpellCallbackTable {
    int (*blockQuery)(SpellBlockQuery* query);                         // 0
    void (*selectRange)(int paraA, int indexA, int paraB, int indexB);  // 1
    void (*clearBlock)();                                               // 2
    void (*moveCaret)(int para, int index);                             // 3
    int (*nextParagraph)();                                             // 4
    int (*replaceWord)(const char16_t* text);                           // 5
    void (*updateView)();                                               // 6
    int (*caretParaId)();                                               // 7
    int (*caretOffset)();                                               // 8
    int (*paraLastIndex)();                                             // 9
    void (*wordStart)();                                                // 10
    void (*listStart)();                                                // 11
    int (*textFromCaret)(char16_t* buffer, int capacity, int wordFlag);  // 12
    int (*skipControls)(int enter, char16_t* code);                     // 13
    int (*paraNumber)(int which);                                       // 14
    void* (*getDialogWnd)();                                            // 15
    void (*setDialogWnd)(void* window);                                 // 16
    void (*pickSymbol)();                                               // 17
    int (*dictionaryRequest)(char16_t* text, int count, int mode);      // 18
    void (*setMarkRange)(void* para, int start, int end, int mark, int byNumber);  // 19
    void (*paraState)(void* para, int request);                         // 20
};

// What the program's speller dialog tells the add-on's procedure.
enum SpellDialogEvent : std::int32_t {
    kSpellDlgInit = 1,     // made and filled from its template
    kSpellDlgCommand = 2,  // a: the control's id, b: its notification (1 a list's choice changed)
    kSpellDlgNotice = 3,   // an edit window got the focus
    kSpellDlgClose = 4,    // the window system or Esc asks it to close
    kSpellDlgGone = 5,     // destroyed by the program (its owner went)
};
using SpellDialogProc = void (*)(void* dialog, std::int32_t event, std::int32_t a, std::int32_t b);

// The controls of the speller dialog's template.
enum SpellDialogItem : std::int32_t {
    kSpellItemWord = 1001,     // the word not found (read only)
    kSpellItemChange = 1002,   // what it becomes
    kSpellItemList = 1003,     // the suggestions
    kSpellItemStatus = 1004,   // a line of state
    kSpellItemReplace = 1010,
    kSpellItemReplaceAll = 1011,
    kSpellItemSkip = 1012,
    kSpellItemSkipAll = 1013,
    kSpellItemAdd = 1014,
    kSpellItemClose = 2,
};

// The program's texts the add-on shows, by number.
enum SpellHostText : std::int32_t {
    kSpellTextDone = 9527,      // the walk reached the end of the text
    kSpellTextChecking = 9528,  // while it looks for the next word
    kSpellTextAddFailed = 9529,
};

// The program's windows as the add-on reaches them: its dialog is the
// program's template, in the interface language, driven by the add-on's
// procedure. Texts are UTF-8.
struct SpellHostUi {
    void* (*createDialog)(void* owner, SpellDialogProc proc);  // null when it cannot
    void (*destroyDialog)(void* dialog);
    void (*setText)(void* dialog, std::int32_t id, const char* text);
    // Copies at most size - 1 bytes and a zero; answers the bytes copied.
    std::int32_t (*getText)(void* dialog, std::int32_t id, char* text, std::int32_t size);
    void (*enable)(void* dialog, std::int32_t id, std::int32_t on);
    void (*listReset)(void* dialog, std::int32_t id);
    void (*listAdd)(void* dialog, std::int32_t id, const char* text);
    std::int32_t (*listSelection)(void* dialog, std::int32_t id);  // -1 none
    void (*listSelect)(void* dialog, std::int32_t id, std::int32_t index);
    void (*focus)(void* dialog, std::int32_t id);
    const char* (*text)(std::int32_t number);  // valid until the next call
    // From version 3: the program's other templates, run modally over the
    // owner (-1 when it cannot be shown, else what end was given), and
    // the check boxes and list items of a dialog.
    std::int32_t (*runDialog)(void* owner, std::int32_t templateKind, SpellDialogProc proc);
    void (*endDialog)(void* dialog, std::int32_t code);
    std::int32_t (*checked)(void* dialog, std::int32_t id);
    void (*check)(void* dialog, std::int32_t id, std::int32_t on);
    void (*listDelete)(void* dialog, std::int32_t id, std::int32_t index);
};

// The templates of runDialog.
enum SpellTemplateKind : std::int32_t {
    kSpellTemplateQuickCorrect = 1,  // the quick-correct list
};

// The controls of the quick-correct list's template.
enum QuickCorrectItem : std::int32_t {
    kQuickItemTyped = 1101,    // the word as typed
    kQuickItemBecomes = 1102,  // what it becomes
    kQuickItemList = 1103,     // the pairs, one a line
    kQuickItemAdd = 1104,      // adds (or changes) the pair of the two fields
    kQuickItemDelete = 1105,   // deletes the chosen pair
    kQuickItemOn = 1106,       // the switch: correct while typing
    kQuickItemOk = 1,
    kQuickItemCancel = 2,
};

// What the program tells the add-on when it links: where its installed
// data and the user's settings live (each ending in '/'), from version 2
// its windows, and from version 3 its modal dialogs.
struct SpellHost {
    std::int32_t version;  // kSpellHostVersion
    const char* dataDir;
    const char* configDir;
    const SpellHostUi* ui;  // version 2
};
inline constexpr std::int32_t kSpellHostVersion = 3;

// Suggestions: at most ten, each in a slot of 40 units.
inline constexpr int kSpellSuggestSlots = 10;
inline constexpr int kSpellSuggestUnits = 40;
// The auto-text output buffer.
inline constexpr int kAutoTextUnits = 4096;

using SpellLinkFn = int (*)(const SpellHost* host, const SpellCallbackTable* table);
using SpellCreateDialogFn = void* (*)(void* window);
using SpellInitFn = int (*)();
using SpellCheckFn = int (*)(void* para, const char16_t* copy, int from, int from2, int to,
                             int flag);
using SpellSuggestFn = int (*)(void* para, const char16_t* copy, int from, int wordStart,
                               int wordLength, char16_t* buffer, int flag, int* count);
using SpellCloseFn = void (*)();
using SpellAddWordFn = int (*)(const char16_t* word, void* window);
using SpellIntFn = int (*)(int);
using SpellInt2Fn = int (*)(int, int);
using SpellInt3Fn = int (*)(int, int, int);
using SpellInt4Fn = int (*)(int, int, int, int);
using SpellVoidIntFn = int (*)();
using AutoTextUiFn = int (*)(void* window);
using AutoTextCheckFn = int (*)(const char16_t* text, int length, char16_t* out, int* offset,
                                int* outLength);
using AutoTextChangeFn = int (*)(const char16_t* text, int length, int* count,
                                 const char16_t* imeBuffer, int imeCount, int* outLength,
                                 int imeState, int flag);
using AutoTextSetFlagFn = void (*)(int flag, int state);
using AutoTextLangFn = int (*)(int* mode, int* alternative);
using AutoTextCloseFn = void (*)();
}

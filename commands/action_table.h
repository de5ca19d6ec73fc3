// The table of numbered actions. Every editing operation is an action
// 0..605; menus, keys, toolbar buttons, macros and automation name actions
// by number and only the dispatcher (dispatcher.h) calls their handlers.
// The numbers, the column values and the parameter sizes are part of every
// stored key map, macro and automation script: they never change.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int kActionCount = 606;

// A handler takes no arguments: it reads its phase flags, parameter record
// and extra value from the dispatcher's call stack.
using ActionHandler = void (*)();

// Where a row's handler stands. Rows the design leaves without a handler
// are kept apart from rows whose handler belongs to a part of the program
// that is not built yet: running one of those records kErrFeatureUnavailable.
enum class HandlerState : std::uint8_t {
    kBuilt,    // the real handler
    kPending,  // a stand-in: the feature is not available yet
    kEmpty,    // the row has no handler by design; running it does nothing
};

// Who builds an action's handler.
enum class ActionOwner : std::uint8_t {
    kEditing,        // caret movement, selection and editing
    kMenu,           // the editor's menu commands
    kInputModes,     // input modes
    kKeyMaps,        // user key maps
    kMacros,         // keyboard macros
    kStyles,         // styles (the model)
    kMarks,          // bookmarks, cross references and hyperlinks
    kFields,         // click-here fields
    kFind,           // find, replace and go to
    kCaretHistory,   // the caret's previous positions
    kTables,         // tables and cell blocks
    kDrawing,        // drawing objects and templates
    kDrawingArrays,  // arrays of drawing objects
    kFiles,          // document files
    kPrinting,       // printing, preview, labels, manuscript paper
    kInterop,        // internet, OLE objects, charts and mail
    kTools,          // line drawing, spelling, Hanja by radical, document search
    kNone,           // rows without a handler
};

// Editing modes as mode-mask bits.
enum ModeBit : std::uint32_t {
    kModeBitNormal = 0x1,
    kModeBitLineDraw = 0x2,
    kModeBitCellBlock = 0x4,
    kModeBitPreview = 0x80000000u,
};

// Steps the dispatcher runs around a performing call.
enum PrePostBit : std::uint32_t {
    kPreLeaveInnerText = 0x1,  // run in the body text, then come back
    kPreClearBlock = 0x2,      // a caret move ends the selections
    kPreKeepBlock = 0x4,       // a block being marked is extended instead
    kPreTrackField = 0x8,      // click-here field tracking around the action
    kPreLeaveField = 0x10,     // typing leaves the click-here field at the caret
    kPostImeNotice = 0x20,     // the input library hears of the caret move
};

// Conditions of the enable test; the table in enable_test.cpp says when
// each one disables its action.
enum EnableBit : std::uint32_t {
    kEnNeedsCellBlock = 0x1,
    kEnNoCellBlock = 0x2,
    kEnNeedsBlock = 0x4,
    kEnNoBlock = 0x8,
    kEnBodyTextOnly = 0x10,
    kEnInnerTextOnly = 0x20,
    kEnCellOnly = 0x40,
    kEnNotInCell = 0x80,
    kEnOtherTextOnly = 0x100,
    kEnNotOtherText = 0x200,
    kEnNoCondition = 0x400,  // carries no condition
    kEnWithoutWindow = 0x800,
    kEnNeedsSelection = 0x1000,
    kEnCellTableFree = 0x2000,
    kEnCellTableOpen = 0x4000,
    kEnPenUp = 0x8000,     // in line drawing, only with the pen lifted
    kEnPenDown = 0x10000,  // in line drawing, only with the pen down
    kEnNeedsObjects = 0x20000,
    kEnNoObjects = 0x40000,
    kEnDrawingCommand = 0x80000,
    kEnWritable = 0x200000,
    kEnOwnCase = 0x80000000u,
};

struct ActionRow {
    ActionHandler handler = nullptr;
    std::uint32_t modeMask = 0;
    std::uint32_t prePost = 0;
    std::uint32_t enableBits = 0;  // the only column that changes, for one call
    std::uint32_t paramSize = 0;
    // The size of the record type the handler reads, where it is larger
    // than the stored size: a record the dispatcher supplies has room for
    // both.
    std::uint32_t recordBytes = 0;
    HandlerState state = HandlerState::kEmpty;
};

// Indexed by the action number.
extern std::array<ActionRow, kActionCount> g_actionTable;

// The action's name ("MoveLeft"), or empty outside 0..605.
std::string_view Cmd_ActionName(int action);
// The action of a name; -1 when no action has it.
int Cmd_FindAction(std::string_view name);
ActionOwner Cmd_ActionOwner(int action);

// Subsystems above the command system (files, printing, interoperation,
// writing tools, the shell) install the handlers of their actions at
// start-up, with the size of the record type the handler reads. Answers
// the handler that was there, or null for a number outside 0..605, a null
// handler or a row without a handler by design.
ActionHandler Cmd_InstallHandler(int action, ActionHandler handler, std::uint32_t recordBytes = 0);

// The action an automation client may lock by name, found by halving the
// sorted list of lockable names; -1 when the name is not one of them.
int Cmd_FindLockableAction(std::string_view name);

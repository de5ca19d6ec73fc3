// The document side of document windows: finding the document of a window
// or a file, titles, new windows, temporary documents, the deferred updates
// the caret collects, the zoom and the second drawing surface of an object
// tool.
#pragma once

#include <cstdint>
#include <string>

#include "model/bars_link.h"
#include "model/document.h"
#include "model/shape_format.h"

inline constexpr std::uint32_t kErrTooManyWindows = 0x200000E6;
inline constexpr int kMaxDocWindows = 9;
inline constexpr int kMaxTempDocs = 10;

// What the model knows of a document window. The shell makes the windows
// and registers them here, most recently active first.
struct DocWinRec {
    WindowHandle docWindow = nullptr;
    WindowHandle editWindow = nullptr;
    WindowHandle splitWindow = nullptr;
    Document* doc = nullptr;
};

struct DocWinList {
    DocWinRec recs[kMaxDocWindows];
    std::int32_t count = 0;
    void* menu = nullptr;
};
extern DocWinList g_docWinList;

// Registers a window at the front of the list (the active one); 0 with
// error 0x200000E6 when nine are open.
int DocWin_Register(const DocWinRec& rec);
// Forgets a window; its document is not destroyed.
void DocWin_Unregister(WindowHandle docWindow);
// Moves a window to the front of the list.
void DocWin_Activate(WindowHandle docWindow);
// A destroyed document leaves the window list and the temporary stack.
void DocWin_ForgetDocument(const Document* doc);

Document* Doc_OfWindow(WindowHandle docWindow);
// The previous current document, or null.
Document* Doc_MakeWindowCurrent(WindowHandle docWindow);
Document* Doc_FirstWindowCurrent();
// The open document with that file path, letter case ignored.
Document* Doc_FindByFile(const std::string& path);
Document* Doc_MakeFileCurrent(const std::string& path);

void Doc_OnResize(std::int32_t width, std::int32_t height);
int Doc_Reinit();
int Doc_ReinitAndRetitle();
void Doc_IdleRefresh();

void Doc_SetTitle(const std::string& path, int hasFile);
void Doc_SetTitleText(const std::string& text);
int Doc_IsEmptyUntitled();
// 1 a new window, 0 the current empty document may be reused, -1 refused.
int Doc_NewWindow(const char* name, int reuse);

// The indents and tab stops the ruler reports as changed (its change
// bytes 4-7, relative values) go to the block or the caret's paragraph;
// the ruler is refreshed either way.
void Doc_ApplyRuler(const RulerParaRec& rec);

std::uint32_t Doc_AddCaretFlags(std::uint32_t bits);
// Asks the idle work to update the scroll bars: the bits join the screen's
// request and a non-zero count is counted; bits 0 clears the request and
// its count. Bits: 1 an update, 2 even when nothing changed, 4 a position
// past the end moves back instead of growing the range.
void ScrollBar_RequestUpdate(std::uint32_t bits, int count);
void Doc_ProcessDeferred();
void Doc_RefreshRulers();
void Doc_SetViewMargins(const std::int32_t margins[4]);
// The zoom in percent x 100; the record's percent receives it / 100.
std::int32_t Doc_ComputeZoom(ZoomRec& rec);
void Doc_ApplyZoom(ZoomRec& rec);

void Doc_ShowToolSurface(int on);
int Doc_EnsureToolSurface();
void Doc_SetToolSurfaceFlag(int value);
int Doc_ToolSurfaceFlag();

// A document without window made current (at most ten deep).
int Doc_PushTemp();
// Restores the previous current document and destroys the temporary one.
void Doc_PopTemp();
int Doc_TempDepth();
// The newest temporary document (the one Doc_PushTemp made current last);
// null when there is none.
Document* Doc_TempTop();

void Doc_MarkAllForRedraw();
const ParaShape* Doc_CaretParaShape();

// Help by topic: our own HTML pages, shown in a small viewer window. Pages
// live in the data folder's help/<language>/ folder: help/ko/ or help/en/,
// the interface language first and the other one after it. A topic key
// KEY is page KEY.html, a context number N is page context_N.html, and the
// contents are index.html. A topic without a page shows a page saying that
// there is no help for it; help never shows an error box.
#pragma once

#include <string>

#include "platform/ui/window.h"

// HELP_KEY (257): the topic `key`; HELP_CONTEXT (1) with a null key: the
// contents; HELP_QUIT (2): closes the viewer. The help file's name is kept
// for the callers and ignored: all topics live in one set of pages.
// Answers 1, or 0 for an unknown command.
int L20_WinHelp(HWND owner, const char* helpFile, UINT command, const char* key);
// HELP_CONTEXT with a context number (0: the contents); HELP_QUIT closes.
int L20_WinHelpContext(HWND owner, const char* helpFile, UINT command, int context);

// The language of help pages and of the layer's own texts ("ko" or "en").
// The default comes from the locale.
void Ui_SetInterfaceLanguage(const std::string& language);
std::string Ui_InterfaceLanguage();

// For tests: the viewer's window (null when closed) and the page it shows
// (the file's path, or empty for the generated no-help page).
HWND Ui_HelpViewerWindow();
std::string Ui_HelpViewerPage();

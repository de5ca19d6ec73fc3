// Where the window layer meets parts of the program that are built later or
// elsewhere. Each entry says what stands in until then.
#pragma once

// The interface language of the layer's own texts (message-box buttons,
// the help viewer and its no-help page): Ui_SetInterfaceLanguage (help.h).
// Stand-in: the locale ("ko" when LANG, LC_MESSAGES or LC_ALL starts with
// "ko", else "en"). The shell sets it from the saved interface language
// when it chooses the resource bundle's language.

// Drawing contexts for BeginPaint and EndPaint: PaintContextHooks
// (backing.h), installed by the drawing layer. Stand-in: BeginPaint answers
// a null context; procedures may draw into Ui_BackingImage directly.

// Dialog-message routing: IsDialogMessage and L20_Query1815 (window.h)
// handle Escape, Enter (the focused push button or DM_GETDEFID's default),
// Tab into WS_EX_CONTROLPARENT pages, F1 (WM_HELP) and the arrows of radio
// groups, and dispatch the rest; the dialogs and controls of
// platform/ui/dialogs/ answer DM_GETDEFID, WM_GETDLGCODE and BM_CLICK.
// Access keys of control texts are Qt's own shortcuts.

// Start-up: the main routine's fixed order, the initialisation steps, the
// user mode and the opening of the documents the command line names.
#pragma once

#include <span>
#include <string>

#include "model/document.h"
#include "platform/resources/res_module.h"

// The process entry: brings the program up, runs the message loop, shuts
// down, and answers the exit code. argv[0] is the program.
int App_WinMain(std::span<const std::string> argv, int showCommand);

// Installs the layers above the model as the model's links: the shell,
// text layout, the view, the editing code, the command system and the
// files.
void App_InstallModelHooks();
// Installs the command system's hooks into the model and the editing
// actions' handlers.
void App_InstallCommandHandlers();
// The shell alone as the model's shell (model/shell_link.h): document
// windows, questions, input waiting and the fatal error.
void App_InstallModelShell();
// Installs the file actions' handlers and their hooks into the shell: the
// recent lists, the settings they read, the frame and document windows.
void App_InstallFileActions();

// The initialisation steps; answers the document argument's index (0 = none).
int App_Init(std::span<const std::string> argv);
// Registers "JwdMainEdit" and "JwdViewWindow"; false when either fails.
bool App_RegisterViewClasses();
// Reads "User Type" of "ZAM.INI"; when the mode changed, applies it to the
// settings and the dialogs' expand states, then clears the change.
void App_LoadUserMode();
// Whether the user mode changed at this start (kept for the whole run).
bool App_UserModeChanged();

// Opens what the command line names, or a new document, the recovery of
// autosaved files and the pick list. Answers 1 when it printed and asked
// the program to quit.
int App_OpenCommandLineDocuments(std::span<const std::string> argv);
// Prints the current document to a named printer; 0 when any name is
// missing.
int App_PrintTo(std::string_view printer, std::string_view driver, std::string_view port);
void App_FirstStartNotice();
// Runs the current document's idle work until none is left (at most 100
// items) with the caret hidden, and updates its windows.
void App_WaitIdle();

// The resource texts.
const ResModule* App_OpenResModule();
void App_CloseResModule();
const ResModule* App_ResModule();

// The scrap document that copy and paste go through (the model's): made
// and made current at start-up, destroyed at shutdown.
void App_CreatePasteBuffer(const std::string& styleFile);
Document* App_ScrapDocument();
void App_FreePasteBuffer();

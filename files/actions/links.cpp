/*
 * Defines the wires through which the file actions reach dialogs, recent files, settings, windows,
 * the automation client and special views.
 */
#include "files/actions/dialogs_link.h"
#include "files/actions/interop_link.h"
#include "files/actions/shell_link.h"

Wire<FileDialogs> g_fileDialogs("FileDialogs");
Wire<RecentFiles> g_recentFiles("RecentFiles");
Wire<FileSettings> g_fileSettings("FileSettings");
Wire<DocumentWindows> g_documentWindows("DocumentWindows");
Wire<AutomationClient> g_automationClient("AutomationClient");
Wire<SpecialViews> g_specialViews("SpecialViews");

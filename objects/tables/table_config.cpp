/*
 * Defines the wires to the table code's settings and dialogs.
 */
#include "objects/tables/table_config.h"

Wire<TableSettings> g_tableSettings("TableSettings");

#include "objects/tables/table_dialog_link.h"

Wire<TableDialogs> g_tableDialogs("TableDialogs");

// The wires through which the command system reaches what stands above it.
#include "commands/addons_link.h"
#include "commands/dialogs_link.h"
#include "commands/format_dialogs_link.h"
#include "commands/objects_link.h"
#include "commands/page_background_link.h"
#include "commands/shell_link.h"
#include "commands/table_link.h"

// Each line defines one wire object at namespace scope and hands it its interface's name as text.
// Command code calls through these objects with the arrow operator: the link actions, for example,
// get the address to open from g_commandInterop->linkAddress.
Wire<CommandShell> g_commandShell("CommandShell");
Wire<CommandObjects> g_commandObjects("CommandObjects");
Wire<CaretTables> g_caretTables("CaretTables");
Wire<ScrapDialogs> g_scrapDialogs("ScrapDialogs");
Wire<DateDialogs> g_dateDialogs("DateDialogs");
Wire<OutlineDialogs> g_outlineDialogs("OutlineDialogs");
Wire<NumberDialogs> g_numberDialogs("NumberDialogs");
Wire<FieldDialogs> g_fieldDialogs("FieldDialogs");
Wire<PageBackgroundDialogs> g_pageBackgroundDialogs("PageBackgroundDialogs");
Wire<CommandInterop> g_commandInterop("CommandInterop");
Wire<CommandTranslator> g_commandTranslator("CommandTranslator");
Wire<CommandSpeller> g_commandSpeller("CommandSpeller");

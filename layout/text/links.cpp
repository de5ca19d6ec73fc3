// The wires through which text layout and drawing reach what stands above
// them.
#include "layout/text/objects_link.h"
#include "layout/text/shell_link.h"
#include "layout/text/tools_link.h"

Wire<LayoutObjects> g_layoutObjects("LayoutObjects");
Wire<LayoutTools> g_layoutTools("LayoutTools");
Wire<ViewColours> g_viewColours("ViewColours");

// The image of each toolbar button: a standard icon name where the desktop's
// themes have one, else a small drawing of our own on a 16-pixel grid.
#pragma once

#include "platform/ui/toolbar.h"
#include "shell/toolbars/toolbar_tables.h"

ToolImage Toolbar_ButtonImage(int commandId);

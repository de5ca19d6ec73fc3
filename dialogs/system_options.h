// The system options dialog. Not built yet: system_options_stubs.cpp.
#pragma once

// Shows the dialog on a page; answers the button that closed it, 0 when
// it was not shown.
int DlgSysOptions_Run(int page);

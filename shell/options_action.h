// The options action (245) and the options sheet's view of the program's
// settings: the sheet's copy is taken from "Current Config" and, after OK,
// taken over, applied to the open documents and saved at once.
#pragma once

#include "dialogs/system_options.h"
#include "shell/config.h"

// The sheet's record of a settings record, and the settings after a record.
SysOptionsRecord Options_FromConfig(const EnvConfig& cfg);
void Options_ToConfig(const SysOptionsRecord& r, EnvConfig* cfg);

// OK of the sheet: takes `after` over, applies what differs from `before`
// and saves the settings at once. 1, or 0 with the pending error.
int Options_Apply(const SysOptionsRecord& before, const SysOptionsRecord& after);

// Installs the action's handler and the sheet's link.
void Shell_InstallOptionsAction();

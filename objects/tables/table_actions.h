// Installs the table actions' handlers into the action table.
#pragma once

#include <cstdint>

struct FloatObj;

void Tbl_InstallActions();

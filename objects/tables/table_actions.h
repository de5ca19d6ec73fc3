// Installs the table actions' handlers into the action table.
#pragma once

void Tbl_InstallActions();

// Installs the table code and the settings it follows.
#pragma once

void App_InstallTables();

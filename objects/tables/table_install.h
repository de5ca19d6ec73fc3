// Connects the table code to the model, layout, the editing code and the
// command system, once at start-up.
#pragma once

void Tbl_Install();

// Drawing objects as the rest of the program reaches them: their saved
// defaults, the drawing templates, and the selected object's handles. Not
// built yet: drawing_objects_stubs.cpp.
#pragma once

// Loads (1) or saves (0) the drawing defaults.
void DrawObj_LoadSaveDefaults(int load);
void DrawTpl_FreeAll();
void Paint_ObjectHandles(int on);

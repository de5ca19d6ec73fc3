// Drawing objects as the rest of the program reaches them: the drawing
// templates and the selected object's handles. Not built yet:
// drawing_objects_stubs.cpp. (The saved defaults are drawing_style.h's.)
#pragma once

void DrawTpl_FreeAll();
void Paint_ObjectHandles(int on);

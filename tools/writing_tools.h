// Writing tools as the rest of the program reaches them: the quick-find
// word index's list files and the idioms. Not built yet:
// writing_tools_stubs.cpp.
#pragma once

void QuickFind_CheckLists();
void Idiom_SaveAndFree();

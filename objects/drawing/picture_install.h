// Where the rest of the program reaches boxes and pictures: the model's
// copy and free of picture data, the drawing of objects on a page, and the
// picture actions. The shell's start-up runs Pic_Install once.
#pragma once

void Pic_Install();
// Only the model's copy and free of picture data (for programs that read
// and write documents without a window).
void Pic_InstallModelHooks();

// Facts about picture files that other parts ask without drawing them.
#pragma once

// 1 when the file starts with the header of a monochrome PCX picture (one
// bit per pixel, one plane); 0 otherwise, also when it cannot be read.
int Pic_IsPcxFile(const char* path);

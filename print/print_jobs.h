// The print pipeline as the rest of the program reaches it: the print
// action's parameter record as far as the shell fills it, whether a job is
// printing, and the multi-document print list. Not built yet:
// print_jobs_stubs.cpp.
#pragma once

#include <string>

inline constexpr int kActPrint = 93;

// The record of action 93, as far as the shell fills it.
struct PrintSettingsRec {
    std::string printer;
    std::string driver;  // file name without folder and extension
    std::string port;
    int useNamedPrinter = 0;
};

bool Print_IsPrinting();
void Print_FreeMultiDocList();

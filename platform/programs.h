// Other programs started by this one: an argument list handed to the
// program as it is, never through a shell, so that no path or name in it
// can change what runs.
#pragma once

#include <string>
#include <vector>

// Starts argv[0] (a path) with the arguments and does not wait for it; the
// finished program is reaped in the background. 1 started, 0 with the
// pending error.
int L20_StartProgram(const std::vector<std::string>& argv);
// The folder of the running program's executable, ending in '/'.
std::string L20_ProgramFolder();

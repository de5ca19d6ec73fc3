// Trace output. Traces carry no behaviour: they go to standard error when
// JWDW_TRACE is set in the environment, and to an installed sink (tests).
#pragma once

#include <functional>
#include <string_view>

void L20_DebugTrace(std::string_view text);

// Installs a sink that receives every trace line; an empty function removes it.
void L20_SetTraceSink(std::function<void(std::string_view)> sink);

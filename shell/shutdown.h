// Shutdown: releases, in a fixed order, what start-up acquired, and saves
// the state that outlives the run. The saved configuration is written after
// this, as the main routine's last step.
#pragma once

void App_ShutdownAddons();
// Runs once per process; a second call does nothing.
void App_Shutdown();

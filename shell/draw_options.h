// The drawing options (action 393): the anchors of new drawings and frames
// and whether a frame is drawn to place a new object, kept in the saved
// configuration.
#pragma once

void App_InstallDrawOptionsAction();

// The Hanja key (action 198) and its do-nothing twin (199).
#pragma once

// The box that says the Hanja dictionary knows no part of the text.
void Hanja_ConvShowNothingFound();

void Tools_InstallHanjaKey();

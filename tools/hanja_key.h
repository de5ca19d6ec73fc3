// The Hanja key (action 198) and its do-nothing twin (199).
#pragma once

struct Document;

// The box over `doc`'s window that says the Hanja dictionary knows no part
// of its text.
void Hanja_ConvShowNothingFound(const Document& doc);

void Tools_InstallHanjaKey();

// The country this system is set up for, as the original platform gave it:
// its telephone code (82 Korea, 81 Japan, 86 China, 886 Taiwan), from the
// territory of the locale (LC_ALL, LC_CTYPE, LANG). A locale without a
// territory we know gives 1.
#pragma once

int L20_GetCountryCode();

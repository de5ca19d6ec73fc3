// The conversion commands of the Edit and Tools menus and their keys:
// case (116, 278-281, 501, 502), width (412, 503, 504), kana (413, 505,
// 506) and Hanja or kana to Korean (273).
#pragma once

void Tools_InstallConversionActions();

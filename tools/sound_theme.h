// The sound-theme binding: the add-on (libjwsound.so in the program's
// add-on folder) plays a sound for named events from a theme file. The
// settings are section "Tonewave" of "ZAM.INI". Without the add-on the
// program is silent for the rest of the run.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kSoundIniFile = "ZAM.INI";
inline constexpr const char* kSoundIniSection = "Tonewave";

int Sound_OpenTheme(const std::string& path);
int Sound_CloseTheme(int n);
int Sound_GetWaveEnable();
// Plays a key by its name (compared in upper case); 0 unless sounds are
// possible and both the theme and the wave output are enabled.
int Sound_PlayWaveKey(std::string_view key);
int Sound_PlayWaveFile(const std::string& file);
int Sound_StopWave();
int Sound_EditTheme();
int Sound_SelectTheme();
void Sound_Unload();
// Loads the settings once (until the add-on is loaded); answers whether
// the theme is enabled.
int Sound_LoadConfig();
int Sound_ThemeEnabled();
void Sound_SetThemeEnabled(int on);
int Sound_IsAvailable();
// Tests use another add-on file name and start afresh.
void Sound_UseLibraryForTests(const std::string& fileName);

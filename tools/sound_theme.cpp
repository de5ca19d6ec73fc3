/*
 * Plays sounds and manages the sound theme through a shared library that is loaded on first need.
 * All state sits in one Sounds object: the library handle, the exports found so far and the
 * settings read from the ini file. Most entry points first run Sound_LoadConfig, which opens the
 * theme, and then fetch their export through bound; with no export they return 0. Unloading drops
 * the handle but keeps the paths, so the next call loads the library and opens the theme again.
 */
#include "tools/sound_theme.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/addon_folder.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/shared_library.h"

namespace {

constexpr const char* kDefaultLibrary = "libjwsound.so";
constexpr std::size_t kPathBytes = 260;

// The values index both kNames and Sounds::fns, so a new export needs its name at the same place
// in kNames, ahead of the closing count.
enum SoundExport {
    kOpenTheme,
    kCloseTheme,
    kGetWaveEnable,
    kPlayWaveKey,
    kPlayWaveFile,
    kStopWave,
    kEditTheme,
    kSelectTheme,
    kSoundExports
};

using OpenFn = int (*)(const char*);
using IntFn = int (*)(int);
using VoidFn = int (*)();
using KeyFn = int (*)(const char*, int);
using SelectFn = int (*)(const char*, char*);

struct Sounds {
    std::string library = kDefaultLibrary;
    void* module = nullptr;
    std::array<void*, kSoundExports> fns{};
    // Cleared when the library fails to load; only Sound_UseLibraryForTests, which replaces the
    // whole state, sets it again.
    bool possible = true;
    std::string themePath, soundFolder;
    bool themeEnabled = false, waveEnabled = false;
    bool configLoaded = false;
};

Sounds& sounds() {
    static Sounds s;
    return s;
}

constexpr std::array<const char*, kSoundExports> kNames = {
    "QSND_OpenTheme", "QSND_CloseTheme", "QSND_GetWaveEnable", "QSND_PlayWaveKey",
    "QSND_PlayWaveFile", "QSND_StopWave", "QSND_EditTheme", "QSND_SelectTheme"};

// A failed load turns sounds off for the run: no export is looked up again.
template <class Fn>
Fn bound(SoundExport e) {
    Sounds& s = sounds();
    if (!s.possible) return nullptr;
    // A missing export stays null and is looked up again on the next call, without turning sounds
    // off. Callers must therefore test the result.
    if (!s.fns[e]) {
        if (!s.module) s.module = L20_LoadAddOn(s.library);
        if (!s.module) {
            s.possible = false;
            return nullptr;
        }
        s.fns[e] = Lib_Symbol(s.module, kNames[e]);
    }
    // The cast is unchecked: the function type a caller names has to match the export it asks for.
    return reinterpret_cast<Fn>(s.fns[e]);
}

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string iniString(const char* key) {
    std::string value = L20_GetIniString(kSoundIniSection, key, "", kSoundIniFile);
    // Leaves room for the closing zero in a buffer of kPathBytes: at most 259 characters.
    if (value.size() > kPathBytes - 1) value.resize(kPathBytes - 1);
    return value;
}

// The installed theme and sounds live with the program's data files.
std::string installedFolder() {
    return L20_GetDir(kDirData) + "jwdw/Tonewave/";
}

}  // namespace

int Sound_LoadConfig() {
    Sounds& s = sounds();
    if (!s.possible) return 0;
    // The handle is tested as well because a library loaded again after Sound_Unload has no theme
    // open yet.
    if (s.configLoaded && s.module) return s.themeEnabled ? 1 : 0;
    // A path already in memory, such as one picked in Sound_SelectTheme, wins over the ini file.
    if (s.themePath.empty()) s.themePath = iniString("Theme");
    if (s.themePath.empty()) {
        s.themePath = installedFolder() + "Default.thm";
        L20_WriteIniString(kSoundIniSection, "Theme", s.themePath.c_str(), kSoundIniFile);
    }
    // The functions called from here must not call Sound_LoadConfig themselves, as configLoaded is
    // not set yet and they would recurse.
    if (Sound_OpenTheme(s.themePath))
        s.themeEnabled = upper(L20_GetIniString(kSoundIniSection, "Enable", "TRUE", kSoundIniFile)
                                   .substr(0, 9)) == "TRUE";
    else
        s.themeEnabled = false;
    s.waveEnabled = Sound_GetWaveEnable() != 0;
    if (s.soundFolder.empty()) s.soundFolder = iniString("Path");
    if (s.soundFolder.empty()) {
        s.soundFolder = installedFolder();
        L20_WriteIniString(kSoundIniSection, "Path", s.soundFolder.c_str(), kSoundIniFile);
    }
    s.configLoaded = true;
    return s.themeEnabled ? 1 : 0;
}

int Sound_OpenTheme(const std::string& path) {
    auto fn = bound<OpenFn>(kOpenTheme);
    return fn ? fn(path.c_str()) : 0;
}

int Sound_CloseTheme(int n) {
    Sound_LoadConfig();
    auto fn = bound<IntFn>(kCloseTheme);
    return fn ? fn(n) : 0;
}

int Sound_GetWaveEnable() {
    auto fn = bound<VoidFn>(kGetWaveEnable);
    return fn ? fn() : 0;
}

int Sound_PlayWaveKey(std::string_view key) {
    Sounds& s = sounds();
    Sound_LoadConfig();
    if (!s.waveEnabled || !s.possible || !s.themeEnabled) return 0;
    auto fn = bound<KeyFn>(kPlayWaveKey);
    const std::string name = upper(key);
    // The name is compared after upper-casing, so the caller's spelling of the key does not
    // matter. Only this one key passes 1.
    return fn ? fn(name.c_str(), name == "JWDW97_END" ? 1 : 0) : 0;
}

int Sound_PlayWaveFile(const std::string& file) {
    Sound_LoadConfig();
    // Unlike playing by key, a file does not need the theme to be enabled.
    if (!sounds().waveEnabled) return 0;
    auto fn = bound<KeyFn>(kPlayWaveFile);
    return fn ? fn(file.c_str(), 0) : 0;
}

int Sound_StopWave() {
    Sound_LoadConfig();
    auto fn = bound<VoidFn>(kStopWave);
    return fn ? fn() : 0;
}

int Sound_EditTheme() {
    Sound_LoadConfig();
    auto fn = bound<VoidFn>(kEditTheme);
    return fn ? fn() : 0;
}

int Sound_SelectTheme() {
    Sounds& s = sounds();
    Sound_LoadConfig();
    auto fn = bound<SelectFn>(kSelectTheme);
    if (!fn) return 0;
    std::array<char, kPathBytes> path{};
    const int answer = fn(s.soundFolder.c_str(), path.data());
    path.back() = '\0';
    // The choice is only remembered here: the theme is neither opened nor written to the ini file.
    if (answer == 1 && path[0] != '\0') s.themePath = path.data();
    return answer;
}

void Sound_Unload() {
    Sounds& s = sounds();
    if (s.module) Lib_Close(s.module);
    s.module = nullptr;
    // The cached pointers lead into the closed library and must go together with the handle.
    s.fns.fill(nullptr);
}

int Sound_ThemeEnabled() {
    Sound_LoadConfig();
    return sounds().themeEnabled ? 1 : 0;
}

void Sound_SetThemeEnabled(int on) {
    Sound_LoadConfig();
    // Changes memory only. The first configuration load after Sound_Unload sets the flag afresh.
    sounds().themeEnabled = on != 0;
}

int Sound_IsAvailable() {
    Sound_LoadConfig();
    return sounds().possible && sounds().waveEnabled ? 1 : 0;
}

void Sound_UseLibraryForTests(const std::string& fileName) {
    // Unloading comes first, since resetting the state would lose the open handle.
    Sound_Unload();
    sounds() = Sounds{};
    sounds().library = fileName;
}

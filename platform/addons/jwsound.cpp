// The sound-theme add-on, loaded by the program from its add-on folder. A
// theme is an INI file: section [Keys] maps event keys (upper case) to
// sound files, a relative file being found next to the theme; section
// [Player] chooses the backend: "canberra" (the desktop's sound service,
// the default) or "record", which writes each key played with its file
// (and "(stop)" for each stop) to RecordFile, for tests and for machines
// without sound.
#include <canberra.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#define JW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Theme {
    bool open = false;
    std::string folder;
    std::map<std::string, std::string> keys;
    std::string backend = "canberra";
    std::string recordFile;
    ca_context* context = nullptr;
};

Theme& theme() {
    static Theme t;
    return t;
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

void closeContext() {
    Theme& t = theme();
    if (t.context) ca_context_destroy(t.context);
    t.context = nullptr;
}

std::mutex g_doneMutex;
std::condition_variable g_doneSignal;
bool g_done = false;

void finished(ca_context*, uint32_t, int, void*) {
    std::lock_guard lock(g_doneMutex);
    g_done = true;
    g_doneSignal.notify_all();
}

int play(const std::string& key, const std::string& file, bool wait) {
    Theme& t = theme();
    if (t.backend == "record") {
        std::ofstream out(t.recordFile, std::ios::app);
        out << key << '\t' << file << '\n';
        return out ? 1 : 0;
    }
    if (!t.context && ca_context_create(&t.context) != CA_SUCCESS) {
        t.context = nullptr;
        return 0;
    }
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS) return 0;
    ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, file.c_str());
    ca_proplist_sets(props, CA_PROP_EVENT_DESCRIPTION, key.c_str());
    {
        std::lock_guard lock(g_doneMutex);
        g_done = false;
    }
    const int rc = ca_context_play_full(t.context, 1, props, wait ? finished : nullptr, nullptr);
    ca_proplist_destroy(props);
    if (rc != CA_SUCCESS) return 0;
    // The end key plays out before the program goes.
    if (wait) {
        std::unique_lock lock(g_doneMutex);
        g_doneSignal.wait_for(lock, std::chrono::seconds(3), [] { return g_done; });
    }
    return 1;
}

}  // namespace

JW_EXPORT int QSND_OpenTheme(const char* path) {
    if (!path) return 0;
    std::ifstream in(path);
    if (!in) return 0;
    Theme fresh;
    const std::string p = path;
    fresh.folder = p.substr(0, p.find_last_of('/') + 1);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = upper(line.substr(1, line.size() - 2));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = upper(trim(line.substr(0, eq)));
        const std::string value = trim(line.substr(eq + 1));
        if (section == "KEYS" && !value.empty())
            fresh.keys[key] = value.front() == '/' ? value : fresh.folder + value;
        else if (section == "PLAYER" && key == "BACKEND")
            fresh.backend = value;
        else if (section == "PLAYER" && key == "RECORDFILE")
            fresh.recordFile = value;
    }
    closeContext();
    fresh.open = true;
    theme() = fresh;
    return 1;
}

JW_EXPORT int QSND_CloseTheme(int) {
    closeContext();
    const bool was = theme().open;
    theme() = Theme{};
    return was ? 1 : 0;
}

// Whether the desktop has a sound output: a sound server's socket or a
// sound card. Without one, playing would only fill the error output.
bool soundOutputExists() {
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = runtime;
        if (std::filesystem::exists(dir + "/pulse/native", ec) ||
            std::filesystem::exists(dir + "/pipewire-0", ec))
            return true;
    }
    return std::filesystem::exists("/dev/snd", ec) && !std::filesystem::is_empty("/dev/snd", ec);
}

JW_EXPORT int QSND_GetWaveEnable() {
    Theme& t = theme();
    if (!t.open) return 0;
    if (t.backend == "record") return t.recordFile.empty() ? 0 : 1;
    return t.backend == "canberra" && soundOutputExists() ? 1 : 0;
}

JW_EXPORT int QSND_PlayWaveKey(const char* key, int isEnd) {
    Theme& t = theme();
    if (!t.open || !key) return 0;
    const auto it = t.keys.find(upper(key));
    if (it == t.keys.end()) return 0;
    return play(it->first, it->second, isEnd != 0);
}

JW_EXPORT int QSND_PlayWaveFile(const char* file, int) {
    if (!theme().open || !file || !*file) return 0;
    return play("", file, false);
}

JW_EXPORT int QSND_StopWave() {
    Theme& t = theme();
    if (t.backend == "record" && !t.recordFile.empty()) {
        std::ofstream out(t.recordFile, std::ios::app);
        out << "(stop)\n";
        return out ? 1 : 0;
    }
    if (t.context) ca_context_cancel(t.context, 1);
    return 1;
}

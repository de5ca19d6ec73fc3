#include "platform/resources/res_module.h"

#include <cstdlib>
#include <memory>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/utf8_cut.h"

namespace {

std::unique_ptr<ResModule> g_module;
ResLanguage g_language = ResLanguage::Korean;

ResLanguage otherLanguage(ResLanguage language) {
    return language == ResLanguage::Korean ? ResLanguage::English : ResLanguage::Korean;
}

// Looks a number up in the chosen language, then in the other.
template <typename Record>
const Record* lookUp(const ResBundle& bundle, std::map<int, Record> ResTable::*kind, int id) {
    for (const ResLanguage language : {g_language, otherLanguage(g_language)}) {
        const auto& records = bundle[language].*kind;
        if (const auto it = records.find(id); it != records.end()) return &it->second;
    }
    return nullptr;
}

const char* envOrNull(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void reportBadBundle(const std::string& path, const BundleStatus& status) {
    std::string what;
    switch (status.fault) {
        case BundleFault::NotABundle:
            what = "not a resource bundle of this program";
            break;
        case BundleFault::WrongVersion:
            what = "a resource bundle of another version (" + status.detail + ")";
            break;
        case BundleFault::Damaged:
        case BundleFault::None:
            what = "the resource bundle is damaged (" + status.detail + ")";
            break;
    }
    L20_SetErrorText(path + ": " + what);
}

}  // namespace

const std::string* ResModule::findText(int id) const {
    return lookUp(bundle_, &ResTable::texts, id);
}

const MenuRes* ResModule::findMenu(int id) const {
    return lookUp(bundle_, &ResTable::menus, id);
}

const BitmapRes* ResModule::findBitmap(int id) const {
    return lookUp(bundle_, &ResTable::bitmaps, id);
}

const DialogTemplate* ResModule::findDialog(int id) const {
    return lookUp(bundle_, &ResTable::dialogs, id);
}

void Res_SetLanguage(ResLanguage language) {
    g_language = language;
}

ResLanguage Res_GetLanguage() {
    return g_language;
}

ResLanguage Res_LanguageFromLocale() {
    const char* locale = envOrNull("LC_ALL");
    if (!locale) locale = envOrNull("LC_MESSAGES");
    if (!locale) locale = envOrNull("LANG");
    const bool korean = locale && std::string_view(locale).starts_with("ko");
    return korean ? ResLanguage::Korean : ResLanguage::English;
}

ResLanguage Res_LanguageFromSetting(int setting) {
    if (setting == 1) return ResLanguage::Korean;
    if (setting == 0) return ResLanguage::English;
    return Res_LanguageFromLocale();
}

std::string Res_LanguageFolder() {
    return g_language == ResLanguage::Korean ? "ko" : "en";
}

std::string Res_BundlePath() {
    if (const char* path = envOrNull("JWDW_RES_FILE")) return path;
    return JWDW_DEFAULT_RES_FILE;
}

const ResModule* L20_LoadResModule() {
    if (g_module) return g_module.get();
    const std::string path = Res_BundlePath();
    std::string bytes;
    if (const int err = File_ReadAll(path, bytes)) {
        L20_SetErrorStr(Err_FromErrno(err), path);
        return nullptr;
    }
    ResBundle bundle;
    if (const BundleStatus status = Bundle_Decode(bytes, bundle); !status) {
        reportBadBundle(path, status);
        return nullptr;
    }
    g_module = std::make_unique<ResModule>(std::move(bundle));
    return g_module.get();
}

const ResModule* L20_CurrentResModule() {
    return g_module.get();
}

void L20_FreeResModule() {
    g_module.reset();
}

int L20_LoadResString(const ResModule* module, int id, char* buffer, std::size_t size) {
    const std::string* text = module ? module->findText(id) : nullptr;
    return static_cast<int>(Utf8_CopyCut(text ? *text : std::string_view(), buffer, size));
}

std::string L20_LoadResString(const ResModule* module, int id) {
    const std::string* text = module ? module->findText(id) : nullptr;
    return text ? *text : std::string();
}

void L20_SetErrorResText(int id) {
    const std::string text = L20_LoadResString(g_module.get(), id);
    L20_SetErrorText(text.empty() ? "[text " + std::to_string(id) + "]" : text);
}

const MenuRes* Res_FindMenu(const ResModule* module, int id) {
    return module ? module->findMenu(id) : nullptr;
}

const BitmapRes* Res_FindBitmap(const ResModule* module, int id) {
    return module ? module->findBitmap(id) : nullptr;
}

const DialogTemplate* Res_FindDialog(const ResModule* module, int id) {
    return module ? module->findDialog(id) : nullptr;
}

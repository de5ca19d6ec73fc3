/*
 * Serves texts, menus, bitmaps and dialogs by number out of one bundle file, from the chosen
 * language first and the other as a fallback. L20_LoadResModule checks the file and decodes the
 * whole of g_language before the module reaches g_module. The find methods go through lookUp:
 * table() decodes a language once, while record() digs single records of the other language out of
 * the raw bytes and caches them in the same maps. guard_ covers those maps and the indexes while
 * they are being filled.
 */
#include "platform/resources/res_module.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/utf8_cut.h"

namespace {

std::unique_ptr<ResModule> g_module;
// lookUp consults this each time, so a change takes effect at the next lookup without loading the
// file again.
ResLanguage g_language = ResLanguage::Korean;

ResLanguage otherLanguage(ResLanguage language) {
    return language == ResLanguage::Korean ? ResLanguage::English : ResLanguage::Korean;
}

// Looks a number up in the chosen language, then in the other.
template <typename Record>
const Record* lookUp(const ResModule& module, ResKind kind, std::map<int, Record> ResTable::*member,
                     int id) {
    // The first lookup after a change of language decodes that language whole. After table()
    // returns, its map gets no more additions, as record() stops at readWhole_, so it is searched
    // here without the lock.
    const auto& records = module.table(g_language).*member;
    if (const auto it = records.find(id); it != records.end()) return &it->second;
    return module.record(otherLanguage(g_language), kind, member, id);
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

ResModule::ResModule(ResBundle bundle) : bundle_(std::move(bundle)) {
    // Spends the flags with an empty call. Otherwise table() would decode the empty bytes_, fail
    // and replace the tables given here with empty ones.
    for (std::once_flag& read : read_) std::call_once(read, [] {});
    readWhole_.fill(true);
}

ResModule::ResModule(std::string bytes, const BundleSections& sections)
    : bytes_(std::move(bytes)), sections_(sections) {}

const ResTable& ResModule::table(ResLanguage language) const {
    const auto at = static_cast<std::size_t>(language);
    std::call_once(read_[at], [this, language, at] {
        // call_once holds back other callers of table(), but record() may be filling the same
        // language, hence the lock as well.
        const std::lock_guard lock(guard_);
        status_[at] = Bundle_DecodeLanguage(bytes_, sections_, language, bundle_[language]);
        // A failed decode may leave some records behind; they are dropped, and with readWhole_ set
        // below record() does not go back to the bytes.
        if (!status_[at]) bundle_[language] = ResTable{};
        readWhole_[at] = true;
    });
    return bundle_[language];
}

template <typename Record>
const Record* ResModule::record(ResLanguage language, ResKind kind,
                                std::map<int, Record> ResTable::*member, int id) const {
    const auto at = static_cast<std::size_t>(language);
    const std::lock_guard lock(guard_);
    auto& records = bundle_[language].*member;
    if (const auto it = records.find(id); it != records.end()) return &it->second;
    if (readWhole_[at]) return nullptr;
    std::optional<SectionIndex>& index = index_[at][static_cast<std::size_t>(kind)];
    // The outer optional is empty until the section has been tried, the inner one when it was
    // malformed, so a bad section is indexed only once. The entries view bytes_, which must stay
    // unchanged.
    if (!index) index = Bundle_IndexSection(bytes_, sections_[at][static_cast<std::size_t>(kind)]);
    if (!*index) return nullptr;
    const auto entries = std::span<const BundleEntry>(**index);
    // Needs the rising numbers that Bundle_IndexSection ensures. Among 3, 7 and 9 a search for 5
    // stops at 7, hence the comparison of the number below.
    const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                        [](const BundleEntry& e, int n) { return e.number < n; });
    if (found == entries.end() || found->number != id) return nullptr;
    Record read;
    if (!Bundle_ReadRecord(found->record, read)) return nullptr;
    // A map does not move its nodes when others are added, so pointers handed out earlier survive
    // this insertion.
    return &records.emplace(id, std::move(read)).first->second;
}

BundleStatus ResModule::languageStatus(ResLanguage language) const {
    table(language);
    return status_[static_cast<std::size_t>(language)];
}

const ResBundle& ResModule::bundle() const {
    for (int lang = 0; lang < kResLanguageCount; ++lang) table(static_cast<ResLanguage>(lang));
    return bundle_;
}

const std::string* ResModule::findText(int id) const {
    return lookUp(*this, ResKind::Text, &ResTable::texts, id);
}

const MenuRes* ResModule::findMenu(int id) const {
    return lookUp(*this, ResKind::Menu, &ResTable::menus, id);
}

const BitmapRes* ResModule::findBitmap(int id) const {
    return lookUp(*this, ResKind::Bitmap, &ResTable::bitmaps, id);
}

const DialogTemplate* ResModule::findDialog(int id) const {
    return lookUp(*this, ResKind::Dialog, &ResTable::dialogs, id);
}

void Res_SetLanguage(ResLanguage language) {
    g_language = language;
}

ResLanguage Res_GetLanguage() {
    return g_language;
}

ResLanguage Res_LanguageFromLocale() {
    // The first variable that is set and not empty decides alone: LC_ALL=en_US wins over
    // LANG=ko_KR, and with none set the answer is English.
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
    BundleSections sections{};
    if (const BundleStatus status = Bundle_Check(bytes, &sections); !status) {
        reportBadBundle(path, status);
        return nullptr;
    }
    // The interface's language is read now, so that damage shows at the
    // start; the other only when a lookup falls through to it (the
    // checksum has covered its bytes).
    auto module = std::make_unique<ResModule>(std::move(bytes), sections);
    if (const BundleStatus status = module->languageStatus(g_language); !status) {
        reportBadBundle(path, status);
        return nullptr;
    }
    // Reached only after both checks; the returns above leave g_module null, so a later call reads
    // the file again.
    g_module = std::move(module);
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

// A null module is accepted, so the result of L20_CurrentResModule can be passed on untested.
const MenuRes* Res_FindMenu(const ResModule* module, int id) {
    return module ? module->findMenu(id) : nullptr;
}

const BitmapRes* Res_FindBitmap(const ResModule* module, int id) {
    return module ? module->findBitmap(id) : nullptr;
}

const DialogTemplate* Res_FindDialog(const ResModule* module, int id) {
    return module ? module->findDialog(id) : nullptr;
}

// The resource library: the program's numbered texts, menus, bitmaps and
// dialog templates, in Korean and English, read from the resource bundle
// at start-up. Lookups answer the chosen language; a number that language
// lacks is answered from the other one (the build refuses such gaps for
// every number the code uses, see res_ids.h).
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/res_bundle.h"
#include "platform/resources/res_records.h"

class ResModule {
  public:
    // Every language read already.
    explicit ResModule(ResBundle bundle);
    // A checked bundle file (Bundle_Check): each language's records are
    // read when a lookup first needs them, so that a start reads only the
    // interface's language.
    ResModule(std::string bytes, const BundleSections& sections);
    ResModule(const ResModule&) = delete;
    ResModule& operator=(const ResModule&) = delete;

    // The resource of a number in the chosen language (Res_SetLanguage),
    // else in the other language; null when neither has it.
    const std::string* findText(int id) const;
    const MenuRes* findMenu(int id) const;
    const BitmapRes* findBitmap(int id) const;
    const DialogTemplate* findDialog(int id) const;

    // One language's records, read now if not yet; a language whose
    // records are damaged is empty, its fault in languageStatus.
    const ResTable& table(ResLanguage language) const;
    BundleStatus languageStatus(ResLanguage language) const;
    // Every language (reading those not read yet).
    const ResBundle& bundle() const;
    // Record `id` of a kind (`member` of ResTable) in `language`: from the
    // language read whole, else found through its section's index and read
    // alone, so that a lookup falling through to the other language reads
    // no more than the record it finds. Null when there is none.
    template <typename Record>
    const Record* record(ResLanguage language, ResKind kind,
                         std::map<int, Record> ResTable::*member, int id) const;

  private:
    using SectionIndex = std::optional<std::vector<BundleEntry>>;

    std::string bytes_;
    BundleSections sections_{};
    mutable ResBundle bundle_;
    mutable std::array<std::once_flag, kResLanguageCount> read_;
    mutable std::array<BundleStatus, kResLanguageCount> status_;
    mutable std::array<bool, kResLanguageCount> readWhole_{};
    // The records read alone and the sections' indexes, under the guard.
    mutable std::mutex guard_;
    mutable std::array<std::array<std::optional<SectionIndex>, kResKindCount>, kResLanguageCount>
        index_;
};

// The language of every lookup, chosen at start-up; Korean until set.
void Res_SetLanguage(ResLanguage language);
ResLanguage Res_GetLanguage();
// Korean when the locale's messages are Korean (LC_ALL, else LC_MESSAGES,
// else LANG starting with "ko"), else English.
ResLanguage Res_LanguageFromLocale();
// From the saved interface-language setting: 1 Korean, 0 English; any other
// value (unknown, "other") follows the locale.
ResLanguage Res_LanguageFromSetting(int setting);

// The data files' folder of the chosen language ("ko" or "en"): shipped
// lists whose names the user sees come in one folder per language.
std::string Res_LanguageFolder();

// Where the bundle is read from: $JWDW_RES_FILE when set, else the file the
// build made (JW_RES_FILE in CMake).
std::string Res_BundlePath();

// Loads the bundle once; later calls answer the same module until it is
// freed. A missing file, a file that is no bundle, a bundle of another
// version and a damaged bundle answer null with the pending error naming
// the file and what is wrong.
const ResModule* L20_LoadResModule();
// The module loaded, or null.
const ResModule* L20_CurrentResModule();
void L20_FreeResModule();

// Copies text number id into buffer, cut at a character boundary to fit
// size bytes with the ending zero. Answers its length in bytes; an unknown
// number (or a null module) gives 0 and an empty text.
int L20_LoadResString(const ResModule* module, int id, char* buffer, std::size_t size);
std::string L20_LoadResString(const ResModule* module, int id);

// Records the pending error kErrMessageText whose message is text number id
// of the loaded module. When there is no such text the message still says
// which number was meant.
void L20_SetErrorResText(int id);

// Menus, bitmaps and dialog templates by number; null (and nothing
// recorded: the callers decide what a missing one means) when the module
// is null or has none.
const MenuRes* Res_FindMenu(const ResModule* module, int id);
const BitmapRes* Res_FindBitmap(const ResModule* module, int id);
const DialogTemplate* Res_FindDialog(const ResModule* module, int id);

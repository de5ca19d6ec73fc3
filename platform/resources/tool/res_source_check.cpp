// Reading both languages and checking that they agree.
#include <cerrno>

#include "platform/files.h"
#include "platform/resources/tool/res_source.h"

namespace {

constexpr ResLanguage kLanguages[] = {ResLanguage::Korean, ResLanguage::English};

std::string at(const SourcePlace& place) {
    return place.file + ":" + std::to_string(place.line) + ": ";
}

std::string describeItem(const MenuItem& item) {
    switch (item.kind) {
        case MenuItem::Kind::Command:
            return "item " + std::to_string(item.id);
        case MenuItem::Kind::Separator:
            return "a separator";
        case MenuItem::Kind::Popup:
            return "a popup";
    }
    return {};
}

// The first difference of shape between two item lists, or an empty text.
std::string menuShapeDifference(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b) {
    // Runs to the end of the longer list, so a surplus on either side is seen. With two items in a
    // and three in b, k reaches 2, equals a.size(), and b[2] is reported as the extra one. The
    // loop condition guarantees that the other list still has an item at k.
    for (std::size_t k = 0; k < a.size() || k < b.size(); ++k) {
        if (k == a.size()) return "it has " + describeItem(b[k]) + " more at the end of a list";
        if (k == b.size()) return "it lacks " + describeItem(a[k]) + " at the end of a list";
        const MenuItem& x = a[k];
        const MenuItem& y = b[k];
        if (x.kind != y.kind || x.id != y.id)
            return "it has " + describeItem(y) + " where the other has " + describeItem(x);
        // Kind and id are equal from here on, so describing y alone identifies the item in both
        // lists.
        if (x.flags != y.flags) return describeItem(y) + " has other states";
        // Nested lists are compared before the next sibling, so the answer is the first difference
        // in reading order. Wording is not compared.
        if (auto inner = menuShapeDifference(x.children, y.children); !inner.empty()) return inner;
    }
    return {};
}

std::string dialogShapeDifference(const DialogTemplate& a, const DialogTemplate& b) {
    if (a.style != b.style) return "its style differs";
    // Equal counts let the loop below index both lists with the same k.
    if (a.controls.size() != b.controls.size())
        return "it has " + std::to_string(b.controls.size()) + " controls, the other " +
               std::to_string(a.controls.size());
    for (std::size_t k = 0; k < a.controls.size(); ++k) {
        const DialogControl& x = a.controls[k];
        const DialogControl& y = b.controls[k];
        // The ids may be what differs, so the message gives the position, counted from 1.
        if (x.className != y.className || x.id != y.id)
            return "control " + std::to_string(k + 1) + " is " + y.className + " " +
                   std::to_string(y.id) + " where the other has " + x.className + " " +
                   std::to_string(x.id);
        if (x.style != y.style || x.exStyle != y.exStyle)
            return "control " + std::to_string(y.id) + " has another style";
    }
    return {};
}

// Every number of one language must be in the other.
void checkSameNumbers(const SourceTable& from, ResLanguage fromLanguage, const SourceTable& to,
                      Diagnostics& faults) {
    const ResLanguage toLanguage =
        fromLanguage == ResLanguage::Korean ? ResLanguage::English : ResLanguage::Korean;
    for (int kind = 0; kind < kResKindCount; ++kind) {
        for (const auto& [id, place] : from.places[kind]) {
            // Only numbers missing from `to` are reported; extra ones there need a second call
            // with the tables swapped.
            if (to.places[kind].contains(id)) continue;
            faults.push_back(at(place) + std::string(ResSource_KindName(ResKind(kind))) + " " +
                             std::to_string(id) + " has no " +
                             std::string(ResSource_LanguageName(toLanguage)) + " version");
        }
    }
}

}  // namespace

std::string_view ResSource_LanguageFolder(ResLanguage language) {
    return language == ResLanguage::Korean ? "ko" : "en";
}

std::string_view ResSource_LanguageName(ResLanguage language) {
    return language == ResLanguage::Korean ? "Korean" : "English";
}

std::string_view ResSource_KindName(ResKind kind) {
    switch (kind) {
        case ResKind::Text:
            return "text";
        case ResKind::Menu:
            return "menu";
        case ResKind::Bitmap:
            return "bitmap";
        case ResKind::Dialog:
            return "dialog";
    }
    return "resource";
}

bool ResSource_CheckLanguagesAgree(const SourceTable& korean, const SourceTable& english,
                                   Diagnostics& faults) {
    // The list may already hold faults from earlier steps, so success means that it did not grow
    // here, not that it is empty.
    const std::size_t before = faults.size();
    checkSameNumbers(korean, ResLanguage::Korean, english, faults);
    checkSameNumbers(english, ResLanguage::English, korean, faults);
    for (const auto& [id, menu] : english.table.menus) {
        const auto other = korean.table.menus.find(id);
        // A number without a counterpart is a matter for checkSameNumbers; there is no shape to
        // compare.
        if (other == korean.table.menus.end()) continue;
        // The Korean menu is passed first, so "it" in the message means the English one, whose
        // place is put in front.
        if (auto difference = menuShapeDifference(other->second.items, menu.items);
            !difference.empty())
            faults.push_back(at(english.placesOf(ResKind::Menu).at(id)) + "menu " +
                             std::to_string(id) + " differs from the Korean one: " + difference);
    }
    for (const auto& [id, dialog] : english.table.dialogs) {
        const auto other = korean.table.dialogs.find(id);
        if (other == korean.table.dialogs.end()) continue;
        if (auto difference = dialogShapeDifference(other->second, dialog); !difference.empty())
            faults.push_back(at(english.placesOf(ResKind::Dialog).at(id)) + "dialog " +
                             std::to_string(id) + " differs from the Korean one: " + difference);
    }
    return faults.size() == before;
}

bool ResSource_ReadLanguage(const std::string& root, std::string_view folder, SourceTable& out,
                            Diagnostics& faults) {
    const std::string base = root + "/" + std::string(folder) + "/";
    // A missing file is accepted below, so without this test a mistyped folder would pass as a
    // language with no resources.
    if (!L20_DirExists(base.c_str())) {
        faults.push_back(base + ": no such folder");
        return false;
    }
    bool ok = true;
    const auto readFile = [&](const char* file, auto parse) {
        const std::string path = base + file;
        std::string contents;
        const int err = File_ReadAll(path, contents);
        if (err == ENOENT) return;  // a language may leave a kind out
        if (err != 0) {
            faults.push_back(path + ": cannot be read");
            ok = false;
            return;
        }
        // parse stands on the left so that it still runs after an earlier file has failed; one run
        // then reports faults from all the files.
        ok = parse(contents, path) && ok;
    };
    readFile("texts.txt", [&](std::string_view contents, const std::string& path) {
        return ResSource_ParseTexts(contents, path, out, faults);
    });
    readFile("menus.txt", [&](std::string_view contents, const std::string& path) {
        return ResSource_ParseMenus(contents, path, out, faults);
    });
    readFile("dialogs.txt", [&](std::string_view contents, const std::string& path) {
        return ResSource_ParseDialogs(contents, path, out, faults);
    });
    readFile("bitmaps.txt", [&](std::string_view contents, const std::string& path) {
        return ResSource_ParseBitmaps(contents, path, root, out, faults);
    });
    return ok;
}

bool ResSource_ReadAll(const std::string& root, std::array<SourceTable, kResLanguageCount>& out,
                       Diagnostics& faults) {
    bool ok = true;
    // The read call comes before `ok` for the same reason: a fault in the first language must not
    // keep the second from being read.
    for (const ResLanguage language : kLanguages)
        ok = ResSource_ReadLanguage(root, ResSource_LanguageFolder(language),
                                    out[static_cast<std::size_t>(language)], faults) &&
             ok;
    // A partly read table would give false "has no version" faults, so the check waits for two
    // good reads. It takes index 0 as Korean and 1 as English, which must match the ResLanguage
    // values used as indexes above.
    return ok && ResSource_CheckLanguagesAgree(out[0], out[1], faults);
}

// The radical file and action 203. The file is ours (written at build
// time), but it is read as any file from outside: every count and offset
// is checked against the bytes there are before it is used.
#include "tools/hanja_radical.h"

#include <cerrno>
#include <cstdlib>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/files.h"

#ifndef JWDW_DEFAULT_DICT_DIR
#error "JWDW_DEFAULT_DICT_DIR must name the folder of the dictionary files"
#endif

namespace {

// Finds a character in the radical file by radical, stroke group and index, and inserts it at the
// caret. The parser works on bytes alone and checks them step by step; the readers around it load
// the whole file anew for each call, so no parsed data is kept between calls. The action runs in
// phases on one record: defaults, dialog, then perform, which turns the three indexes into a code
// and hands it to the text. The file must open before any phase runs.
constexpr int kActHanjaByRadical = 203;
constexpr std::uint32_t kErrRadicalFileMissing = 0x200000F3;

// Low byte first. There is no bounds check here: callers must have shown that `at` and `at + 1`
// lie in `b`.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool fits(std::span<const std::uint8_t> b, std::size_t at, std::size_t n) {
    // Written as a subtraction so that a large `at` plus `n` cannot wrap; the first test keeps the
    // subtraction from going below zero.
    return at <= b.size() && n <= b.size() - at;
}

std::vector<HChar> codesAt(std::span<const std::uint8_t> b, std::size_t at, std::size_t n) {
    std::vector<HChar> codes(n);
    for (std::size_t i = 0; i < n; ++i) codes[i] = le16(b, at + 2 * i);
    return codes;
}

// A code the document may take: a character with a picture, no control.
bool isCharacter(HChar c) {
    return c >= 0x20 && Code_TryToUnicode(c).has_value();
}

}  // namespace

int Hanja_RadicalStrokeGroupOf(int radical) {
    int group = 0;
    // The starts ascend, so the last one not above the index wins: 35 passes 0, 6 and 29 and ends
    // in group 2.
    for (int k = 0; k < kRadicalStrokeGroups; ++k)
        if (radical >= kRadicalGroupStart[k]) group = k;
    return group;
}

int Hanja_ParseRadicalEntry(std::span<const std::uint8_t> file, const RadicalSelection& sel,
                            RadicalEntry* entry) {
    // The header is one 1280-byte block: G codes and G three-byte rows.
    if (file.size() < 2) return 0;
    const auto count = static_cast<std::int16_t>(le16(file, 0));
    if (count <= 0) return 0;
    const auto g = static_cast<std::size_t>(count);
    // With 214 radicals the rows start at 2 + 428 = 430 and end at 430 + 642 = 1072, inside the
    // 1280 bytes.
    const std::size_t table = 2 + 2 * g;
    if (table + 3 * g > kRadicalHeaderBytes || !fits(file, 0, table + 3 * g)) return 0;
    if (sel.radical < 0 || static_cast<std::size_t>(sel.radical) >= g) return 0;
    // Filled before the block is checked: a non-empty radical list tells the dialog that the file
    // was read, even when the answer is 0.
    entry->radicals = codesAt(file, 2, g);
    entry->strokes.clear();
    entry->characters.clear();

    // The radical's block: n stroke counts, then n rows of (m, offset),
    // all inside the 1024 bytes a block is read as.
    const std::size_t row = table + 3 * static_cast<std::size_t>(sel.radical);
    const std::size_t n = file[row];
    const std::size_t block = le16(file, row + 1);
    if (n == 0) return 0;
    if (4 * n > kRadicalBlockBytes || !fits(file, block, 4 * n)) return 0;
    entry->strokes.assign(file.begin() + static_cast<std::ptrdiff_t>(block),
                          file.begin() + static_cast<std::ptrdiff_t>(block + n));
    if (sel.group < 0 || static_cast<std::size_t>(sel.group) >= n) return 0;

    // The rows follow the n stroke counts: with n = 3, group 1 has its row at block + 3 + 3. The
    // offset in it, like the block's, counts from the start of the file.
    const std::size_t groupRow = block + n + 3 * static_cast<std::size_t>(sel.group);
    const std::size_t m = file[groupRow];
    const std::size_t chars = le16(file, groupRow + 1);
    if (m == 0 || !fits(file, chars, 2 * m)) return 0;
    entry->characters = codesAt(file, chars, m);
    return 1;
}

std::string Hanja_RadicalFilePath() {
    const char* value = std::getenv("JWDW_DICT_DIR");
    std::string folder = value && *value ? value : JWDW_DEFAULT_DICT_DIR;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + kRadicalFileName;
}

int Hanja_OpenRadicalFile() {
    const std::string path = Hanja_RadicalFilePath();
    int handle = -1;
    {
        // The open's own errno error gives way to the radical file's.
        ErrorScope attempt;
        handle = L20_FileOpen(path.c_str(), kFileRead);
    }
    if (handle < 0) {
        L20_SetError(kErrRadicalFileMissing);
        return 0;
    }
    L20_FileClose(handle);
    return 1;
}

int Hanja_ReadRadicalEntry(const RadicalSelection& selection, RadicalEntry* entry) {
    std::vector<std::uint8_t> bytes;
    const int err = File_ReadBytes(Hanja_RadicalFilePath(), kRadicalFileMaxBytes, bytes);
    if (err == ENOENT) {
        L20_SetError(kErrRadicalFileMissing);
        return 0;
    }
    // The entry stays as the caller passed it, so a fresh one still has no radicals.
    if (err != 0) return 0;
    return Hanja_ParseRadicalEntry(bytes, selection, entry);
}

int Hanja_ReadRadicalTable(RadicalSelection* selection) {
    RadicalEntry entry;
    if (!Hanja_ReadRadicalEntry(*selection, &entry)) return 0;
    if (selection->character < 0 ||
        static_cast<std::size_t>(selection->character) >= entry.characters.size())
        return 0;
    const HChar c = entry.characters[static_cast<std::size_t>(selection->character)];
    // The code comes from a file and is bound for the document, so a control code or one without a
    // Unicode form stops here, with selection->code unchanged.
    if (!isCharacter(c)) return 0;
    selection->code = c;
    return 1;
}

namespace {

RadicalSelection* recordOr(RadicalSelection* local) {
    auto* rec = static_cast<RadicalSelection*>(Cmd_GetParam());
    return rec ? rec : local;
}

void actHanjaByRadical() {
    // Stands as the answer for each early return below.
    Cmd_SetResult(0);
    const Document* doc = g_curDoc;
    if (!doc) return;
    if (!Hanja_OpenRadicalFile()) return;
    RadicalSelection local;
    RadicalSelection* rec = recordOr(&local);
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *rec = RadicalSelection{};
    if (flags & kPhaseDialog) {
        const auto owner = static_cast<HWND>(doc->screen.window);
        if (DlgHanjaRadical_Run(owner, rec) != 1) return;
    }
    // Without the perform phase the three indexes are the whole result; `code` is not looked up.
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (!Hanja_ReadRadicalTable(rec)) return;
    const HChar one[1] = {rec->code};
    Cmd_SetResult(Text_InsertString(HStringView(one, 1), 0));
}

}  // namespace

void Tools_InstallHanjaRadical() {
    Cmd_InstallHandler(kActHanjaByRadical, &actHanjaByRadical, sizeof(RadicalSelection));
}

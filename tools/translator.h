// The translator add-on (action 526): the selected text, or the whole
// current text, goes to a translator add-on chosen in "JWDWAPP.INI", and
// the translations are inserted after each source paragraph or after the
// range. The add-on works sentence by sentence or on the whole text
// through two temporary files, as its init says. Add-ons load from the
// program's add-on folder only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/paragraph.h"
#include "platform/addons/translator_abi.h"
#include "platform/hstring.h"

struct Document;

inline constexpr const char* kTransIniFile = "JWDWAPP.INI";
inline constexpr const char* kTransIniSection = "Imported Applications Interface";

struct TranslatorConfig {
    std::string library;  // a file name in the add-on folder
    std::string initName, uninitName, dataName;
    std::string menuText;
    std::uint32_t options = 0;
};

// Action 526's record (56 bytes): the range, where the translations go
// (1 after each source paragraph, 2 after the range), how they are marked
// (1 a style, 2 a colour, 0 not at all) and with what.
struct TranslateRecord {
    std::int32_t startPara = 0;  // paragraph numbers of the current text
    std::int32_t startIndex = 0;
    std::int32_t endPara = 0;
    std::int32_t endIndex = 0;
    std::int32_t blockMode = 0;
    std::int32_t mode = 1;
    std::int32_t marking = 0;
    std::int32_t style = -1;  // the style whose character shape marks the result
    std::int32_t colour = 0;  // 0..7
    std::int32_t options = 0;  // bit 0: the result takes the shape below
    std::int32_t shape = -1;
    std::int32_t reserved[3] = {};
};
static_assert(sizeof(TranslateRecord) == 56);

// One translation: its text and the paragraph it came from (none in file
// mode).
struct TransResult {
    HString text;
    Paragraph* source = nullptr;
};

// 1 and the configuration of the chosen translator; 0 when none is chosen
// or its section names no library.
int Trans_ReadConfig(TranslatorConfig* config);
// Translates the record's range of `doc`'s text being edited and inserts
// the results (`doc` is the current document); 1.
int Trans_TranslateSelection(Document& doc, TranslateRecord* record);
// Frees the buffers; with unload, also unloads the translator.
void Trans_Shutdown(int unload);
// Splits units [from, to) of a paragraph into sentences: each ends after
// ".", "!" or "?" and the blanks and marks after it are left out.
std::vector<std::pair<std::int32_t, std::int32_t>> Trans_Sentences(const Paragraph* para,
                                                                   std::int32_t from,
                                                                   std::int32_t to);
// The pieces of a result file: ended by 0, 0x1A or CR (a LF after CR
// belongs to none), 16-bit units when wide.
std::vector<HString> Trans_ResultPieces(const std::string& bytes, bool wide, int codeSet);

// The translator's dialog (template 691): 1 OK, 0 Cancel.
int DlgTranslator_Run(TranslateRecord* record);
void Tools_InstallTranslator();
// Tests read the status keys the translation went through.
const std::vector<std::string>& Trans_StatusKeysForTests();

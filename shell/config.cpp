/*
 * Loads, saves and applies the program's settings through one table that ties INI key names to
 * places in a single process-wide record. The kind of place held by a table entry selects the
 * conversion: KeyReader fills the record from the file, and NumberOf supplies the numbers to write
 * back. Config_LoadCurrent has to run before DocFile_ApplyConfigDefaults, which repairs the loaded
 * paper kinds and derives the working values and page set-up from them. Changes to the record
 * reach the file when Config_SaveCurrent runs.
 */
#include "shell/config.h"

#include <string>
#include <type_traits>

#include "commands/key_maps.h"
#include "platform/errors.h"
#include "platform/ini_access.h"
#include "platform/input/ime.h"
#include "platform/utf8_cut.h"
#include "shell/input_options.h"

namespace {

// Starts with the built-in defaults. They double as fallbacks during a load, because a number or
// text key missing from the file is read with the field's current value as its default, unless the
// table names another.
EnvConfig g_envConfig;
// Filled by DocFile_ApplyConfigDefaults, so a later change to the record does not show here until
// that function runs again.
ConfigWorking g_working;

using C = EnvConfig;

// The index must stay below 10, the length of EtcKeyLangTbl, since the visitors use it unchecked.
constexpr ConfigLangByte lang(std::size_t i) {
    return ConfigLangByte{i};
}
// The size counts a closing zero byte: 13 leaves room for 12 bytes of text.
constexpr ConfigText text(std::string C::*field, std::size_t size) {
    return ConfigText{field, size};
}

// Every key of the section in the record's order.
const ConfigKey kKeys[] = {
    {"Paperlogpaper", &C::Paperlogpaper},
    {"Paperlandscape", &C::Paperlandscape},
    {"Paperpagelen", &C::Paperpagelen},
    {"Paperpagewid", &C::Paperpagewid},
    {"Papertopmargin", &C::Papertopmargin},
    {"Paperbottommargin", &C::Paperbottommargin},
    {"Paperleftmargin", &C::Paperleftmargin},
    {"Paperrightmargin", &C::Paperrightmargin},
    {"Paperheaderlen", &C::Paperheaderlen},
    {"Paperfooterlen", &C::Paperfooterlen},
    {"Papergutterlen", &C::Papergutterlen},
    {"EtcCurLang", &C::EtcCurLang},
    {"EtcKeyLangTbl0", lang(0)},
    {"EtcKeyLangTbl1", lang(1)},
    {"EtcKeyLangTbl2", lang(2)},
    {"EtcKeyLangTbl3", lang(3)},
    {"EtcKeyLangTbl4", lang(4)},
    {"EtcKeyLangTbl5", lang(5)},
    {"EtcKeyLangTbl6", lang(6)},
    {"EtcKeyLangTbl7", lang(7)},
    {"EtcKeyLangTbl8", lang(8)},
    {"EtcKeyLangTbl9", lang(9)},
    {"EtcKBDName", text(&C::EtcKBDName, 13)},
    {"EtcWideFormat", &C::EtcWideFormat},
    {"EtcTimerOn", &C::EtcTimerOn},
    {"EtcShowRuller", &C::EtcShowRuller},
    {"EtcShowMenu", &C::EtcShowMenu},
    {"EtcCharStatusLine", &C::EtcCharStatusLine},
    {"EtcDoBackUp", &C::EtcDoBackUp},
    {"EtcSmartQuot", &C::EtcSmartQuot},
    {"EtcUseVBracket", &C::EtcUseVBracket},
    {"EtcSaveInterval", &C::EtcSaveInterval},
    {"EtcTimedSaveInterval", &C::EtcTimedSaveInterval},
    {"EtcbSaveInterval", &C::EtcbSaveInterval},
    {"EtcbTimedSaveInterval", &C::EtcbTimedSaveInterval},
    {"EtcInsModeLock", &C::EtcInsModeLock},
    {"EtcUse24HanjaFnt", &C::EtcUse24HanjaFnt},
    {"EtcUseSpooler", &C::EtcUseSpooler},
    {"EtcPageMoveKeyReplace", &C::EtcPageMoveKeyReplace},
    {"EtcPhyPaper", &C::EtcPhyPaper},
    {"EtcFgColor", ConfigNotStored{}},
    {"EtcBgColor", ConfigNotStored{}},
    {"EtcCombiNoun", &C::EtcCombiNoun},
    {"EtcAuxAttach", &C::EtcAuxAttach},
    {"EtcSpaceChain", &C::EtcSpaceChain},
    {"EtcIHee", &C::EtcIHee},
    {"EtcPageView", &C::EtcPageView},
    {"EtcBase2Scr", &C::EtcBase2Scr},
    {"EtcUsrKBDName_0", text(&C::EtcUsrKBDName_0, 13)},
    {"EtcUsrKBDName_1", text(&C::EtcUsrKBDName_1, 13)},
    {"EtcShowMark", &C::EtcShowMark},
    {"EtcSkipTbl", &C::EtcSkipTbl},
    {"EtcSpellUsrDicname", text(&C::EtcSpellUsrDicname, 13)},
    {"EtcDeleteEmptyLine", &C::EtcDeleteEmptyLine},
    {"EtcPrintServer", text(&C::EtcPrintServer, 48)},
    {"EtcPrintQueue", text(&C::EtcPrintQueue, 48)},
    {"EtcOutlineNoInsertTab", &C::EtcOutlineNoInsertTab},
    {"EtcReversePrint", &C::EtcReversePrint},
    {"EtcCropMark", &C::EtcCropMark},
    {"EtcShowTblGridLine", &C::EtcShowTblGridLine},
    {"EtcDimColor", &C::EtcDimColor},
    {"EtcFileSortType", &C::EtcFileSortType},
    {"EtcShowPic", &C::EtcShowPic},
    {"EtcFontCacheSize", &C::EtcFontCacheSize},
    {"EtcMergePage", &C::EtcMergePage},
    {"EtcSplitPage", &C::EtcSplitPage},
    {"EtcEachNPaper", &C::EtcEachNPaper},
    {"PhyPaperWid", &C::PhyPaperWid},
    {"PhyPaperLen", &C::PhyPaperLen},
    {"SmartBoxProc", &C::SmartBoxProc},
    {"FileCompress", &C::FileCompress},
    {"ShortMenu", &C::ShortMenu},
    {"Author", text(&C::Author, 20)},
    {"HiColor1", &C::HiColor1},
    {"HiColor2", &C::HiColor2},
    {"ZoomType", &C::ZoomType},
    {"ZoomRatio", &C::ZoomRatio},
    {"ZoomNCol", &C::ZoomNCol},
    {"ZoomNRow", &C::ZoomNRow},
    {"RulerUnit", &C::RulerUnit},
    {"VCenterInTable", &C::VCenterInTable},
    {"BubbleHelp", &C::BubbleHelp},
    {"SmoothRuler", &C::SmoothRuler},
    {"SaveWindowsPos", &C::SaveWindowsPos},
    {"DefaultDrawingObjectAnchor", &C::DefaultDrawingObjectAnchor},
    {"snaptogrid", &C::snaptogrid},
    {"gridstepx", &C::gridstepx},
    {"gridstepy", &C::gridstepy},
    {"DragToCreateFrame", &C::DragToCreateFrame},
    {"DefaultFrameObjectAnchor", &C::DefaultFrameObjectAnchor},
    {"EmailSaveID", text(&C::EmailSaveID, 10)},
    {"ExitWithConfirm", &C::ExitWithConfirm},
    {"ToolBarSize", &C::ToolBarSize},
    {"RibbonAlignButton", &C::RibbonAlignButton},
    {"showgrid", &C::showgrid},
    {"gridfreqx", &C::gridfreqx},
    {"gridfreqy", &C::gridfreqy},
    {"bSavePrevImage", &C::bSavePrevImage},
    {"EnableTextAssistant", &C::EnableTextAssistant},
    {"LoadAscMode", &C::LoadAscMode},
    {"LoadAscCodeType", &C::LoadAscCodeType},
    {"LoadHtmlMode", &C::LoadHtmlMode, 1},
    {"LoadHtmlCodeType", &C::LoadHtmlCodeType, 3},
    {"SaveAscCodeType", &C::SaveAscCodeType},
    {"PasteAscMode", &C::PasteAscMode},
    {"PasteAscCodeType", &C::PasteAscCodeType},
    {"ToClibAscCodeType", &C::ToClibAscCodeType},
    {"HtmlShapeConv", &C::HtmlShapeConv},
    {"HtmlLinkConv", &C::HtmlLinkConv},
    {"HtmlDrawConv", &C::HtmlDrawConv},
    {"HtmlTableConv", &C::HtmlTableConv},
    {"HtmlBackgrImgConv", &C::HtmlBackgrImgConv},
    {"HtmlTagColor", &C::HtmlTagColor},
    {"HtmlTagNameColor", &C::HtmlTagNameColor},
    {"HtmlTagAttrColor", &C::HtmlTagAttrColor},
    {"HtmlCommentColor", &C::HtmlCommentColor},
    {"HtmlTextColor", &C::HtmlTextColor},
    {"HtmlTagShadeColor", &C::HtmlTagShadeColor},
    {"HtmlCommentShadeColor", &C::HtmlCommentShadeColor},
    {"HtmlTextShadeColor", &C::HtmlTextShadeColor},
    {"HtmlTagShadePercent", &C::HtmlTagShadePercent},
    {"HtmlCommentShadePercent", &C::HtmlCommentShadePercent},
    {"HtmlTextShadePercent", &C::HtmlTextShadePercent},
    {"HtmlReadHtmlCodeType", &C::HtmlReadHtmlCodeType},
    {"DovizConvDocInfo", &C::DovizConvDocInfo},
    {"DovizConvCharFont", &C::DovizConvCharFont},
    {"DovizConvCharAttr", &C::DovizConvCharAttr},
    {"DovizConvCodeType", &C::DovizConvCodeType},
    {"MenuMode", &C::MenuMode},
    {"ToolbarMode", &C::ToolbarMode},
    {"VisualScroll", &C::VisualScroll},
};

// Reads one key into the record. Numbers are read as ints and kept with the
// field's width, so an int read into a byte keeps its low bits.
struct KeyReader {
    const ConfigKey& key;
    EnvConfig& cfg;

    // The table's missingValue wins over the value in the record. LoadHtmlMode, for example,
    // starts as -1, but becomes 1 when the section exists without that key. On a first run -1 has
    // just been written, so -1 is read back.
    template <typename T>
    int defaultFor(T current) const {
        return key.missingValue.value_or(static_cast<int>(current));
    }
    // A stored 300 becomes 44 and a stored -1 becomes 255.
    void operator()(std::uint8_t C::*f) const {
        cfg.*f = static_cast<std::uint8_t>(Config_ReadInt(key.name, defaultFor(cfg.*f)));
    }
    // Values outside -32768 to 32767 wrap, so a stored 40000 becomes -25536.
    void operator()(std::int16_t C::*f) const {
        cfg.*f = static_cast<std::int16_t>(Config_ReadInt(key.name, defaultFor(cfg.*f)));
    }
    void operator()(std::int32_t C::*f) const {
        cfg.*f = Config_ReadInt(key.name, defaultFor(cfg.*f));
    }
    void operator()(const ConfigText& t) const {
        Config_ReadText(key.name, cfg.*(t.field), t.size);
    }
    // The fallback comes from the input code's table and not from the record, so the initial bytes
    // of EtcKeyLangTbl matter here only once they have been written to the file.
    void operator()(const ConfigLangByte& b) const {
        cfg.EtcKeyLangTbl[b.index] =
            static_cast<std::uint8_t>(Config_ReadInt(key.name, Ime_ModeTable()[b.index]));
    }
    // Reads nothing; Config_LoadCurrent sets the two colours itself after the loop.
    void operator()(ConfigNotStored) const {}
};

// The stored number of a key, or nothing for texts and unstored keys.
struct NumberOf {
    const EnvConfig& cfg;
    // Serves the three integer widths. The other kinds of place have exact overloads below, which
    // are chosen before this template.
    template <typename T>
    std::optional<int> operator()(T C::*f) const {
        return static_cast<int>(cfg.*f);
    }
    std::optional<int> operator()(const ConfigLangByte& b) const {
        return cfg.EtcKeyLangTbl[b.index];
    }
    // An empty answer makes the number pass of Config_SaveCurrent skip the key; texts are written
    // in a pass of their own.
    std::optional<int> operator()(const ConfigText&) const { return std::nullopt; }
    std::optional<int> operator()(ConfigNotStored) const { return std::nullopt; }
};

// A section with even one key counts as present, and its missing keys then take their defaults one
// by one while reading.
bool sectionIsEmpty() {
    return L20_GetIniKeys(kConfigSection, kConfigFile).empty();
}

// Kind 0, the user-defined size, is valid and passes.
bool isBadPaperKind(int kind) {
    return kind < 0 || kind >= kPaperKinds;
}

}  // namespace

// The caller gets the live record, so a change is seen at once by all code that reads it.
EnvConfig& Config_Current() {
    return g_envConfig;
}

const ConfigWorking& Config_Working() {
    return g_working;
}

std::span<const ConfigKey> Config_Keys() {
    return kKeys;
}

int Config_ReadInt(std::string_view key, int defaultValue) {
    return L20_GetIniInt(kConfigSection, key, defaultValue, kConfigFile);
}

// The old text is passed as the default, so a missing key keeps it, though it is still cut to
// size.
void Config_ReadText(std::string_view key, std::string& value, std::size_t size) {
    std::string read = L20_GetIniString(kConfigSection, key, value, kConfigFile);
    // Sizes 0 and 1 both keep nothing; the test for 0 stops the unsigned subtraction from wrapping
    // to a huge length. With size 13 the limit is 12 bytes, and a three-byte character starting at
    // offset 11 is dropped whole, leaving 11.
    read.resize(Utf8_CutLength(read, size == 0 ? 0 : size - 1));
    value = std::move(read);
}

int Config_WriteInt(std::string_view key, int value) {
    return L20_WriteIniInt(kConfigSection, key, value, kConfigFile);
}

int Config_WriteText(std::string_view key, std::string_view value) {
    // A string_view need not end in a zero byte, so copies are made to get C strings for the
    // writer.
    const std::string k(key), v(value);
    return L20_WriteIniString(kConfigSection, k.c_str(), v.c_str(), kConfigFile);
}

void Config_LoadCurrent() {
    EnvConfig& cfg = g_envConfig;
    // Done before the read scope opens, so that the reads below find the section just written.
    if (sectionIsEmpty()) Config_SaveCurrent();
    {
        // Hundreds of keys, a file read once.
        const IniReadScope oneRead;
        for (const ConfigKey& key : kKeys) std::visit(KeyReader{key, cfg}, key.field);
    }
    // The file holds no value for these two, so a reload puts them back to 0 and 15.
    cfg.EtcFgColor = 0;
    cfg.EtcBgColor = 15;

    // These calls hand on values from the record, so they must follow the key loop.
    Ui_SetBubbleHelp(cfg.BubbleHelp != 0);
    Ui_SetInputOptions(cfg.EtcUseVBracket);
    L20_ImeSetSmartQuotes(cfg.EtcSmartQuot);
    // Without a loadable key map, its table and file list are released.
    if (!KeyMap_Load()) {
        KeyMap_FreeTable();
        KeyMap_FreeFileList();
    }
}

int Config_SaveCurrent() {
    const EnvConfig& cfg = g_envConfig;
    // Gathers the writes of both passes; finish() below gives the outcome for the whole batch.
    IniBatch oneWrite;
    // Stays 1 while the writes answer 1. A failed write turns it to 0 for good, but the remaining
    // keys are still written.
    int ok = 1;
    for (const ConfigKey& key : kKeys)
        if (const auto number = std::visit(NumberOf{cfg}, key.field))
            ok &= Config_WriteInt(key.name, *number);
    for (const ConfigKey& key : kKeys)
        if (const auto* t = std::get_if<ConfigText>(&key.field))
            ok &= Config_WriteText(key.name, cfg.*(t->field));
    KeyMap_Save();
    // The single & matters: && would skip finish() after a failed write.
    return ok & oneWrite.finish();
}

// Changes the record itself where a value is repaired or looked up, so those results are saved
// with the other settings.
int DocFile_ApplyConfigDefaults() {
    EnvConfig& cfg = g_envConfig;
    // The paper kinds index the paper table; a kind outside it means A4.
    if (isBadPaperKind(cfg.Paperlogpaper)) cfg.Paperlogpaper = kPaperA4;
    // The field is an unsigned byte, so a stored -1 arrives as 255 and becomes A4. The lookup in
    // kPaperTable below relies on this check.
    if (isBadPaperKind(cfg.EtcPhyPaper)) cfg.EtcPhyPaper = kPaperA4;

    // 0 and -4 both give 15, while 1 stays 1. The record keeps the stored number.
    g_working.screenBase = cfg.EtcBase2Scr < 1 ? 15 : cfg.EtcBase2Scr;
    // The order is fixed: the loop below copies these values by position into g_defPageSetup.
    // Length comes before width.
    g_working.defaultPageSetup = {cfg.Paperlogpaper,   cfg.Paperlandscape,   cfg.Paperpagelen,
                                  cfg.Paperpagewid,    cfg.Papertopmargin,   cfg.Paperbottommargin,
                                  cfg.Paperleftmargin, cfg.Paperrightmargin, cfg.Paperheaderlen,
                                  cfg.Paperfooterlen,  cfg.Papergutterlen};
    // Starting again from the standard table removes a user size left by an earlier call.
    g_working.paperSizes = kPaperTable;
    // PaperSize takes width first, the reverse of the page set-up above.
    if (cfg.Paperlogpaper == 0) g_working.paperSizes[0] = {cfg.Paperpagewid, cfg.Paperpagelen};
    // New documents take their paper from here; a size of the user's own
    // is kept in the paper table's first entry.
    for (int i = 0; i < kPageSetupConfigValues; ++i)
        g_defPageSetup[i] = g_working.defaultPageSetup[static_cast<std::size_t>(i)];
    if (cfg.Paperlogpaper == 0) {
        // In this flat array the user size has its length at index 0 and its width at index 10.
        g_paperSizes[0] = cfg.Paperpagelen;
        g_paperSizes[10] = cfg.Paperpagewid;
    }
    // A standard kind overrides the stored dimensions: kind 3 gives 14882 by 21047, whatever the
    // file said. Kind 0 keeps the user's own numbers.
    if (cfg.EtcPhyPaper != 0) {
        cfg.PhyPaperWid = kPaperTable[cfg.EtcPhyPaper].width;
        cfg.PhyPaperLen = kPaperTable[cfg.EtcPhyPaper].length;
    }
    g_working.deleteEmptyLine = cfg.EtcDeleteEmptyLine != 0;
    g_working.smartBoxProc = cfg.SmartBoxProc != 0;
    // Clears the pending error, so this step ends without one.
    L20_SetError(0);
    return 1;
}

// The program's settings record and its storage between runs in section
// "Current Config" of "JWDW.INI".
//
// The record lives for the whole run: it is loaded once before
// initialisation, repaired and applied by the first initialisation step,
// changed by the options and toggle actions, and written back as the very
// last step of the run. Every field is an INI key of the same name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "model/page_setup.h"

inline constexpr std::string_view kConfigFile = "JWDW.INI";
inline constexpr std::string_view kConfigSection = "Current Config";

// Field types follow the stored widths: bytes are unsigned 8-bit, shorts
// signed 16-bit, ints signed 32-bit. Lengths are in 1/1800 inch. The
// initial values are the built-in defaults.
struct EnvConfig {
    // The default page set-up of new documents.
    std::int32_t Paperlogpaper = 3;  // paper kind: 0 user-defined, 1-8 the paper table
    std::int32_t Paperlandscape = 0;
    std::int32_t Paperpagelen = 21047;
    std::int32_t Paperpagewid = 14882;
    std::int32_t Papertopmargin = 1417;
    std::int32_t Paperbottommargin = 1063;
    std::int32_t Paperleftmargin = 2126;
    std::int32_t Paperrightmargin = 2126;
    std::int32_t Paperheaderlen = 1063;
    std::int32_t Paperfooterlen = 1063;
    std::int32_t Papergutterlen = 0;

    std::uint8_t EtcCurLang = 31;
    std::array<std::uint8_t, 10> EtcKeyLangTbl = {31, 50, 71, 73, 110, 111, 112, 30, 32, 90};
    std::string EtcKBDName;
    std::uint8_t EtcWideFormat = 1;
    std::uint8_t EtcTimerOn = 0;
    std::uint8_t EtcShowRuller = 1;
    std::uint8_t EtcShowMenu = 1;
    std::uint8_t EtcCharStatusLine = 1;
    std::uint8_t EtcDoBackUp = 0;
    std::uint8_t EtcSmartQuot = 1;
    std::uint8_t EtcUseVBracket = 0;
    std::int32_t EtcSaveInterval = 5;       // idle backup after this many seconds
    std::int32_t EtcTimedSaveInterval = 5;  // timed backup every this many minutes
    std::int32_t EtcbSaveInterval = 1;
    std::int32_t EtcbTimedSaveInterval = 1;
    std::uint8_t EtcInsModeLock = 0;
    std::uint8_t EtcUse24HanjaFnt = 1;
    std::uint8_t EtcUseSpooler = 0;
    std::uint8_t EtcPageMoveKeyReplace = 0;
    std::uint8_t EtcPhyPaper = 3;
    std::int32_t EtcFgColor = 0;  // never stored
    std::int32_t EtcBgColor = 15;
    std::uint8_t EtcCombiNoun = 1;
    std::uint8_t EtcAuxAttach = 1;
    std::uint8_t EtcSpaceChain = 0;
    std::uint8_t EtcIHee = 0;
    std::uint8_t EtcPageView = 0;
    std::int16_t EtcBase2Scr = 15;
    std::string EtcUsrKBDName_0;
    std::string EtcUsrKBDName_1;
    std::uint8_t EtcShowMark = 0;
    std::uint8_t EtcSkipTbl = 0;
    std::string EtcSpellUsrDicname = "USER.DIC";
    std::uint8_t EtcDeleteEmptyLine = 0;
    std::string EtcPrintServer;
    std::string EtcPrintQueue;
    std::uint8_t EtcOutlineNoInsertTab = 0;
    std::uint8_t EtcReversePrint = 0;
    std::uint8_t EtcCropMark = 0;
    std::uint8_t EtcShowTblGridLine = 0;
    std::uint8_t EtcDimColor = 7;
    std::uint8_t EtcFileSortType = 3;
    std::uint8_t EtcShowPic = 1;
    std::int16_t EtcFontCacheSize = 256;
    std::uint8_t EtcMergePage = 0;
    std::uint8_t EtcSplitPage = 0;
    std::int32_t EtcEachNPaper = 0;
    std::int32_t PhyPaperWid = 14882;
    std::int32_t PhyPaperLen = 19772;
    std::uint8_t SmartBoxProc = 1;
    std::uint8_t FileCompress = 1;
    std::uint8_t ShortMenu = 0;
    std::string Author;
    std::int32_t HiColor1 = 4;
    std::int32_t HiColor2 = 1;
    std::int32_t ZoomType = 4;
    std::int32_t ZoomRatio = 100;
    std::int32_t ZoomNCol = 1;
    std::int32_t ZoomNRow = 1;
    std::int32_t RulerUnit = 0;
    std::int32_t VCenterInTable = 1;
    std::int32_t BubbleHelp = 1;
    std::int32_t SmoothRuler = 1;
    std::int32_t SaveWindowsPos = 1;
    std::int32_t DefaultDrawingObjectAnchor = 3;
    std::int32_t snaptogrid = 0;
    std::int32_t gridstepx = 355;
    std::int32_t gridstepy = 355;
    std::int32_t DragToCreateFrame = 1;
    std::int32_t DefaultFrameObjectAnchor = 3;
    std::string EmailSaveID;
    std::int32_t ExitWithConfirm = 0;
    std::int32_t ToolBarSize = 1;
    std::int32_t RibbonAlignButton = 0;
    std::int32_t showgrid = 0;
    std::int32_t gridfreqx = 142;
    std::int32_t gridfreqy = 142;
    std::int32_t bSavePrevImage = 1;
    std::int32_t EnableTextAssistant = 1;
    std::int32_t LoadAscMode = 0;
    std::int32_t LoadAscCodeType = 3;
    std::int32_t LoadHtmlMode = -1;
    std::int32_t LoadHtmlCodeType = -1;
    std::int32_t SaveAscCodeType = 3;
    std::int32_t PasteAscMode = 2;
    std::int32_t PasteAscCodeType = 3;
    std::int32_t ToClibAscCodeType = 3;
    std::int32_t HtmlShapeConv = 0;
    std::int32_t HtmlLinkConv = 0;
    std::int32_t HtmlDrawConv = 1;
    std::int32_t HtmlTableConv = 1;
    std::int32_t HtmlBackgrImgConv = 1;
    std::int32_t HtmlTagColor = 2;
    std::int32_t HtmlTagNameColor = 4;
    std::int32_t HtmlTagAttrColor = 5;
    std::int32_t HtmlCommentColor = 1;
    std::int32_t HtmlTextColor = 0;
    std::int32_t HtmlTagShadeColor = 0;
    std::int32_t HtmlCommentShadeColor = 0;
    std::int32_t HtmlTextShadeColor = 0;
    std::int32_t HtmlTagShadePercent = 0;
    std::int32_t HtmlCommentShadePercent = 0;
    std::int32_t HtmlTextShadePercent = 0;
    std::int32_t HtmlReadHtmlCodeType = 0;
    std::int32_t DovizConvDocInfo = 1;
    std::int32_t DovizConvCharFont = 1;
    std::int32_t DovizConvCharAttr = 1;
    std::int32_t DovizConvCodeType = 1;
    std::int32_t MenuMode = 0;     // 0 full menus, 1 short menus
    std::int32_t ToolbarMode = 0;  // the matching toolbar placement
    std::int32_t VisualScroll = 1;
};

// The process-wide record.
EnvConfig& Config_Current();

// One key of the section: where its value lives in the record and how it
// is stored.
struct ConfigText {
    std::string EnvConfig::*field;
    std::size_t size;  // buffer size: at most size - 1 bytes are kept
};
struct ConfigLangByte {
    std::size_t index;  // into EtcKeyLangTbl
};
struct ConfigNotStored {};
using ConfigField =
    std::variant<std::uint8_t EnvConfig::*, std::int16_t EnvConfig::*, std::int32_t EnvConfig::*,
                 ConfigText, ConfigLangByte, ConfigNotStored>;

struct ConfigKey {
    std::string_view name;
    ConfigField field;
    // The value a key takes when the section exists but lacks it, where that
    // differs from the built-in one. The input-mode bytes take the input
    // code's own table instead.
    std::optional<int> missingValue = std::nullopt;
};

// All keys in their order in the record.
std::span<const ConfigKey> Config_Keys();

// Fills the record from the file. When the section is missing or empty the
// built-in values are written first, so that a first run leaves a complete
// section behind.
void Config_LoadCurrent();
// Writes every stored key (the numbers, then the texts), then the user key
// map. Answers 1, or 0 with the pending error of the first failed write.
int Config_SaveCurrent();

int Config_ReadInt(std::string_view key, int defaultValue);
// Reads a text key with the current text as its default, cut to size - 1
// bytes at a character boundary.
void Config_ReadText(std::string_view key, std::string& text, std::size_t size);
int Config_WriteInt(std::string_view key, int value);
int Config_WriteText(std::string_view key, std::string_view text);

// The standard paper sizes by kind (1-8); entry 0 is the user-defined size.
struct PaperSize {
    std::int32_t width;
    std::int32_t length;
};
inline constexpr std::array<PaperSize, kPaperKinds> kPaperTable = {{
    {0, 0},
    {14400, 19800},
    {23760, 19800},
    {14882, 21047},  // A4
    {15300, 19800},  // Letter
    {12898, 18213},  // B5
    {18213, 25795},  // B4
    {15300, 25200},  // Legal
    {21047, 29763},  // A3
}};
inline constexpr int kPaperA4 = 3;

// What the rest of the program uses of the loaded settings, apart from the
// settings themselves.
struct ConfigWorking {
    int screenBase = 15;  // EtcBase2Scr as used: 15 when the setting is below 1
    // Paper kind, orientation, length, width, margins top, bottom, left,
    // right, header, footer, gutter.
    std::array<std::int32_t, 11> defaultPageSetup{};
    std::array<PaperSize, kPaperKinds> paperSizes = kPaperTable;
    bool deleteEmptyLine = false;
    bool smartBoxProc = true;
};
const ConfigWorking& Config_Working();

// Repairs the settings that would be used as table indexes (the two paper
// kinds, kept repaired so that the repair is saved) and fills the working
// values. Answers 1.
int DocFile_ApplyConfigDefaults();

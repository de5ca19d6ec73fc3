// The system options sheet (555): six pages over the program's settings
// (general, new-file paper, user information, text codes, HTML and markup,
// other). The sheet edits a copy of the settings; OK hands the copy back
// to the shell, which takes it over, applies what changed and saves it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wiring.h"

// The settings the sheet edits, named as their keys of "Current Config".
struct SysOptionsRecord {
    // General.
    std::uint8_t EtcSkipTbl = 0;
    std::uint8_t EtcInsModeLock = 0;
    std::int32_t VCenterInTable = 0;
    std::uint8_t EtcSmartQuot = 0;
    std::uint8_t EtcUseVBracket = 0;
    std::int32_t EtcbSaveInterval = 0;
    std::int32_t EtcSaveInterval = 0;
    std::int32_t EtcbTimedSaveInterval = 0;
    std::int32_t EtcTimedSaveInterval = 0;
    std::uint8_t EtcDoBackUp = 0;
    std::uint8_t FileCompress = 0;
    std::int32_t bSavePrevImage = 0;
    std::string EmailSaveID;
    // The current document's "empty paragraphs at a column bottom take no
    // height" (bit 0 of its layout flags); -1 without a document.
    int emptyLinesTakeNoHeight = -1;

    // New file: kind, orientation, length, width, margins top, bottom,
    // left, right, header, footer, gutter.
    std::array<std::int32_t, 11> paper{};

    // Text codes, in the order of the code-type block.
    std::int32_t LoadAscMode = 0;
    std::int32_t LoadAscCodeType = 0;
    std::int32_t SaveAscCodeType = 0;
    std::int32_t PasteAscMode = 0;
    std::int32_t PasteAscCodeType = 0;
    std::int32_t ToClibAscCodeType = 0;
    std::int32_t LoadHtmlMode = 0;
    std::int32_t LoadHtmlCodeType = 0;

    // HTML and markup.
    std::int32_t HtmlShapeConv = 0;
    std::int32_t HtmlLinkConv = 0;
    std::int32_t HtmlDrawConv = 0;
    std::int32_t HtmlTableConv = 0;
    std::int32_t HtmlBackgrImgConv = 0;
    std::int32_t HtmlReadHtmlCodeType = 0;
    // Tag, tag name, attribute, comment, text.
    std::array<std::int32_t, 5> htmlColours{};
    // Tag, comment and text shade: colour and percent.
    std::array<std::int32_t, 3> htmlShadeColours{};
    std::array<std::int32_t, 3> htmlShadePercents{};
    std::int32_t DovizConvDocInfo = 0;
    std::int32_t DovizConvCharFont = 0;
    std::int32_t DovizConvCharAttr = 0;
    std::int32_t DovizConvCodeType = 0;

    // Other.
    std::int32_t BubbleHelp = 0;
    std::int32_t SaveWindowsPos = 0;
    std::int32_t ExitWithConfirm = 0;
    std::int32_t ToolBarSize = 0;
    std::int32_t EnableTextAssistant = 0;
    std::int32_t VisualScroll = 0;
    std::int32_t HiColor1 = 0;
    std::int32_t HiColor2 = 0;
    std::int32_t DragToCreateFrame = 0;
    std::int32_t DefaultFrameObjectAnchor = 0;
    std::int32_t DefaultDrawingObjectAnchor = 0;
    std::int32_t MenuMode = 0;
    std::int32_t RibbonAlignButton = 0;  // read only
};

// What the sheet asks of the program's settings: the shell answers.
class SystemOptionsLink {
  public:
    virtual ~SystemOptionsLink() = default;
    // The live settings.
    virtual SysOptionsRecord settings() { return {}; }
    // OK: take the edited settings over, apply what differs from `before`
    // and save them, so that a crash afterwards keeps them. Answers 1, or
    // 0 with the pending error of a failed save.
    virtual int apply(const SysOptionsRecord& before, const SysOptionsRecord& after) {
        (void)before;
        (void)after;
        return 0;
    }
    // The "other" page's key-definition button.
    virtual void runKeyMapDialog() {}
};
extern Wire<SystemOptionsLink> g_systemOptions;

// Pages of the sheet.
enum SysOptionsPage : int {
    kOptGeneral = 0,
    kOptNewFile = 1,
    kOptUserInfo = 2,
    kOptCodeTypes = 3,
    kOptHtml = 4,
    kOptOther = 5,
};

// The mail format of "EmailSaveID": the save kind (0 the native format),
// the position in the kind's code list and the line-break option.
struct MailFormat {
    int kind = 0;
    int code = 0;
    int option = 0;
};
MailFormat DlgSysOptions_ParseMailFormat(std::string_view stored);

// Runs the sheet modally; `onlyUserInfo` opens the user-information page
// alone. Answers 1 after OK, 0 after Cancel (or when it cannot be shown).
int DlgSysOptions_Run(int onlyUserInfo);

// The code values the code-type lists offer, in list order.
inline constexpr std::array<int, 8> kOptCodeValues = {0, 1, 2, 6, 8, 9, 4, 3};
// A stored code's position in the lists: the system code (3) is UTF-8
// here; a value not offered shows the first entry.
int DlgSysOptions_CodePosition(int code);

// The built-in key table, row by row in its order: the order decides which
// of several bindings of one key wins when more than one is enabled.
#include "commands/shortcut_keys.h"
#include "platform/input/key_codes.h"

namespace {

constexpr std::uint32_t kShift = kKeyShift, kCtrl = kKeyCtrl, kAlt = kKeyAlt;

// A key by its scan code (set 1).
constexpr std::uint32_t K(std::uint32_t scan) {
    return kKeyFlag | scan;
}

constexpr std::uint32_t kEsc = K(0x01), kBack = K(0x0E), kTab = K(0x0F), kEnter = K(0x1C),
                        kSpace = K(0x39), kHome = K(0x47), kUp = K(0x48), kPgUp = K(0x49),
                        kLeft = K(0x4B), kCenter = K(0x4C), kRight = K(0x4D), kEnd = K(0x4F),
                        kDown = K(0x50), kPgDn = K(0x51), kIns = K(0x52), kDel = K(0x53),
                        kF12 = K(0x58), kNumMinus = K(0xCA), kNumPlus = K(0xCE);
constexpr std::uint32_t kF1 = K(0x3B), kF2 = K(0x3C), kF3 = K(0x3D), kF4 = K(0x3E), kF5 = K(0x3F),
                        kF6 = K(0x40), kF7 = K(0x41), kF8 = K(0x42), kF9 = K(0x43), kF10 = K(0x44);
// A Shift key pressed and released alone is a stroke of its own.
constexpr std::uint32_t kLeftShiftAlone = kShift | K(kScanLeftShift | kKeyKeypad);
constexpr std::uint32_t kRightShiftAlone = kShift | K(kScanRightShift | kKeyKeypad);
constexpr std::uint32_t kKoreanEnglishKey = K(kScanKoreanEnglish);
constexpr std::uint32_t kHanjaKey = K(kScanHanja);

// The key of a letter, a digit, '-' or '=' on the main rows.
constexpr std::uint32_t Key(char c) {
    return K(Key_MainRowScan(c));
}

// A typed character.
constexpr std::uint32_t Typed(char c) {
    return static_cast<unsigned char>(c);
}

}  // namespace

const KeyBinding g_defaultKeyTable[kDefaultKeyRows] = {
    {kLeft, 0, 0},                              // Left: MoveLeft
    {kRight, 0, 1},                             // Right: MoveRight
    {kUp, 0, 2},                                // Up: MoveUp
    {kDown, 0, 3},                              // Down: MoveDown
    {kCtrl | kLeft, 0, 4},                      // Ctrl+Left: MoveWordLeft
    {kCtrl | kRight, 0, 5},                     // Ctrl+Right: MoveWordRight
    {kCtrl | kCenter, 0, 6},                    // Ctrl+Center: MoveWordEnd
    {kPgUp, 0, 7},                              // PgUp: MoveScreenUp
    {kPgDn, 0, 8},                              // PgDn: MoveScreenDown
    {kCtrl | kHome, 0, 9},                      // Ctrl+Home: MoveScreenTop
    {kCtrl | kEnd, 0, 10},                      // Ctrl+End: MoveScreenBottom
    {kCtrl | kPgUp, 0, 11},                     // Ctrl+PgUp: MoveDocBegin
    {kCtrl | kPgDn, 0, 12},                     // Ctrl+PgDn: MoveDocEnd
    {kHome, 0, 13},                             // Home: MoveLineBegin
    {kEnd, 0, 14},                              // End: MoveLineEnd
    {kCtrl | kUp, 0, 2},                        // Ctrl+Up: MoveUp
    {kCtrl | kDown, 0, 3},                      // Ctrl+Down: MoveDown
    {kDel, 0, 48},                              // Del: DeleteChar
    {kBack, 0, 49},                             // Back: DeleteBack
    {kShift | kBack, 0, 410},                   // Shift+Back: DeleteBackWord2
    {kEnter, 0, 390},                           // Enter: HyperlinkFollow
    {kEnter, 0, 46},                            // Enter: BreakPara
    {kEnter, 0, 304},                           // Enter: CellBlockEnd
    {kEnter, 0, 355},                           // Enter: UndeleteRestore
    {kTab, 0, 47},                              // Tab: InsertTab
    {kCtrl | Key('T'), 0, 50},                  // Ctrl+T: DeleteWord
    {kCtrl | kDel, 0, 50},                      // Ctrl+Del: DeleteWord
    {kCtrl | kBack, 0, 51},                     // Ctrl+Back: DeleteWordBack
    {kAlt | Key('Y'), 0, 52},                   // Alt+Y: DeleteLineEnd
    {kCtrl | Key('Y'), 0, 53},                  // Ctrl+Y: DeleteLine
    {kIns, 0, 54},                              // Ins: ToggleInsertMode
    {kCtrl | Key('V'), 0, 98},                  // Ctrl+V: EditPaste
    {kCtrl | Key('X'), 0, 97},                  // Ctrl+X: EditCut
    {kShift | kLeft, 0, 25},                    // Shift+Left: SelectLeft
    {kShift | kRight, 0, 26},                   // Shift+Right: SelectRight
    {kShift | kUp, 0, 27},                      // Shift+Up: SelectUp
    {kShift | kDown, 0, 28},                    // Shift+Down: SelectDown
    {kCtrl | kShift | kLeft, 0, 29},            // Ctrl+Shift+Left: SelectWordLeft
    {kCtrl | kShift | kRight, 0, 30},           // Ctrl+Shift+Right: SelectWordRight
    {kCtrl | kShift | kCenter, 0, 31},          // Ctrl+Shift+Center: SelectWordEnd
    {kShift | kPgUp, 0, 32},                    // Shift+PgUp: SelectScreenUp
    {kShift | kPgDn, 0, 33},                    // Shift+PgDn: SelectScreenDown
    {kCtrl | kShift | kHome, 0, 34},            // Ctrl+Shift+Home: SelectScreenTop
    {kCtrl | kShift | kEnd, 0, 35},             // Ctrl+Shift+End: SelectScreenBottom
    {kCtrl | kShift | kPgUp, 0, 36},            // Ctrl+Shift+PgUp: SelectDocBegin
    {kCtrl | kShift | kPgDn, 0, 37},            // Ctrl+Shift+PgDn: SelectDocEnd
    {kShift | kHome, 0, 38},                    // Shift+Home: SelectLineBegin
    {kShift | kEnd, 0, 39},                     // Shift+End: SelectLineEnd
    {kCtrl | kShift | kUp, 0, 27},              // Ctrl+Shift+Up: SelectUp
    {kCtrl | kShift | kDown, 0, 28},            // Ctrl+Shift+Down: SelectDown
    {kAlt | kShift | kHome, 0, 44},             // Alt+Shift+Home: SelectPrevColumn
    {kAlt | kShift | kLeft, 0, 44},             // Alt+Shift+Left: SelectPrevColumn
    {kAlt | kShift | kEnd, 0, 45},              // Alt+Shift+End: SelectNextColumn
    {kAlt | kShift | kRight, 0, 45},            // Alt+Shift+Right: SelectNextColumn
    {kF10, 0, 56},                              // F10: ActivateMenuBar
    {kShift | kF10, 0, 57},                     // Shift+F10: ContextMenu
    {kLeftShiftAlone, 0, 58},                   // the left Shift alone: InputModeToggle
    {kRightShiftAlone, 0, 59},                  // the right Shift alone: InputModeToggle2
    {kAlt | Key('A'), 0, 60},                   // Alt+A: CharStyleReset
    {kCtrl | Key('R'), 0, 61},                  // Ctrl+R: RecalcDocControls
    {kAlt | Key('R'), 0, 62},                   // Alt+R: ScreenRefresh
    {kShift | kTab, 0, 63},                     // Shift+Tab: ParaIndentAtCaret
    {kCtrl | kF7, 0, 70},                       // Ctrl+F7: ParaBothMarginsDec
    {kCtrl | kF8, 0, 71},                       // Ctrl+F8: ParaBothMarginsInc
    {kCtrl | Key('S'), 0, 73},                  // Ctrl+S: ScrapClear
    {kCtrl | Key('D'), 0, 74},                  // Ctrl+D: ScrapCutUnit
    {kCtrl | Key('F'), 0, 75},                  // Ctrl+F: ScrapCopyUnit
    {kCtrl | kSpace, 0, 76},                    // Ctrl+Space: InsertBlank30
    {kAlt | kSpace, 0, 77},                     // Alt+Space: InsertBlank31
    {kShift | kEsc, 0, 78},                     // Shift+Esc: SubTextLeave
    {kCtrl | kEsc, 0, 78},                      // Ctrl+Esc: SubTextLeave
    {kCtrl | Key('-'), 0, 79},                  // Ctrl+-: InsertHyphen
    {kAlt | kLeft, 0, 80},                      // Alt+Left: TableCellLeft
    {kAlt | kRight, 0, 81},                     // Alt+Right: TableCellRight
    {kAlt | kUp, 0, 82},                        // Alt+Up: TableCellUp
    {kAlt | kDown, 0, 83},                      // Alt+Down: TableCellDown
    {kF3, 0, 242},                              // F3: BlockBegin
    {kF4, 0, 243},                              // F4: BlockBeginColumn
    {kEsc, 0, 244},                             // Esc: Cancel
    {kAlt | Key('N'), 0, 84},                   // Alt+N: FileNew
    {kAlt | Key('O'), 0, 85},                   // Alt+O: FileOpen
    {kCtrl | kF4, 0, 86},                       // Ctrl+F4: FileClose
    {kAlt | Key('S'), 0, 87},                   // Alt+S: FileSave
    {kAlt | Key('V'), 0, 88},                   // Alt+V: FileSaveAs
    {kAlt | Key('P'), 0, 93},                   // Alt+P: Print
    {kCtrl | Key('P'), 0, 251},                 // Ctrl+P: PrinterSetup
    {kAlt | Key('X'), 0, 94},                   // Alt+X: Quit
    {kAlt | kF4, 0, 94},                        // Alt+F4: Quit
    {kCtrl | Key('Q'), kCtrl | Key('I'), 89},   // Ctrl+Q, Ctrl+I: DocSummary
    {kCtrl | Key('Q'), kCtrl | Key('D'), 90},   // Ctrl+Q, Ctrl+D: DocStatistics
    {kCtrl | Key('Q'), kCtrl | Key('X'), 365},  // Ctrl+Q, Ctrl+X: QuickFindDocument
    {kCtrl | Key('Z'), 0, 95},                  // Ctrl+Z: EditUndo
    {kShift | kDel, 0, 97},                     // Shift+Del: EditCut
    {kCtrl | Key('C'), 0, 96},                  // Ctrl+C: EditCopy
    {kCtrl | kIns, 0, 96},                      // Ctrl+Ins: EditCopy
    {kShift | kIns, 0, 98},                     // Shift+Ins: EditPaste
    {kCtrl | Key('B'), 0, 99},                  // Ctrl+B: EditPasteSpecial
    {kCtrl | Key('E'), 0, 100},                 // Ctrl+E: EditErase
    {kCtrl | kDel, 0, 100},                     // Ctrl+Del: EditErase
    {kCtrl | kShift | Key('C'), 0, 601},        // Ctrl+Shift+C: EditCopyCode
    {kCtrl | kShift | Key('V'), 0, 602},        // Ctrl+Shift+V: EditPasteCode
    {kCtrl | Key('Q'), kCtrl | Key('F'), 102},  // Ctrl+Q, Ctrl+F: FindDialog
    {kCtrl | Key('Q'), kCtrl | Key('A'), 103},  // Ctrl+Q, Ctrl+A: ReplaceDialog
    {kF2, 0, 102},                              // F2: FindDialog
    {kCtrl | kF2, 0, 103},                      // Ctrl+F2: ReplaceDialog
    {kCtrl | Key('L'), 0, 107},                 // Ctrl+L: FindAgain
    {kAlt | Key('G'), 0, 108},                  // Alt+G: GotoDialog
    {kAlt | kF2, 0, 109},                       // Alt+F2: InputMethodSelect
    {kCtrl | kF3, 0, 111},                      // Ctrl+F3: IdiomList
    {kAlt | Key('I'), 0, 112},                  // Alt+I: IdiomExpand
    {kCtrl | kF10, 0, 348},                     // Ctrl+F10: CodeMapAtCaret
    {kF9, 0, 198},                              // F9: HanjaConvert
    {kAlt | kF9, 0, 273},                       // Alt+F9: HanjaToReading
    {kShift | kF9, 0, 418},                     // Shift+F9: DictionaryHanja
    {kAlt | kF9, 0, 199},                       // Alt+F9: Action199
    {kCtrl | kF9, 0, 203},                      // Ctrl+F9: HanjaByRadical
    {kCtrl | Key('K'), kCtrl | Key('E'), 432},  // Ctrl+K, Ctrl+E: InsertTemplateField
    {kCtrl | Key('K'), kCtrl | Key('D'), 173},  // Ctrl+K, Ctrl+D: InsertDateText
    {kCtrl | Key('K'), kCtrl | Key('C'), 174},  // Ctrl+K, Ctrl+C: InsertDateCode
    {kCtrl | Key('K'), kCtrl | Key('F'), 175},  // Ctrl+K, Ctrl+F: DateFormat
    {kCtrl | Key('N'), kCtrl | Key('N'), 142},  // Ctrl+N, Ctrl+N: InsertFootnote
    {kCtrl | Key('N'), kCtrl | Key('E'), 143},  // Ctrl+N, Ctrl+E: InsertEndnote
    {kCtrl | Key('K'), kCtrl | Key('T'), 177},  // Ctrl+K, Ctrl+T: InsertIndexMark
    {kCtrl | Key('K'), kCtrl | Key('I'), 181},  // Ctrl+K, Ctrl+I: IndexMarkDialog
    {kCtrl | Key('K'), kCtrl | Key('M'), 183},  // Ctrl+K, Ctrl+M: InsertMergeField
    {kCtrl | Key('K'), kCtrl | Key('O'), 168},  // Ctrl+K, Ctrl+O: OutlineStyle
    {kCtrl | kIns, 0, 169},                     // Ctrl+Ins: OutlineApply
    {kCtrl | kNumMinus, 0, 171},                // Ctrl+Num-: OutlineLevelDown
    {kCtrl | kNumPlus, 0, 170},                 // Ctrl+Num+: OutlineLevelUp
    {kAlt | Key('L'), 0, 117},                  // Alt+L: CharAttr
    {kAlt | Key('T'), 0, 118},                  // Alt+T: ParaAttr
    {kAlt | kShift | Key('I'), 0, 129},         // Alt+Shift+I: CharItalic
    {kAlt | kShift | Key('B'), 0, 128},         // Alt+Shift+B: CharBold
    {kAlt | kShift | Key('U'), 0, 127},         // Alt+Shift+U: CharUnderline
    {kAlt | kShift | Key('P'), 0, 130},         // Alt+Shift+P: CharSuperscript
    {kAlt | kShift | Key('S'), 0, 131},         // Alt+Shift+S: CharSubscript
    {kAlt | kShift | Key('C'), 0, 132},         // Alt+Shift+C: CharNormal
    {kAlt | kShift | Key('E'), 0, 123},         // Alt+Shift+E: CharSizeUp
    {kAlt | kShift | Key('R'), 0, 124},         // Alt+Shift+R: CharSizeDown
    {kAlt | kShift | Key('J'), 0, 126},         // Alt+Shift+J: CharNarrow
    {kAlt | kShift | Key('K'), 0, 125},         // Alt+Shift+K: CharWiden
    {kAlt | kShift | Key('W'), 0, 283},         // Alt+Shift+W: CharSpacingInc
    {kAlt | kShift | Key('N'), 0, 284},         // Alt+Shift+N: CharSpacingDec
    {kCtrl | kAlt | kF5, 0, 64},                // Ctrl+Alt+F5: ParaLeftMarginDec
    {kCtrl | kAlt | kF6, 0, 65},                // Ctrl+Alt+F6: ParaLeftMarginInc
    {kCtrl | kAlt | kF7, 0, 66},                // Ctrl+Alt+F7: ParaRightMarginInc
    {kCtrl | kAlt | kF8, 0, 67},                // Ctrl+Alt+F8: ParaRightMarginDec
    {kCtrl | kF5, 0, 68},                       // Ctrl+F5: ParaIndentDec
    {kCtrl | kF6, 0, 69},                       // Ctrl+F6: ParaIndentInc
    {kAlt | kShift | Key('Z'), 0, 293},         // Alt+Shift+Z: ParaLineSpacingInc
    {kAlt | kShift | Key('A'), 0, 294},         // Alt+Shift+A: ParaLineSpacingDec
    {kAlt | Key('C'), 0, 285},                  // Alt+C: TypeCopy
    {kF6, 0, 141},                              // F6: StyleDialog
    {kF7, 0, 241},                              // F7: PageSetup
    {kCtrl | Key('N'), kCtrl | Key('H'), 301},  // Ctrl+N, Ctrl+H: HeaderFooter
    {kCtrl | Key('N'), kCtrl | Key('P'), 155},  // Ctrl+N, Ctrl+P: PageNumPosition
    {kCtrl | Key('N'), kCtrl | Key('S'), 156},  // Ctrl+N, Ctrl+S: PageNumHideDialog
    {kCtrl | kEnter, 0, 161},                   // Ctrl+Enter: PageBreak
    {kCtrl | Key('J'), 0, 161},                 // Ctrl+J: PageBreak
    {kF8, 0, 255},                              // F8: SpellCheck
    {kShift | kF8, 0, 275},                     // Shift+F8: QuickCorrect
    {kShift | kF6, 0, 256},                     // Shift+F6: DictionaryLookup
    {kF12, 0, 256},                             // F12: DictionaryLookup
    {kCtrl | kF12, 0, 419},                     // Ctrl+F12: Thesaurus
    {kAlt | Key('M'), 0, 184},                  // Alt+M: MailMerge
    {kCtrl | Key('N'), kCtrl | Key('I'), 264},  // Ctrl+N, Ctrl+I: InsertPicture
    {kCtrl | Key('N'), kCtrl | Key('B'), 261},  // Ctrl+N, Ctrl+B: InsertTextBox
    {kCtrl | Key('N'), kCtrl | Key('L'), 265},  // Ctrl+N, Ctrl+L: InsertLine
    {kCtrl | Key('N'), kCtrl | Key('M'), 263},  // Ctrl+N, Ctrl+M: InsertEquation
    {kCtrl | Key('N'), kCtrl | Key('O'), 165},  // Ctrl+N, Ctrl+O: InsertObject
    {kCtrl | Key('N'), kCtrl | Key('K'), 166},  // Ctrl+N, Ctrl+K: ControlEdit
    {kCtrl | Key('N'), kCtrl | Key('T'), 260},  // Ctrl+N, Ctrl+T: InsertTable
    {kCtrl | Key('N'), kCtrl | Key('A'), 405},  // Ctrl+N, Ctrl+A: TableSplit
    {kCtrl | Key('N'), kCtrl | Key('Z'), 406},  // Ctrl+N, Ctrl+Z: TableJoin
    {kCtrl | Key('N'), kCtrl | Key('F'), 425},  // Ctrl+N, Ctrl+F: TableCalc
    {kCtrl | Key('N'), kCtrl | Key('U'), 426},  // Ctrl+N, Ctrl+U: TableRecalc
    {kCtrl | kShift | Key('S'), 0, 475},        // Ctrl+Shift+S: BlockCalcSum
    {kCtrl | kShift | Key('A'), 0, 476},        // Ctrl+Shift+A: BlockCalcAverage
    {kCtrl | kShift | Key('P'), 0, 477},        // Ctrl+Shift+P: BlockCalcProduct
    {kCtrl | kShift | Key('H'), 0, 428},        // Ctrl+Shift+H: TableCalcSumRow
    {kCtrl | kShift | Key('V'), 0, 427},        // Ctrl+Shift+V: TableCalcSumCol
    {kCtrl | kShift | Key('J'), 0, 430},        // Ctrl+Shift+J: TableCalcAvgRow
    {kCtrl | kShift | Key('B'), 0, 429},        // Ctrl+Shift+B: TableCalcAvgCol
    {kCtrl | kShift | Key('K'), 0, 473},        // Ctrl+Shift+K: TableCalcProdRow
    {kCtrl | kShift | Key('N'), 0, 474},        // Ctrl+Shift+N: TableCalcProdCol
    {kAlt | Key('W'), 0, 364},                  // Alt+W: WindowSwitch
    {kCtrl | kTab, 0, 345},                     // Ctrl+Tab: WindowPrev
    {kCtrl | kShift | kTab, 0, 346},            // Ctrl+Shift+Tab: WindowNext
    {kCtrl | Key('W'), kCtrl | Key('M'), 362},  // Ctrl+W, Ctrl+M: WindowMinimizeAll
    {kCtrl | Key('W'), kCtrl | Key('H'), 363},  // Ctrl+W, Ctrl+H: WindowHideAll
    {kCtrl | Key('G'), kCtrl | Key('C'), 217},  // Ctrl+G, Ctrl+C: SetScreenShowCtrl
    {kCtrl | Key('G'), kCtrl | Key('T'), 218},  // Ctrl+G, Ctrl+T: SetScreenShowPara
    {kCtrl | Key('G'), kCtrl | Key('L'), 240},  // Ctrl+G, Ctrl+L: SetPageView
    {kF1, 0, 211},                              // F1: HelpContext
    {kCtrl | Key('Q'), kCtrl | Key('P'), 188},  // Ctrl+Q, Ctrl+P: GotoPrevPos
    {kCtrl | Key('Q'), kCtrl | Key('1'), 439},  // Ctrl+Q, Ctrl+1: BookmarkGoto1
    {kCtrl | Key('Q'), kCtrl | Key('2'), 440},  // Ctrl+Q, Ctrl+2: BookmarkGoto2
    {kCtrl | Key('Q'), kCtrl | Key('3'), 441},  // Ctrl+Q, Ctrl+3: BookmarkGoto3
    {kCtrl | Key('Q'), kCtrl | Key('4'), 442},  // Ctrl+Q, Ctrl+4: BookmarkGoto4
    {kCtrl | Key('K'), kCtrl | Key('1'), 443},  // Ctrl+K, Ctrl+1: BookmarkSet1
    {kCtrl | Key('K'), kCtrl | Key('2'), 444},  // Ctrl+K, Ctrl+2: BookmarkSet2
    {kCtrl | Key('K'), kCtrl | Key('3'), 445},  // Ctrl+K, Ctrl+3: BookmarkSet3
    {kCtrl | Key('K'), kCtrl | Key('4'), 446},  // Ctrl+K, Ctrl+4: BookmarkSet4
    {kCtrl | Key('O'), 0, 192},                 // Ctrl+O: FileBlockRead
    {kAlt | kF3, 0, 193},                       // Alt+F3: FilePickList
    {kCtrl | Key('Q'), kCtrl | Key('L'), 191},  // Ctrl+Q, Ctrl+L: FindAgainReverse
    {kF5, 0, 167},                              // F5: CellBlockMode
    {kShift | kF5, 0, 204},                     // Shift+F5: CellBlockModeBegin
    {kF5, 0, 305},                              // F5: CellBlockBegin
    {kF3, 0, 305},                              // F3: CellBlockBegin
    {kEsc, 0, 304},                             // Esc: CellBlockEnd
    {Typed(' '), 0, 304},                       // typed space: CellBlockEnd
    {kLeft, 0, 306},                            // Left: CellBlockLeft
    {kRight, 0, 307},                           // Right: CellBlockRight
    {kUp, 0, 308},                              // Up: CellBlockUp
    {kDown, 0, 309},                            // Down: CellBlockDown
    {kHome, 0, 310},                            // Home: CellBlockRowBegin
    {kEnd, 0, 311},                             // End: CellBlockRowEnd
    {kPgUp, 0, 312},                            // PgUp: CellBlockColTop
    {kPgDn, 0, 313},                            // PgDn: CellBlockColBottom
    {kShift | kLeft, 0, 314},                   // Shift+Left: CellResizeLeft
    {kShift | kRight, 0, 315},                  // Shift+Right: CellResizeRight
    {kShift | kUp, 0, 316},                     // Shift+Up: CellResizeUp
    {kShift | kDown, 0, 317},                   // Shift+Down: CellResizeDown
    {kAlt | kLeft, 0, 318},                     // Alt+Left: CellResizeLeft1
    {kAlt | kRight, 0, 319},                    // Alt+Right: CellResizeRight1
    {kAlt | kUp, 0, 320},                       // Alt+Up: CellResizeUp1
    {kAlt | kDown, 0, 321},                     // Alt+Down: CellResizeDown1
    {kCtrl | kLeft, 0, 322},                    // Ctrl+Left: CellResizeLeft2
    {kCtrl | kRight, 0, 323},                   // Ctrl+Right: CellResizeRight2
    {kCtrl | kUp, 0, 324},                      // Ctrl+Up: CellResizeUp2
    {kCtrl | kDown, 0, 325},                    // Ctrl+Down: CellResizeDown2
    {kAlt | Key('B'), 0, 357},                  // Alt+B: MacroRecord
    {kAlt | Key('Z'), 0, 358},                  // Alt+Z: MacroPlayDialog
    {kAlt | Key('D'), 0, 113},                  // Alt+D: LineDrawMode
    {kEsc, 0, 326},                             // Esc: LineDrawEnd
    {kAlt | Key('D'), 0, 327},                  // Alt+D: LineDrawStyle
    {kF5, 0, 327},                              // F5: LineDrawStyle
    {Typed(' '), 0, 328},                       // typed space: LineDrawPenCycle
    {kF2, 0, 329},                              // F2: LineDrawPen0
    {kF3, 0, 330},                              // F3: LineDrawPen1
    {kF4, 0, 331},                              // F4: LineDrawPen2
    {kShift | kLeft, 0, 332},                   // Shift+Left: LineDrawShiftLeft
    {kShift | kRight, 0, 333},                  // Shift+Right: LineDrawShiftRight
    {kShift | kUp, 0, 334},                     // Shift+Up: LineDrawShiftUp
    {kShift | kDown, 0, 335},                   // Shift+Down: LineDrawShiftDown
    {kLeft, 0, 336},                            // Left: LineDrawLeft
    {kRight, 0, 337},                           // Right: LineDrawRight
    {kCtrl | kLeft, 0, 338},                    // Ctrl+Left: LineDrawWordLeft
    {kCtrl | kRight, 0, 339},                   // Ctrl+Right: LineDrawWordRight
    {kHome, 0, 340},                            // Home: LineDrawLineBegin
    {kEnd, 0, 341},                             // End: LineDrawLineEnd
    {kUp, 0, 342},                              // Up: LineDrawUp
    {kDown, 0, 343},                            // Down: LineDrawDown
    {kCtrl | Key('1'), 0, 458},                 // Ctrl+1: StyleApply1
    {kCtrl | Key('2'), 0, 459},                 // Ctrl+2: StyleApply2
    {kCtrl | Key('3'), 0, 460},                 // Ctrl+3: StyleApply3
    {kCtrl | Key('4'), 0, 461},                 // Ctrl+4: StyleApply4
    {kCtrl | Key('5'), 0, 462},                 // Ctrl+5: StyleApply5
    {kCtrl | Key('6'), 0, 463},                 // Ctrl+6: StyleApply6
    {kCtrl | Key('7'), 0, 464},                 // Ctrl+7: StyleApply7
    {kCtrl | Key('8'), 0, 465},                 // Ctrl+8: StyleApply8
    {kCtrl | Key('9'), 0, 466},                 // Ctrl+9: StyleApply9
    {kCtrl | Key('0'), 0, 467},                 // Ctrl+0: StyleApply10
    {kCtrl | Key('G'), kCtrl | Key('P'), 349},  // Ctrl+G, Ctrl+P: ViewZoomFit2
    {kCtrl | Key('G'), kCtrl | Key('W'), 468},  // Ctrl+G, Ctrl+W: ViewZoomFit1
    {kCtrl | Key('G'), kCtrl | Key('Q'), 469},  // Ctrl+G, Ctrl+Q: ViewZoom100
    {kAlt | kLeft, 0, 15},                      // Alt+Left: ScrollLeft
    {kAlt | kRight, 0, 16},                     // Alt+Right: ScrollRight
    {kAlt | kUp, 0, 17},                        // Alt+Up: ScrollUp
    {kAlt | kDown, 0, 18},                      // Alt+Down: ScrollDown
    {kAlt | kHome, 0, 19},                      // Alt+Home: MoveParaBegin
    {kAlt | kEnd, 0, 20},                       // Alt+End: MoveParaEnd
    {kAlt | kPgUp, 0, 21},                      // Alt+PgUp: MovePrevPage
    {kAlt | kPgDn, 0, 22},                      // Alt+PgDn: MoveNextPage
    {kCtrl | kAlt | kLeft, 0, 23},              // Ctrl+Alt+Left: MovePrevColumn
    {kCtrl | kAlt | kRight, 0, 24},             // Ctrl+Alt+Right: MoveNextColumn
    {kShift | kNumPlus, 0, 353},                // Shift+Num+: ViewZoomIn
    {kShift | kNumMinus, 0, 354},               // Shift+Num-: ViewZoomOut
    {kEsc, 0, 356},                             // Esc: UndeleteCancel
    {kCtrl | kF1, 0, 194},                      // Ctrl+F1: HelpTopic5
    {kAlt | kF1, 0, 347},                       // Alt+F1: InputKeyboardText
    {Typed('L'), 0, 296},                       // typed L: TableLineRange
    {Typed('C'), 0, 295},                       // typed C: TableCellOptions
    {Typed('S'), 0, 297},                       // typed S: TableSplitCell
    {Typed('M'), 0, 298},                       // typed M: TableMergeCells
    {kIns, 0, 299},                             // Ins: TableInsertRowCol
    {kDel, 0, 300},                             // Del: TableDeleteRowCol
    {kCtrl | Key('A'), 0, 197},                 // Ctrl+A: CharSuperSubCycle
    {kShift | kUp, 0, 376},                     // Shift+Up: DrawObjBringForward
    {kShift | kDown, 0, 377},                   // Shift+Down: DrawObjSendBackward
    {kShift | kPgUp, 0, 374},                   // Shift+PgUp: DrawObjBringToFront
    {kShift | kPgDn, 0, 375},                   // Shift+PgDn: DrawObjSendToBack
    {kShift | kHome, 0, 378},                   // Shift+Home: DrawObjFrontOfText
    {kShift | kEnd, 0, 379},                    // Shift+End: DrawObjBehindText
    {kCtrl | Key('G'), 0, 380},                 // Ctrl+G: DrawObjGroup
    {kCtrl | Key('U'), 0, 381},                 // Ctrl+U: DrawObjUngroup
    {kCtrl | Key('R'), 0, 382},                 // Ctrl+R: DrawObjEditPoints
    {kCtrl | Key('Q'), kCtrl | Key('B'), 387},  // Ctrl+Q, Ctrl+B: Bookmark
    {kCtrl | Key('K'), kCtrl | Key('H'), 388},  // Ctrl+K, Ctrl+H: InsertHyperText
    {kCtrl | Key('K'), kCtrl | Key('B'), 391},  // Ctrl+K, Ctrl+B: HyperlinkBack
    {kAlt | Key('='), 0, 210},                  // Alt+=: InputLayoutChoose
    {kCtrl | Key('K'), kCtrl | Key('S'), 394},  // Ctrl+K, Ctrl+S: InsertCrossRef
    {kCtrl | Key('K'), kCtrl | Key('R'), 396},  // Ctrl+K, Ctrl+R: InsertCrossRef2
    {kCtrl | Key('N'), kCtrl | Key('C'), 303},  // Ctrl+N, Ctrl+C: CaptionEdit
    {kShift | kF3, 0, 408},                     // Shift+F3: InputImeSwitch
    {kKoreanEnglishKey, 0, 58},                 // Korean/English key: InputModeToggle
    {kHanjaKey, 0, 198},                        // Hanja key: HanjaConvert
    {kAlt | Key('1'), 0, 447},                  // Alt+1: MacroPlay0
    {kAlt | Key('2'), 0, 448},                  // Alt+2: MacroPlay1
    {kAlt | Key('3'), 0, 449},                  // Alt+3: MacroPlay2
    {kAlt | Key('4'), 0, 450},                  // Alt+4: MacroPlay3
    {kAlt | Key('5'), 0, 451},                  // Alt+5: MacroPlay4
    {kAlt | Key('6'), 0, 452},                  // Alt+6: MacroPlay5
    {kAlt | Key('7'), 0, 453},                  // Alt+7: MacroPlay6
    {kAlt | Key('8'), 0, 454},                  // Alt+8: MacroPlay7
    {kAlt | Key('9'), 0, 455},                  // Alt+9: MacroPlay8
    {kAlt | Key('0'), 0, 456},                  // Alt+0: MacroPlay9
    {kAlt | Key('-'), 0, 457},                  // Alt+-: MacroPlay10
    {kAlt | kEnter, 0, 436},                    // Alt+Enter: WindowMaximize
    {kCtrl | kAlt | Key('C'), 0, 438},          // Ctrl+Alt+C: FileNewReplace
    {kCtrl | kAlt | Key('A'), 0, 276},          // Ctrl+Alt+A: SelectAll
    // After the row of the text, so that the menu names the key that
    // selects all there.
    {kCtrl | Key('A'), 0, 276},                 // Ctrl+A in an equation's script: SelectAll
    {kAlt | kShift | Key('F'), 0, 480},         // Alt+Shift+F: FontNext
    {kAlt | kShift | Key('G'), 0, 481},         // Alt+Shift+G: FontPrev
    {kF7, 0, 485},                              // F7: CellBlockToColEnd
    {kF8, 0, 484},                              // F8: CellBlockToRowEnd
    {kCtrl | kEnter, 0, 530},                   // Ctrl+Enter: TableInsertRow
    {kAlt | kF10, 0, 510},                      // Alt+F10: InsertCalendarDate
    {Typed(','), 0, 486},                       // typed ,: PreviewKeyComma
    {Typed('.'), 0, 487},                       // typed .: PreviewKeyPeriod
    {kUp, 0, 488},                              // Up: PreviewUp
    {kDown, 0, 489},                            // Down: PreviewDown
    {kCtrl | kPgUp, 0, 490},                    // Ctrl+PgUp: PreviewFirstPage
    {kPgUp, 0, 491},                            // PgUp: PreviewPageUp
    {kCtrl | kPgDn, 0, 492},                    // Ctrl+PgDn: PreviewLastPage
    {kPgDn, 0, 493},                            // PgDn: PreviewPageDown
    {kLeft, 0, 494},                            // Left: PreviewLeft
    {kRight, 0, 495},                           // Right: PreviewRight
    {kEsc, 0, 496},                             // Esc: PreviewClose
    {kTab, 0, 497},                             // Tab: PreviewKeyTab
    {kCtrl | kEnter, 0, 498},                   // Ctrl+Enter: PreviewKeyCtrlEnter
    {Typed('+'), 0, 499},                       // typed +: PreviewKeyPlus
    {Typed('-'), 0, 500},                       // typed -: PreviewKeyMinus
    {kCtrl | kTab, 0, 583},                     // Ctrl+Tab: PreviewKeyCtrlTab
    {kCtrl | kAlt | Key('N'), 0, 559},          // Ctrl+Alt+N: DocPelmar
    {kCtrl | Key('N'), kCtrl | Key('D'), 592},  // Ctrl+N, Ctrl+D: TextEditDialog
};

#include "commands/action_table.h"

#include <algorithm>
#include <string>

#include "commands/dispatcher.h"
#include "commands/style_actions.h"
#include "platform/errors.h"

namespace {

struct ActionInfo {
    const char* name;
    ActionOwner owner;
};

// An inclusive range of action numbers; the default one is empty.
struct Range {
    int first = 1;
    int last = 0;
};

struct ColumnGroup {
    std::uint32_t modeMask;
    std::uint32_t prePost;
    std::uint32_t enableBits;
    Range ranges[24];
};

struct ParamSize {
    int action;
    std::uint32_t bytes;
};

struct BuiltHandler {
    int first;
    int last;
    ActionHandler handler;
    std::uint32_t recordBytes = 0;
};

// Every action by number: its name and who builds its handler.
constexpr ActionInfo kActionInfo[kActionCount] = {
    {"MoveLeft", ActionOwner::kEditing},                // 0
    {"MoveRight", ActionOwner::kEditing},               // 1
    {"MoveUp", ActionOwner::kEditing},                  // 2
    {"MoveDown", ActionOwner::kEditing},                // 3
    {"MoveWordLeft", ActionOwner::kEditing},            // 4
    {"MoveWordRight", ActionOwner::kEditing},           // 5
    {"MoveWordEnd", ActionOwner::kEditing},             // 6
    {"MoveScreenUp", ActionOwner::kEditing},            // 7
    {"MoveScreenDown", ActionOwner::kEditing},          // 8
    {"MoveScreenTop", ActionOwner::kEditing},           // 9
    {"MoveScreenBottom", ActionOwner::kEditing},        // 10
    {"MoveDocBegin", ActionOwner::kEditing},            // 11
    {"MoveDocEnd", ActionOwner::kEditing},              // 12
    {"MoveLineBegin", ActionOwner::kEditing},           // 13
    {"MoveLineEnd", ActionOwner::kEditing},             // 14
    {"ScrollLeft", ActionOwner::kEditing},              // 15
    {"ScrollRight", ActionOwner::kEditing},             // 16
    {"ScrollUp", ActionOwner::kEditing},                // 17
    {"ScrollDown", ActionOwner::kEditing},              // 18
    {"MoveParaBegin", ActionOwner::kEditing},           // 19
    {"MoveParaEnd", ActionOwner::kEditing},             // 20
    {"MovePrevPage", ActionOwner::kEditing},            // 21
    {"MoveNextPage", ActionOwner::kEditing},            // 22
    {"MovePrevColumn", ActionOwner::kEditing},          // 23
    {"MoveNextColumn", ActionOwner::kEditing},          // 24
    {"SelectLeft", ActionOwner::kEditing},              // 25
    {"SelectRight", ActionOwner::kEditing},             // 26
    {"SelectUp", ActionOwner::kEditing},                // 27
    {"SelectDown", ActionOwner::kEditing},              // 28
    {"SelectWordLeft", ActionOwner::kEditing},          // 29
    {"SelectWordRight", ActionOwner::kEditing},         // 30
    {"SelectWordEnd", ActionOwner::kEditing},           // 31
    {"SelectScreenUp", ActionOwner::kEditing},          // 32
    {"SelectScreenDown", ActionOwner::kEditing},        // 33
    {"SelectScreenTop", ActionOwner::kEditing},         // 34
    {"SelectScreenBottom", ActionOwner::kEditing},      // 35
    {"SelectDocBegin", ActionOwner::kEditing},          // 36
    {"SelectDocEnd", ActionOwner::kEditing},            // 37
    {"SelectLineBegin", ActionOwner::kEditing},         // 38
    {"SelectLineEnd", ActionOwner::kEditing},           // 39
    {"SelectParaBegin", ActionOwner::kEditing},         // 40
    {"SelectParaEnd", ActionOwner::kEditing},           // 41
    {"SelectPageUp", ActionOwner::kEditing},            // 42
    {"SelectPageDown", ActionOwner::kEditing},          // 43
    {"SelectPrevColumn", ActionOwner::kEditing},        // 44
    {"SelectNextColumn", ActionOwner::kEditing},        // 45
    {"BreakPara", ActionOwner::kEditing},               // 46
    {"InsertTab", ActionOwner::kEditing},               // 47
    {"DeleteChar", ActionOwner::kEditing},              // 48
    {"DeleteBack", ActionOwner::kEditing},              // 49
    {"DeleteWord", ActionOwner::kEditing},              // 50
    {"DeleteWordBack", ActionOwner::kEditing},          // 51
    {"DeleteLineEnd", ActionOwner::kEditing},           // 52
    {"DeleteLine", ActionOwner::kEditing},              // 53
    {"ToggleInsertMode", ActionOwner::kEditing},        // 54
    {"ToggleLineProtect", ActionOwner::kEditing},       // 55
    {"ActivateMenuBar", ActionOwner::kMenu},            // 56
    {"ContextMenu", ActionOwner::kMenu},                // 57
    {"InputModeToggle", ActionOwner::kInputModes},      // 58
    {"InputModeToggle2", ActionOwner::kInputModes},     // 59
    {"CharStyleReset", ActionOwner::kEditing},          // 60
    {"RecalcDocControls", ActionOwner::kEditing},       // 61
    {"ScreenRefresh", ActionOwner::kEditing},           // 62
    {"ParaIndentAtCaret", ActionOwner::kEditing},       // 63
    {"ParaLeftMarginDec", ActionOwner::kEditing},       // 64
    {"ParaLeftMarginInc", ActionOwner::kEditing},       // 65
    {"ParaRightMarginInc", ActionOwner::kEditing},      // 66
    {"ParaRightMarginDec", ActionOwner::kEditing},      // 67
    {"ParaIndentDec", ActionOwner::kEditing},           // 68
    {"ParaIndentInc", ActionOwner::kEditing},           // 69
    {"ParaBothMarginsDec", ActionOwner::kEditing},      // 70
    {"ParaBothMarginsInc", ActionOwner::kEditing},      // 71
    {"ParaAlignSet2", ActionOwner::kEditing},           // 72
    {"ScrapClear", ActionOwner::kEditing},              // 73
    {"ScrapCutUnit", ActionOwner::kEditing},            // 74
    {"ScrapCopyUnit", ActionOwner::kEditing},           // 75
    {"InsertBlank30", ActionOwner::kEditing},           // 76
    {"InsertBlank31", ActionOwner::kEditing},           // 77
    {"SubTextLeave", ActionOwner::kEditing},            // 78
    {"InsertHyphen", ActionOwner::kEditing},            // 79
    {"TableCellLeft", ActionOwner::kEditing},           // 80
    {"TableCellRight", ActionOwner::kEditing},          // 81
    {"TableCellUp", ActionOwner::kEditing},             // 82
    {"TableCellDown", ActionOwner::kEditing},           // 83
    {"FileNew", ActionOwner::kFiles},                   // 84
    {"FileOpen", ActionOwner::kFiles},                  // 85
    {"FileClose", ActionOwner::kFiles},                 // 86
    {"FileSave", ActionOwner::kFiles},                  // 87
    {"FileSaveAs", ActionOwner::kFiles},                // 88
    {"DocSummary", ActionOwner::kMenu},                 // 89
    {"DocStatistics", ActionOwner::kMenu},              // 90
    {"ChangePassword", ActionOwner::kMenu},             // 91
    {"PrintPreview", ActionOwner::kPrinting},           // 92
    {"Print", ActionOwner::kPrinting},                  // 93
    {"Quit", ActionOwner::kFiles},                      // 94
    {"EditUndo", ActionOwner::kEditing},                // 95
    {"EditCopy", ActionOwner::kEditing},                // 96
    {"EditCut", ActionOwner::kEditing},                 // 97
    {"EditPaste", ActionOwner::kEditing},               // 98
    {"EditPasteSpecial", ActionOwner::kEditing},        // 99
    {"EditErase", ActionOwner::kEditing},               // 100
    {"FindWithParams", ActionOwner::kFind},             // 101
    {"FindDialog", ActionOwner::kFind},                 // 102
    {"ReplaceDialog", ActionOwner::kFind},              // 103
    {"FindNext", ActionOwner::kFind},                   // 104
    {"ReplaceNext", ActionOwner::kFind},                // 105
    {"FindReplaceRun", ActionOwner::kFind},             // 106
    {"FindAgain", ActionOwner::kFind},                  // 107
    {"GotoDialog", ActionOwner::kFind},                 // 108
    {"InputMethodSelect", ActionOwner::kInputModes},    // 109
    {"KeyboardConfig", ActionOwner::kInputModes},       // 110
    {"IdiomList", ActionOwner::kMenu},                  // 111
    {"IdiomExpand", ActionOwner::kMenu},                // 112
    {"LineDrawMode", ActionOwner::kTools},              // 113
    {"Action114", ActionOwner::kNone},                  // 114
    {"ComposeChar", ActionOwner::kMenu},                // 115
    {"ConvertCase", ActionOwner::kMenu},                // 116
    {"CharAttr", ActionOwner::kMenu},                   // 117
    {"ParaAttr", ActionOwner::kMenu},                   // 118
    {"Action119", ActionOwner::kNone},                  // 119
    {"Action120", ActionOwner::kEditing},               // 120
    {"ParaBorder", ActionOwner::kMenu},                 // 121
    {"PageBorderBackground", ActionOwner::kMenu},       // 122
    {"CharSizeUp", ActionOwner::kEditing},              // 123
    {"CharSizeDown", ActionOwner::kEditing},            // 124
    {"CharWiden", ActionOwner::kEditing},               // 125
    {"CharNarrow", ActionOwner::kEditing},              // 126
    {"CharUnderline", ActionOwner::kEditing},           // 127
    {"CharBold", ActionOwner::kEditing},                // 128
    {"CharItalic", ActionOwner::kEditing},              // 129
    {"CharSuperscript", ActionOwner::kEditing},         // 130
    {"CharSubscript", ActionOwner::kEditing},           // 131
    {"CharNormal", ActionOwner::kEditing},              // 132
    {"StyleApplyByName", ActionOwner::kStyles},         // 133
    {"StyleAdd", ActionOwner::kStyles},                 // 134
    {"StyleDelete", ActionOwner::kStyles},              // 135
    {"StyleModify", ActionOwner::kStyles},              // 136
    {"StyleRenumber", ActionOwner::kStyles},            // 137
    {"StyleLoad", ActionOwner::kFiles},                 // 138
    {"StyleSave", ActionOwner::kFiles},                 // 139
    {"StyleGetList", ActionOwner::kStyles},             // 140
    {"StyleDialog", ActionOwner::kMenu},                // 141
    {"InsertFootnote", ActionOwner::kMenu},             // 142
    {"InsertEndnote", ActionOwner::kMenu},              // 143
    {"FootnoteOptions", ActionOwner::kMenu},            // 144
    {"FootnoteEndnoteSwitch", ActionOwner::kMenu},      // 145
    {"InsertComment", ActionOwner::kMenu},              // 146
    {"Action147", ActionOwner::kNone},                  // 147
    {"Action148", ActionOwner::kNone},                  // 148
    {"Action149", ActionOwner::kNone},                  // 149
    {"Action150", ActionOwner::kNone},                  // 150
    {"Action151", ActionOwner::kNone},                  // 151
    {"Action152", ActionOwner::kNone},                  // 152
    {"PageNumHide", ActionOwner::kMenu},                // 153
    {"NewNumberPage", ActionOwner::kMenu},              // 154
    {"PageNumPosition", ActionOwner::kMenu},            // 155
    {"PageNumHideDialog", ActionOwner::kMenu},          // 156
    {"ParaProtectOn", ActionOwner::kMenu},              // 157
    {"ParaProtectOff", ActionOwner::kMenu},             // 158
    {"ParaProtectOn2", ActionOwner::kMenu},             // 159
    {"ParaProtectOff2", ActionOwner::kMenu},            // 160
    {"PageBreak", ActionOwner::kMenu},                  // 161
    {"BreakKind1", ActionOwner::kMenu},                 // 162
    {"ColumnSectionBreak", ActionOwner::kMenu},         // 163
    {"ColumnSetup", ActionOwner::kMenu},                // 164
    {"InsertObject", ActionOwner::kMenu},               // 165
    {"ControlEdit", ActionOwner::kMenu},                // 166
    {"CellBlockMode", ActionOwner::kTables},            // 167
    {"OutlineStyle", ActionOwner::kMenu},               // 168
    {"OutlineApply", ActionOwner::kMenu},               // 169
    {"OutlineLevelUp", ActionOwner::kMenu},             // 170
    {"OutlineLevelDown", ActionOwner::kMenu},           // 171
    {"ToggleOutlineNoInsertTab", ActionOwner::kMenu},   // 172
    {"InsertDateText", ActionOwner::kMenu},             // 173
    {"InsertDateCode", ActionOwner::kMenu},             // 174
    {"DateFormat", ActionOwner::kMenu},                 // 175
    {"UpdateDateCodes", ActionOwner::kMenu},            // 176
    {"InsertIndexMark", ActionOwner::kMenu},            // 177
    {"InsertIndexMark2", ActionOwner::kMenu},           // 178
    {"InsertIndexMark3", ActionOwner::kMenu},           // 179
    {"IndexGenerate", ActionOwner::kMenu},              // 180
    {"IndexMarkDialog", ActionOwner::kMenu},            // 181
    {"Action182", ActionOwner::kNone},                  // 182
    {"InsertMergeField", ActionOwner::kMenu},           // 183
    {"MailMerge", ActionOwner::kMenu},                  // 184
    {"Action185", ActionOwner::kNone},                  // 185
    {"BlockSum", ActionOwner::kMenu},                   // 186
    {"Sort", ActionOwner::kMenu},                       // 187
    {"GotoPrevPos", ActionOwner::kCaretHistory},        // 188
    {"GotoPos", ActionOwner::kEditing},                 // 189
    {"GetDocRange", ActionOwner::kEditing},             // 190
    {"FindAgainReverse", ActionOwner::kFind},           // 191
    {"FileBlockRead", ActionOwner::kFiles},             // 192
    {"FilePickList", ActionOwner::kFiles},              // 193
    {"HelpTopic5", ActionOwner::kMenu},                 // 194
    {"Presentation", ActionOwner::kPrinting},           // 195
    {"PresentationSetup", ActionOwner::kPrinting},      // 196
    {"CharSuperSubCycle", ActionOwner::kMenu},          // 197
    {"HanjaConvert", ActionOwner::kMenu},               // 198
    {"Action199", ActionOwner::kNone},                  // 199
    {"Action200", ActionOwner::kNone},                  // 200
    {"Action201", ActionOwner::kNone},                  // 201
    {"Action202", ActionOwner::kNone},                  // 202
    {"HanjaByRadical", ActionOwner::kTools},            // 203
    {"CellBlockModeBegin", ActionOwner::kTables},       // 204
    {"Action205", ActionOwner::kNone},                  // 205
    {"Action206", ActionOwner::kNone},                  // 206
    {"Action207", ActionOwner::kNone},                  // 207
    {"Action208", ActionOwner::kNone},                  // 208
    {"Action209", ActionOwner::kNone},                  // 209
    {"InputLayoutChoose", ActionOwner::kInputModes},    // 210
    {"HelpContext", ActionOwner::kMenu},                // 211
    {"Action212", ActionOwner::kNone},                  // 212
    {"Action213", ActionOwner::kNone},                  // 213
    {"Action214", ActionOwner::kNone},                  // 214
    {"Action215", ActionOwner::kInputModes},            // 215
    {"Action216", ActionOwner::kNone},                  // 216
    {"SetScreenShowCtrl", ActionOwner::kMenu},          // 217
    {"SetScreenShowPara", ActionOwner::kMenu},          // 218
    {"SetScreenShowPicture", ActionOwner::kMenu},       // 219
    {"SetScreenShowGrid", ActionOwner::kMenu},          // 220
    {"ToggleSkipTable", ActionOwner::kMenu},            // 221
    {"ToggleDocFlag1484", ActionOwner::kMenu},          // 222
    {"ToggleDocFlag1480", ActionOwner::kMenu},          // 223
    {"ToggleSmartQuotes", ActionOwner::kMenu},          // 224
    {"ToggleVertBracket", ActionOwner::kMenu},          // 225
    {"ToggleInsModeLock", ActionOwner::kMenu},          // 226
    {"TogglePageMoveKeys", ActionOwner::kMenu},         // 227
    {"ToggleHanja24Font", ActionOwner::kMenu},          // 228
    {"Action229", ActionOwner::kNone},                  // 229
    {"ToggleShowMenu", ActionOwner::kMenu},             // 230
    {"ToggleShortMenu", ActionOwner::kMenu},            // 231
    {"ToggleTimer", ActionOwner::kMenu},                // 232
    {"Action233", ActionOwner::kNone},                  // 233
    {"AutoSaveCheck", ActionOwner::kMenu},              // 234
    {"Action235", ActionOwner::kNone},                  // 235
    {"ToggleBackup", ActionOwner::kMenu},               // 236
    {"ToggleFileCompress", ActionOwner::kMenu},         // 237
    {"Action238", ActionOwner::kNone},                  // 238
    {"ViewZoom", ActionOwner::kMenu},                   // 239
    {"SetPageView", ActionOwner::kMenu},                // 240
    {"PageSetup", ActionOwner::kMenu},                  // 241
    {"BlockBegin", ActionOwner::kMenu},                 // 242
    {"BlockBeginColumn", ActionOwner::kMenu},           // 243
    {"Cancel", ActionOwner::kMenu},                     // 244
    {"Options", ActionOwner::kMenu},                    // 245
    {"UserKeyDefine", ActionOwner::kKeyMaps},           // 246
    {"FindDocuments", ActionOwner::kTools},             // 247
    {"ToggleHRuler", ActionOwner::kMenu},               // 248
    {"ToggleSpecialToolbar", ActionOwner::kMenu},       // 249
    {"ToggleRibbon", ActionOwner::kMenu},               // 250
    {"PrinterSetup", ActionOwner::kMenu},               // 251
    {"CodeMap", ActionOwner::kMenu},                    // 252
    {"DateFormatEdit", ActionOwner::kMenu},             // 253
    {"PageNumPositionEdit", ActionOwner::kMenu},        // 254
    {"SpellCheck", ActionOwner::kMenu},                 // 255
    {"DictionaryLookup", ActionOwner::kMenu},           // 256
    {"HelpAbout", ActionOwner::kMenu},                  // 257
    {"HelpContents", ActionOwner::kMenu},               // 258
    {"HelpIndex", ActionOwner::kMenu},                  // 259
    {"InsertTable", ActionOwner::kMenu},                // 260
    {"InsertTextBox", ActionOwner::kMenu},              // 261
    {"InsertButton", ActionOwner::kMenu},               // 262
    {"InsertEquation", ActionOwner::kMenu},             // 263
    {"InsertPicture", ActionOwner::kMenu},              // 264
    {"InsertLine", ActionOwner::kMenu},                 // 265
    {"ModifyTable", ActionOwner::kMenu},                // 266
    {"ModifyTextBox", ActionOwner::kMenu},              // 267
    {"ModifyButton", ActionOwner::kMenu},               // 268
    {"ModifyEquation", ActionOwner::kMenu},             // 269
    {"ModifyPicture", ActionOwner::kMenu},              // 270
    {"ModifyLine", ActionOwner::kMenu},                 // 271
    {"InsertTextArt", ActionOwner::kInterop},           // 272
    {"HanjaToReading", ActionOwner::kMenu},             // 273
    {"InsertNumber", ActionOwner::kMenu},               // 274
    {"QuickCorrect", ActionOwner::kMenu},               // 275
    {"SelectAll", ActionOwner::kMenu},                  // 276
    {"MultiDocPrint", ActionOwner::kMenu},              // 277
    {"ConvertCase0", ActionOwner::kMenu},               // 278
    {"ConvertCase1", ActionOwner::kMenu},               // 279
    {"ConvertCase2", ActionOwner::kMenu},               // 280
    {"ConvertCase3", ActionOwner::kMenu},               // 281
    {"DateFileName", ActionOwner::kMenu},               // 282
    {"CharSpacingInc", ActionOwner::kEditing},          // 283
    {"CharSpacingDec", ActionOwner::kEditing},          // 284
    {"TypeCopy", ActionOwner::kMenu},                   // 285
    {"Action286", ActionOwner::kNone},                  // 286
    {"NewNumberFootnote", ActionOwner::kMenu},          // 287
    {"NewNumberEndnote", ActionOwner::kMenu},           // 288
    {"NewNumberPicture", ActionOwner::kMenu},           // 289
    {"NewNumberTable", ActionOwner::kMenu},             // 290
    {"NewNumberEquation", ActionOwner::kMenu},          // 291
    {"NewNumberDialog", ActionOwner::kMenu},            // 292
    {"ParaLineSpacingInc", ActionOwner::kEditing},      // 293
    {"ParaLineSpacingDec", ActionOwner::kEditing},      // 294
    {"TableCellOptions", ActionOwner::kTables},         // 295
    {"TableLineRange", ActionOwner::kTables},           // 296
    {"TableSplitCell", ActionOwner::kTables},           // 297
    {"TableMergeCells", ActionOwner::kTables},          // 298
    {"TableInsertRowCol", ActionOwner::kTables},        // 299
    {"TableDeleteRowCol", ActionOwner::kTables},        // 300
    {"HeaderFooter", ActionOwner::kMenu},               // 301
    {"Action302", ActionOwner::kNone},                  // 302
    {"CaptionEdit", ActionOwner::kMenu},                // 303
    {"CellBlockEnd", ActionOwner::kTables},             // 304
    {"CellBlockBegin", ActionOwner::kTables},           // 305
    {"CellBlockLeft", ActionOwner::kTables},            // 306
    {"CellBlockRight", ActionOwner::kTables},           // 307
    {"CellBlockUp", ActionOwner::kTables},              // 308
    {"CellBlockDown", ActionOwner::kTables},            // 309
    {"CellBlockRowBegin", ActionOwner::kTables},        // 310
    {"CellBlockRowEnd", ActionOwner::kTables},          // 311
    {"CellBlockColTop", ActionOwner::kTables},          // 312
    {"CellBlockColBottom", ActionOwner::kTables},       // 313
    {"CellResizeLeft", ActionOwner::kTables},           // 314
    {"CellResizeRight", ActionOwner::kTables},          // 315
    {"CellResizeUp", ActionOwner::kTables},             // 316
    {"CellResizeDown", ActionOwner::kTables},           // 317
    {"CellResizeLeft1", ActionOwner::kTables},          // 318
    {"CellResizeRight1", ActionOwner::kTables},         // 319
    {"CellResizeUp1", ActionOwner::kTables},            // 320
    {"CellResizeDown1", ActionOwner::kTables},          // 321
    {"CellResizeLeft2", ActionOwner::kTables},          // 322
    {"CellResizeRight2", ActionOwner::kTables},         // 323
    {"CellResizeUp2", ActionOwner::kTables},            // 324
    {"CellResizeDown2", ActionOwner::kTables},          // 325
    {"LineDrawEnd", ActionOwner::kTools},               // 326
    {"LineDrawStyle", ActionOwner::kTools},             // 327
    {"LineDrawPenCycle", ActionOwner::kTools},          // 328
    {"LineDrawPen0", ActionOwner::kTools},              // 329
    {"LineDrawPen1", ActionOwner::kTools},              // 330
    {"LineDrawPen2", ActionOwner::kTools},              // 331
    {"LineDrawShiftLeft", ActionOwner::kTools},         // 332
    {"LineDrawShiftRight", ActionOwner::kTools},        // 333
    {"LineDrawShiftUp", ActionOwner::kTools},           // 334
    {"LineDrawShiftDown", ActionOwner::kTools},         // 335
    {"LineDrawLeft", ActionOwner::kTools},              // 336
    {"LineDrawRight", ActionOwner::kTools},             // 337
    {"LineDrawWordLeft", ActionOwner::kTools},          // 338
    {"LineDrawWordRight", ActionOwner::kTools},         // 339
    {"LineDrawLineBegin", ActionOwner::kTools},         // 340
    {"LineDrawLineEnd", ActionOwner::kTools},           // 341
    {"LineDrawUp", ActionOwner::kTools},                // 342
    {"LineDrawDown", ActionOwner::kTools},              // 343
    {"OleObjectVerb", ActionOwner::kInterop},           // 344
    {"WindowPrev", ActionOwner::kMenu},                 // 345
    {"WindowNext", ActionOwner::kMenu},                 // 346
    {"InputKeyboardText", ActionOwner::kInputModes},    // 347
    {"CodeMapAtCaret", ActionOwner::kMenu},             // 348
    {"ViewZoomFit2", ActionOwner::kMenu},               // 349
    {"SelectAll2", ActionOwner::kMenu},                 // 350
    {"SelectAll3", ActionOwner::kMenu},                 // 351
    {"Action352", ActionOwner::kNone},                  // 352
    {"ViewZoomIn", ActionOwner::kMenu},                 // 353
    {"ViewZoomOut", ActionOwner::kMenu},                // 354
    {"UndeleteRestore", ActionOwner::kEditing},         // 355
    {"UndeleteCancel", ActionOwner::kEditing},          // 356
    {"MacroRecord", ActionOwner::kMacros},              // 357
    {"MacroPlayDialog", ActionOwner::kMacros},          // 358
    {"OleLinks", ActionOwner::kInterop},                // 359
    {"WindowArrangeAll", ActionOwner::kMenu},           // 360
    {"WindowCascade", ActionOwner::kMenu},              // 361
    {"WindowMinimizeAll", ActionOwner::kMenu},          // 362
    {"WindowHideAll", ActionOwner::kMenu},              // 363
    {"WindowSwitch", ActionOwner::kMenu},               // 364
    {"QuickFindDocument", ActionOwner::kTools},         // 365
    {"CharAttrBit8", ActionOwner::kEditing},            // 366
    {"CharAttrBit16", ActionOwner::kEditing},           // 367
    {"Action368", ActionOwner::kNone},                  // 368
    {"DrawToolChoose", ActionOwner::kDrawing},          // 369
    {"DrawToolShape", ActionOwner::kDrawing},           // 370
    {"DrawToolSelect", ActionOwner::kDrawing},          // 371
    {"DrawToolCapture", ActionOwner::kDrawing},         // 372
    {"DrawObjProperties", ActionOwner::kDrawing},       // 373
    {"DrawObjBringToFront", ActionOwner::kDrawing},     // 374
    {"DrawObjSendToBack", ActionOwner::kDrawing},       // 375
    {"DrawObjBringForward", ActionOwner::kDrawing},     // 376
    {"DrawObjSendBackward", ActionOwner::kDrawing},     // 377
    {"DrawObjFrontOfText", ActionOwner::kDrawing},      // 378
    {"DrawObjBehindText", ActionOwner::kDrawing},       // 379
    {"DrawObjGroup", ActionOwner::kDrawing},            // 380
    {"DrawObjUngroup", ActionOwner::kDrawing},          // 381
    {"DrawObjEditPoints", ActionOwner::kDrawing},       // 382
    {"DrawObjTurn90", ActionOwner::kDrawing},           // 383
    {"DrawObjMirrorH", ActionOwner::kDrawing},          // 384
    {"DrawObjMirrorV", ActionOwner::kDrawing},          // 385
    {"ToggleDrawToolbar", ActionOwner::kMenu},          // 386
    {"Bookmark", ActionOwner::kMarks},                  // 387
    {"InsertHyperText", ActionOwner::kMenu},            // 388
    {"ModifyHyperText", ActionOwner::kMenu},            // 389
    {"HyperlinkFollow", ActionOwner::kMarks},           // 390
    {"HyperlinkBack", ActionOwner::kMarks},             // 391
    {"HyperlinkMenu3", ActionOwner::kMarks},            // 392
    {"DrawOptions", ActionOwner::kMenu},                // 393
    {"InsertCrossRef", ActionOwner::kMarks},            // 394
    {"Action395", ActionOwner::kNone},                  // 395
    {"InsertCrossRef2", ActionOwner::kMarks},           // 396
    {"CrossRefEdit", ActionOwner::kMarks},              // 397
    {"CrossRefUpdate", ActionOwner::kMarks},            // 398
    {"ObjImageEdit", ActionOwner::kMenu},               // 399
    {"ToggleVRuler", ActionOwner::kMenu},               // 400
    {"RulerSetup", ActionOwner::kMenu},                 // 401
    {"InsertTextArt2", ActionOwner::kInterop},          // 402
    {"InsertTextArt3", ActionOwner::kInterop},          // 403
    {"InsertTextArt4", ActionOwner::kInterop},          // 404
    {"TableSplit", ActionOwner::kTables},               // 405
    {"TableJoin", ActionOwner::kTables},                // 406
    {"BlockAverage", ActionOwner::kMenu},               // 407
    {"InputImeSwitch", ActionOwner::kInputModes},       // 408
    {"InsertDutmal", ActionOwner::kMenu},               // 409
    {"DeleteBackWord2", ActionOwner::kEditing},         // 410
    {"Action411", ActionOwner::kNone},                  // 411
    {"ConvertWidth", ActionOwner::kMenu},               // 412
    {"ConvertKana", ActionOwner::kMenu},                // 413
    {"SendMailMenu4", ActionOwner::kInterop},           // 414
    {"InternetOpen", ActionOwner::kInterop},            // 415
    {"BrowserBookmarkOpen", ActionOwner::kInterop},     // 416
    {"ViewInBrowser", ActionOwner::kInterop},           // 417
    {"DictionaryHanja", ActionOwner::kMenu},            // 418
    {"Thesaurus", ActionOwner::kMenu},                  // 419
    {"TextToTable", ActionOwner::kMenu},                // 420
    {"TableToText", ActionOwner::kMenu},                // 421
    {"UploadWeb", ActionOwner::kInterop},               // 422
    {"Action423", ActionOwner::kNone},                  // 423
    {"Action424", ActionOwner::kNone},                  // 424
    {"TableCalc", ActionOwner::kTables},                // 425
    {"TableRecalc", ActionOwner::kTables},              // 426
    {"TableCalcSumCol", ActionOwner::kTables},          // 427
    {"TableCalcSumRow", ActionOwner::kTables},          // 428
    {"TableCalcAvgCol", ActionOwner::kTables},          // 429
    {"TableCalcAvgRow", ActionOwner::kTables},          // 430
    {"FieldProperties", ActionOwner::kMenu},            // 431
    {"InsertTemplateField", ActionOwner::kMenu},        // 432
    {"FieldProperties2", ActionOwner::kMenu},           // 433
    {"FootnoteSave", ActionOwner::kMenu},               // 434
    {"EditToolBar", ActionOwner::kMenu},                // 435
    {"WindowMaximize", ActionOwner::kMenu},             // 436
    {"FileNewWindow", ActionOwner::kFiles},             // 437
    {"FileNewReplace", ActionOwner::kFiles},            // 438
    {"BookmarkGoto1", ActionOwner::kMenu},              // 439
    {"BookmarkGoto2", ActionOwner::kMenu},              // 440
    {"BookmarkGoto3", ActionOwner::kMenu},              // 441
    {"BookmarkGoto4", ActionOwner::kMenu},              // 442
    {"BookmarkSet1", ActionOwner::kMenu},               // 443
    {"BookmarkSet2", ActionOwner::kMenu},               // 444
    {"BookmarkSet3", ActionOwner::kMenu},               // 445
    {"BookmarkSet4", ActionOwner::kMenu},               // 446
    {"MacroPlay0", ActionOwner::kMacros},               // 447
    {"MacroPlay1", ActionOwner::kMacros},               // 448
    {"MacroPlay2", ActionOwner::kMacros},               // 449
    {"MacroPlay3", ActionOwner::kMacros},               // 450
    {"MacroPlay4", ActionOwner::kMacros},               // 451
    {"MacroPlay5", ActionOwner::kMacros},               // 452
    {"MacroPlay6", ActionOwner::kMacros},               // 453
    {"MacroPlay7", ActionOwner::kMacros},               // 454
    {"MacroPlay8", ActionOwner::kMacros},               // 455
    {"MacroPlay9", ActionOwner::kMacros},               // 456
    {"MacroPlay10", ActionOwner::kMacros},              // 457
    {"StyleApply1", ActionOwner::kStyles},              // 458
    {"StyleApply2", ActionOwner::kStyles},              // 459
    {"StyleApply3", ActionOwner::kStyles},              // 460
    {"StyleApply4", ActionOwner::kStyles},              // 461
    {"StyleApply5", ActionOwner::kStyles},              // 462
    {"StyleApply6", ActionOwner::kStyles},              // 463
    {"StyleApply7", ActionOwner::kStyles},              // 464
    {"StyleApply8", ActionOwner::kStyles},              // 465
    {"StyleApply9", ActionOwner::kStyles},              // 466
    {"StyleApply10", ActionOwner::kStyles},             // 467
    {"ViewZoomFit1", ActionOwner::kMenu},               // 468
    {"ViewZoom100", ActionOwner::kMenu},                // 469
    {"ToggleGrid", ActionOwner::kMenu},                 // 470
    {"GridSetup", ActionOwner::kMenu},                  // 471
    {"DrawTemplate", ActionOwner::kDrawing},            // 472
    {"TableCalcProdRow", ActionOwner::kTables},         // 473
    {"TableCalcProdCol", ActionOwner::kTables},         // 474
    {"BlockCalcSum", ActionOwner::kTables},             // 475
    {"BlockCalcAverage", ActionOwner::kTables},         // 476
    {"BlockCalcProduct", ActionOwner::kTables},         // 477
    {"BrowserRun", ActionOwner::kInterop},              // 478
    {"DrawTemplateInsert", ActionOwner::kDrawing},      // 479
    {"FontNext", ActionOwner::kMenu},                   // 480
    {"FontPrev", ActionOwner::kMenu},                   // 481
    {"InvokeChartDialog", ActionOwner::kInterop},       // 482
    {"Action483", ActionOwner::kNone},                  // 483
    {"CellBlockToRowEnd", ActionOwner::kTables},        // 484
    {"CellBlockToColEnd", ActionOwner::kTables},        // 485
    {"PreviewKeyComma", ActionOwner::kPrinting},        // 486
    {"PreviewKeyPeriod", ActionOwner::kPrinting},       // 487
    {"PreviewUp", ActionOwner::kPrinting},              // 488
    {"PreviewDown", ActionOwner::kPrinting},            // 489
    {"PreviewFirstPage", ActionOwner::kPrinting},       // 490
    {"PreviewPageUp", ActionOwner::kPrinting},          // 491
    {"PreviewLastPage", ActionOwner::kPrinting},        // 492
    {"PreviewPageDown", ActionOwner::kPrinting},        // 493
    {"PreviewLeft", ActionOwner::kPrinting},            // 494
    {"PreviewRight", ActionOwner::kPrinting},           // 495
    {"PreviewClose", ActionOwner::kPrinting},           // 496
    {"PreviewKeyTab", ActionOwner::kPrinting},          // 497
    {"PreviewKeyCtrlEnter", ActionOwner::kPrinting},    // 498
    {"PreviewKeyPlus", ActionOwner::kPrinting},         // 499
    {"PreviewKeyMinus", ActionOwner::kPrinting},        // 500
    {"ConvertCase4", ActionOwner::kMenu},               // 501
    {"ConvertCase5", ActionOwner::kMenu},               // 502
    {"ConvertToFullWidth", ActionOwner::kMenu},         // 503
    {"ConvertToHalfWidth", ActionOwner::kMenu},         // 504
    {"ConvertKana0", ActionOwner::kMenu},               // 505
    {"ConvertKana1", ActionOwner::kMenu},               // 506
    {"WindowCommand19102", ActionOwner::kMenu},         // 507
    {"WindowCommand19101", ActionOwner::kMenu},         // 508
    {"Action509", ActionOwner::kNone},                  // 509
    {"InsertCalendarDate", ActionOwner::kMenu},         // 510
    {"ManuscriptView", ActionOwner::kPrinting},         // 511
    {"ManuscriptPrint", ActionOwner::kPrinting},        // 512
    {"ManuscriptTitle", ActionOwner::kPrinting},        // 513
    {"ManuscriptQuote", ActionOwner::kPrinting},        // 514
    {"ToggleAutoTextFlag0", ActionOwner::kMenu},        // 515
    {"ToggleAutoTextFlag2", ActionOwner::kMenu},        // 516
    {"ToggleAutoTextFlag1", ActionOwner::kMenu},        // 517
    {"LabelMenu15310", ActionOwner::kPrinting},         // 518
    {"LabelDocument", ActionOwner::kPrinting},          // 519
    {"LabelPrintEasy", ActionOwner::kPrinting},         // 520
    {"CharAttrBit30", ActionOwner::kEditing},           // 521
    {"DocRewalkLayout", ActionOwner::kEditing},         // 522
    {"DocBackgroundPicture", ActionOwner::kMenu},       // 523
    {"DrawObjArray", ActionOwner::kDrawingArrays},      // 524
    {"InsertTextRun", ActionOwner::kEditing},           // 525
    {"Translate", ActionOwner::kMenu},                  // 526
    {"ParaShapeApplyIndex", ActionOwner::kMenu},        // 527
    {"Action528", ActionOwner::kNone},                  // 528
    {"Action529", ActionOwner::kNone},                  // 529
    {"TableInsertRow", ActionOwner::kTables},           // 530
    {"TableDeleteRow", ActionOwner::kTables},           // 531
    {"Action532", ActionOwner::kTables},                // 532
    {"Action533", ActionOwner::kTables},                // 533
    {"TableFitWidth", ActionOwner::kTables},            // 534
    {"Action535", ActionOwner::kTables},                // 535
    {"Action536", ActionOwner::kTables},                // 536
    {"TableDrawPen", ActionOwner::kMenu},               // 537
    {"TableDrawEraser", ActionOwner::kMenu},            // 538
    {"DrawObjCancelRotate", ActionOwner::kDrawing},     // 539
    {"InsertPictureCharShape", ActionOwner::kInterop},  // 540
    {"InsertPictureParagraph", ActionOwner::kInterop},  // 541
    {"ApplyStyleNumber", ActionOwner::kInterop},        // 542
    {"CharSizeStepUp", ActionOwner::kInterop},          // 543
    {"CharSizeStepDown", ActionOwner::kInterop},        // 544
    {"ToggleInternetToolbar", ActionOwner::kMenu},      // 545
    {"SpellAddWord", ActionOwner::kTools},              // 546
    {"SpellCheckStart", ActionOwner::kTools},           // 547
    {"SpellSuggest1", ActionOwner::kTools},             // 548
    {"SpellSuggest2", ActionOwner::kTools},             // 549
    {"SpellSuggest3", ActionOwner::kTools},             // 550
    {"SpellSuggest4", ActionOwner::kTools},             // 551
    {"SpellSuggest5", ActionOwner::kTools},             // 552
    {"SpellSuggest6", ActionOwner::kTools},             // 553
    {"SpellSuggest7", ActionOwner::kTools},             // 554
    {"SpellSuggest8", ActionOwner::kTools},             // 555
    {"SpellSuggest9", ActionOwner::kTools},             // 556
    {"SpellSuggest10", ActionOwner::kTools},            // 557
    {"DrawObjOpenPolygon", ActionOwner::kDrawing},      // 558
    {"DocPelmar", ActionOwner::kFiles},                 // 559
    {"DocLinkConnect", ActionOwner::kMenu},             // 560
    {"StyleGallery", ActionOwner::kMenu},               // 561
    {"InternetInfo0", ActionOwner::kInterop},           // 562
    {"InternetInfo1", ActionOwner::kInterop},           // 563
    {"InternetInfo2", ActionOwner::kInterop},           // 564
    {"InternetInfo3", ActionOwner::kInterop},           // 565
    {"InternetInfo4", ActionOwner::kInterop},           // 566
    {"InternetInfo5", ActionOwner::kInterop},           // 567
    {"InternetInfo6", ActionOwner::kInterop},           // 568
    {"InternetInfo7", ActionOwner::kInterop},           // 569
    {"InternetInfo8", ActionOwner::kInterop},           // 570
    {"InternetInfo9", ActionOwner::kInterop},           // 571
    {"TableEqualHeight", ActionOwner::kTables},         // 572
    {"TableEqualWidth", ActionOwner::kTables},          // 573
    {"HyperlinkOpenNew", ActionOwner::kMarks},          // 574
    {"HyperlinkOpenSame", ActionOwner::kMarks},         // 575
    {"InternetOpenUrl", ActionOwner::kInterop},         // 576
    {"BrowserBookmarkList", ActionOwner::kInterop},     // 577
    {"ToggleQuickCorrectEngKor", ActionOwner::kMenu},   // 578
    {"DrawObjToTextBox", ActionOwner::kDrawing},        // 579
    {"AutoSaveRecover", ActionOwner::kFiles},           // 580
    {"SendMail", ActionOwner::kInterop},                // 581
    {"ToggleToolbar17181", ActionOwner::kMenu},         // 582
    {"PreviewKeyCtrlTab", ActionOwner::kPrinting},      // 583
    {"MoveWordBegin", ActionOwner::kEditing},           // 584
    {"MoveNextPara", ActionOwner::kEditing},            // 585
    {"MovePrevPara", ActionOwner::kEditing},            // 586
    {"MoveTextBegin", ActionOwner::kEditing},           // 587
    {"MoveTextEnd", ActionOwner::kEditing},             // 588
    {"MoveToPos", ActionOwner::kEditing},               // 589
    {"PasteFromScrap", ActionOwner::kEditing},          // 590
    {"CopyToBuffer", ActionOwner::kEditing},            // 591
    {"TextEditDialog", ActionOwner::kFields},           // 592
    {"ToggleTableToolbar", ActionOwner::kMenu},         // 593
    {"SendMail2", ActionOwner::kInterop},               // 594
    {"Action595", ActionOwner::kNone},                  // 595
    {"FindHighlight", ActionOwner::kFind},              // 596
    {"TableCellFirst", ActionOwner::kEditing},          // 597
    {"TableCellLast", ActionOwner::kEditing},           // 598
    {"TableCellTop", ActionOwner::kEditing},            // 599
    {"TableCellBottom", ActionOwner::kEditing},         // 600
    {"EditCopyCode", ActionOwner::kEditing},            // 601
    {"EditPasteCode", ActionOwner::kEditing},           // 602
    {"SendMail3", ActionOwner::kInterop},               // 603
    {"SendFax", ActionOwner::kPrinting},                // 604
    {"InputModeSet", ActionOwner::kInputModes},         // 605
};

// The mode mask, pre/post bits and enable bits, grouped by equal values.
constexpr ColumnGroup kColumnGroups[] = {
    {0x1,
     0x0,
     0x0,
     {{58, 60},
      {109, 110},
      {216, 216},
      {276, 276},
      {344, 344},
      {350, 351},
      {401, 401},
      {525, 525},
      {527, 527},
      {529, 529},
      {605, 605}}},
    {0x1, 0x0, 0x2, {{411, 411}}},
    {0x1, 0x0, 0x40, {{167, 167}, {204, 204}}},
    {0x1, 0x0, 0x400, {{248, 250}, {286, 286}, {386, 386}, {400, 400}, {545, 545}}},
    {0x1, 0x0, 0x800, {{247, 247}, {302, 302}, {365, 365}, {436, 436}}},
    {0x1, 0x0, 0xc00, {{245, 245}}},
    {0x1, 0x0, 0x40000, {{439, 442}}},
    {0x1,
     0x0,
     0x40002,
     {{25, 45}, {75, 75}, {101, 102}, {104, 108}, {189, 189}, {191, 191}, {355, 356}, {596, 596}}},
    {0x1, 0x0, 0x40006, {{116, 116}}},
    {0x1,
     0x0,
     0x4000a,
     {{73, 73}, {90, 90}, {199, 202}, {205, 207}, {242, 243}, {254, 254}, {391, 391}}},
    {0x1, 0x0, 0x8004000a, {{197, 197}}},
    {0x1, 0x0, 0x4001a, {{61, 61}, {120, 120}, {188, 188}, {208, 208}, {221, 232}, {253, 253}}},
    {0x1, 0x0, 0x4041a, {{185, 185}}},
    {0x1, 0x0, 0x4080a, {{277, 277}}},
    {0x1,
     0x0,
     0x200000,
     {{54, 55},
      {176, 176},
      {252, 252},
      {348, 348},
      {392, 392},
      {483, 483},
      {533, 534},
      {546, 557},
      {576, 577}}},
    {0x1, 0x0, 0x200002, {{48, 49}, {122, 122}, {409, 409}}},
    {0x1, 0x0, 0x20000a, {{166, 166}}},
    {0x1, 0x0, 0x200040, {{405, 406}, {530, 532}, {536, 536}}},
    {0x1, 0x0, 0x200200, {{370, 372}}},
    {0x1, 0x0, 0x200400, {{582, 582}, {593, 593}}},
    {0x1, 0x0, 0x200c00, {{246, 246}}},
    {0x1, 0x0, 0x240000, {{387, 387}, {394, 394}, {396, 398}, {443, 446}}},
    {0x1,
     0x0,
     0x240002,
     {{74, 74}, {103, 103}, {112, 112}, {121, 121}, {170, 172}, {198, 198}, {255, 255}}},
    {0x1, 0x0, 0x240006, {{273, 273}, {278, 281}, {412, 413}, {501, 506}}},
    {0x1,
     0x0,
     0x24000a,
     {{50, 53},
      {91, 91},
      {113, 113},
      {115, 115},
      {156, 156},
      {168, 169},
      {177, 179},
      {181, 184},
      {203, 203},
      {209, 209},
      {275, 275},
      {287, 292},
      {515, 517}}},
    {0x1, 0x0, 0x240012, {{157, 160}}},
    {0x1, 0x0, 0x24001a, {{142, 146}, {164, 164}, {180, 180}, {235, 238}, {301, 301}, {434, 434}}},
    {0x1, 0x0, 0x240086, {{421, 421}}},
    {0x1, 0x0, 0x24020a, {{165, 165}}},
    {0x1, 0x0, 0x280000, {{373, 373}, {524, 524}, {539, 539}, {558, 558}, {579, 579}}},
    {0x1, 0x0, 0x2a0000, {{374, 385}}},
    {0x1, 0x0, 0x80000000, {{244, 244}, {526, 526}}},
    {0x1, 0x0, 0x80000400, {{256, 256}}},
    {0x1, 0x0, 0x8004000a, {{390, 390}}},
    {0x1, 0x0, 0x80200000, {{119, 119}, {210, 210}}},
    {0x1, 0x0, 0x8020000a, {{266, 271}, {303, 303}, {359, 359}, {389, 389}, {399, 399}}},
    {0x1, 0x0, 0x80240002, {{95, 95}}},
    {0x1, 0x0, 0x80240096, {{420, 420}}},
    {0x1, 0x1, 0x0, {{523, 523}}},
    {0x1, 0x2, 0x0, {{431, 431}, {433, 433}}},
    {0x1, 0x2, 0x200000, {{432, 432}}},
    {0x1, 0x8, 0x40, {{80, 83}, {597, 600}}},
    {0x1, 0x10, 0x2, {{410, 410}}},
    {0x1, 0x10, 0x20000a, {{369, 369}}},
    {0x1, 0x10, 0x240002, {{173, 174}}},
    {0x1,
     0x10,
     0x24000a,
     {{46, 46}, {76, 77}, {79, 79}, {111, 111}, {147, 155}, {175, 175}, {274, 274}, {282, 282}}},
    {0x1, 0x10, 0x24001a, {{161, 163}}},
    {0x1, 0x10, 0x24020a, {{272, 272}, {402, 404}}},
    {0x1, 0x10, 0x80200002, {{47, 47}}},
    {0x1, 0x10, 0x80200004, {{262, 262}}},
    {0x1, 0x10, 0x80240000, {{388, 388}}},
    {0x1, 0x12, 0x80200000, {{260, 261}, {263, 265}}},
    {0x2, 0x0, 0x0, {{326, 326}, {328, 328}, {331, 335}}},
    {0x2, 0x0, 0x10000, {{336, 343}}},
    {0x2, 0x0, 0x200000, {{327, 327}, {329, 330}}},
    {0x3, 0x2e, 0x8000, {{0, 22}, {584, 589}}},
    {0x3, 0x2e, 0x8080, {{23, 24}}},
    {0x4, 0x0, 0x0, {{304, 313}, {484, 485}}},
    {0x4, 0x0, 0x200000, {{314, 317}, {322, 325}}},
    {0x4, 0x0, 0x200002, {{318, 321}}},
    {0x5, 0x0, 0x400, {{217, 220}}},
    {0x5, 0x0, 0x1000, {{591, 591}}},
    {0x5, 0x0, 0x1080, {{601, 601}}},
    {0x5, 0x0, 0x40000, {{137, 138}, {140, 140}}},
    {0x5, 0x0, 0x200000, {{426, 426}, {458, 467}, {537, 538}}},
    {0x5, 0x0, 0x200001, {{475, 477}}},
    {0x5, 0x0, 0x200040, {{295, 296}, {425, 425}}},
    {0x5, 0x0, 0x200042, {{427, 430}, {473, 474}}},
    {0x5, 0x0, 0x201000, {{97, 97}, {100, 100}}},
    {0x5, 0x0, 0x206000, {{297, 297}}},
    {0x5, 0x0, 0x206001, {{298, 298}, {572, 573}}},
    {0x5,
     0x0,
     0x240000,
     {{63, 72},
      {117, 118},
      {123, 136},
      {139, 139},
      {141, 141},
      {283, 285},
      {293, 294},
      {366, 367},
      {480, 481},
      {521, 521},
      {561, 561}}},
    {0x5, 0x0, 0x241000, {{186, 186}, {407, 407}}},
    {0x5, 0x0, 0x246002, {{299, 300}}},
    {0x5, 0x0, 0x80000000, {{592, 592}}},
    {0x5, 0x0, 0x80001000, {{96, 96}}},
    {0x5, 0x0, 0x80200000, {{482, 482}}},
    {0x5, 0x0, 0x80241000, {{187, 187}}},
    {0x5, 0x3, 0x0, {{195, 196}, {511, 511}}},
    {0x5, 0x3, 0x200000, {{513, 514}}},
    {0x5, 0x3, 0x80000000, {{92, 92}}},
    {0x5, 0xa, 0x20, {{78, 78}}},
    {0x5, 0x10, 0x80000002, {{590, 590}}},
    {0x5, 0x10, 0x80200002, {{98, 99}}},
    {0x5, 0x10, 0x80200082, {{602, 602}}},
    {0x0FFFFFFF, 0x0, 0x0, {{56, 57},   {62, 62},   {114, 114}, {212, 215}, {233, 233}, {239, 239},
                            {345, 346}, {349, 349}, {352, 354}, {360, 361}, {364, 364}, {368, 368},
                            {395, 395}, {423, 424}, {468, 471}, {507, 509}, {518, 518}, {522, 522},
                            {528, 528}, {535, 535}, {542, 542}, {562, 571}, {595, 595}}},
    {0x0FFFFFFF, 0x0, 0x400, {{357, 358}, {435, 435}}},
    {0x0FFFFFFF, 0x0, 0x610, {{240, 240}}},
    {0x0FFFFFFF, 0x0, 0x800, {{362, 363}, {419, 419}}},
    {0x0FFFFFFF, 0x0, 0xc00, {{84, 84}, {194, 194}, {257, 259}, {437, 438}, {559, 559}}},
    {0x0FFFFFFF, 0x0, 0x40002, {{190, 190}}},
    {0x0FFFFFFF,
     0x0,
     0x200000,
     {{234, 234},
      {393, 393},
      {472, 472},
      {478, 479},
      {519, 520},
      {540, 541},
      {543, 544},
      {560, 560},
      {574, 575}}},
    {0x0FFFFFFF, 0x0, 0x200400, {{447, 457}}},
    {0x0FFFFFFF, 0x0, 0x200800, {{414, 414}, {422, 422}, {581, 581}, {594, 594}, {603, 603}}},
    {0x0FFFFFFF, 0x0, 0x200c00, {{510, 510}}},
    {0x0FFFFFFF, 0x0, 0x80000000, {{408, 408}}},
    {0x0FFFFFFF, 0x0, 0x80000800, {{418, 418}}},
    {0x0FFFFFFF, 0x0, 0x80000c00, {{211, 211}}},
    {0x0FFFFFFF, 0x0, 0x80200000, {{578, 578}}},
    {0x0FFFFFFF, 0x0, 0x8024000a, {{347, 347}}},
    {0x0FFFFFFF, 0x1, 0x0, {{89, 89}}},
    {0x0FFFFFFF, 0x2, 0x800, {{86, 86}}},
    {0x0FFFFFFF, 0x2, 0xc00, {{94, 94}, {193, 193}}},
    {0x0FFFFFFF, 0x2, 0x200400, {{192, 192}}},
    {0x0FFFFFFF, 0x2, 0x200c00, {{415, 417}, {580, 580}}},
    {0x80000000, 0x0, 0x0, {{486, 500}, {583, 583}}},
    {0x80000001, 0x0, 0x4001a, {{241, 241}}},
    {0x80000005, 0x3, 0x200000, {{512, 512}}},
    {0x80000005, 0x3, 0x80000000, {{93, 93}, {604, 604}}},
    {0x8fffffff, 0x0, 0x200800, {{87, 87}}},
    {0x8fffffff, 0x0, 0x80000800, {{88, 88}}},
    {0x8fffffff, 0x0, 0x80040c0a, {{251, 251}}},
    {0x8fffffff, 0x2, 0xc00, {{85, 85}}},
};

// Parameter record sizes in bytes; every action not listed takes none.
constexpr ParamSize kParamSizes[] = {
    {85, 2084},  {86, 8},     {87, 288},   {88, 288},   {89, 1328},  {90, 32},    {91, 88},
    {92, 604},   {93, 604},   {94, 4},     {96, 8},     {97, 8},     {98, 48},    {99, 48},
    {100, 4},    {101, 674},  {108, 88},   {111, 416},  {115, 6},    {116, 8},    {117, 316},
    {118, 928},  {121, 462},  {122, 360},  {133, 674},  {138, 260},  {139, 372},  {140, 1284},
    {144, 20},   {153, 8},    {154, 8},    {155, 12},   {156, 8},    {164, 59},   {168, 64},
    {175, 92},   {180, 524},  {181, 246},  {183, 24},   {184, 800},  {189, 20},   {190, 24},
    {192, 2084}, {193, 2084}, {196, 409},  {198, 98},   {203, 14},   {241, 75},   {247, 668},
    {251, 604},  {253, 84},   {254, 12},   {260, 348},  {261, 392},  {262, 392},  {263, 88},
    {264, 700},  {265, 32},   {266, 348},  {267, 392},  {268, 392},  {269, 88},   {270, 700},
    {271, 32},   {273, 4},    {274, 8},    {282, 96},   {287, 8},    {288, 8},    {289, 8},
    {290, 8},    {291, 8},    {292, 8},    {295, 35},   {296, 8},    {297, 12},   {299, 12},
    {300, 12},   {301, 8},    {327, 8},    {347, 520},  {365, 668},  {369, 425},  {373, 424},
    {388, 392},  {389, 392},  {393, 36},   {401, 8},    {409, 30},   {412, 8},    {413, 4},
    {415, 272},  {418, 166},  {419, 166},  {420, 124},  {421, 124},  {422, 1344}, {425, 1544},
    {426, 1544}, {427, 1544}, {428, 1544}, {429, 1544}, {430, 1544}, {431, 1544}, {432, 1544},
    {433, 1544}, {434, 264},  {471, 36},   {472, 264},  {473, 1544}, {474, 1544}, {475, 1544},
    {476, 1544}, {477, 1544}, {479, 296},  {480, 16},   {481, 16},   {511, 604},  {512, 604},
    {523, 316},  {525, 28},   {526, 56},   {527, 4},    {534, 8},    {540, 264},  {541, 264},
    {542, 4},    {559, 264},  {560, 604},  {576, 4},    {589, 12},   {590, 36},   {591, 16},
    {592, 2048}, {596, 702},  {601, 8},    {602, 48},   {605, 4},
};

// The handlers built so far, by action.
constexpr BuiltHandler kBuiltHandlers[] = {
    {133, 133, &Act_StyleApplyByName, kStyleRecordBytes},
    {134, 134, &Act_StyleAdd, kStyleRecordBytes},
    {135, 135, &Act_StyleDelete, kStyleRecordBytes},
    {136, 136, &Act_StyleModify, kStyleRecordBytes},
    {137, 137, &Act_StyleRenumber, kStyleListBytes},
    {140, 140, &Act_StyleGetList, kStyleListBytes},
    {458, 467, &Act_StyleApplyNumber},
};

// The names an automation client may lock, sorted for halving.
constexpr std::string_view kLockableNames[] = {
    "CaptionEdit",
    "ChangePassword",
    "CharAttr",
    "DocPelmar",
    "DrawTemplate",
    "EditCopy",
    "EditCut",
    "EditToolBar",
    "FileBlockRead",
    "FileClose",
    "FileNew",
    "FileOpen",
    "FileSave",
    "FileSaveAs",
    "InsertEquation",
    "InsertLine",
    "InsertObject",
    "InsertPicture",
    "InsertTable",
    "InsertTemplateField",
    "InsertTextArt",
    "InsertTextBox",
    "InvokeChartDialog",
    "MultiDocPrint",
    "ParaAttr",
    "Print",
    "PrintPreview",
    "PrinterSetup",
    "Quit",
    "SetPageView",
    "SetScreenShowCtrl",
    "SetScreenShowGrid",
    "SetScreenShowPara",
    "SetScreenShowPicture",
};
static_assert(std::ranges::is_sorted(kLockableNames));

// A row without a handler by design.
void emptyHandler() {}

// The stand-in of a handler whose part of the program is not built yet. A
// caller that fills a record first and then performs gets one message.
void featureUnavailable() {
    const std::string name(Cmd_ActionName(Cmd_GetId()));
    if (L20_GetError() != kErrFeatureUnavailable || L20_GetErrorStr() != name)
        L20_SetErrorStr(kErrFeatureUnavailable, name);
    Cmd_SetResult(0);
}

constexpr std::array<ActionRow, kActionCount> buildTable() {
    std::array<ActionRow, kActionCount> table{};
    for (const ColumnGroup& group : kColumnGroups)
        for (const Range& range : group.ranges)
            for (int action = range.first; action <= range.last; ++action) {
                table[action].modeMask = group.modeMask;
                table[action].prePost = group.prePost;
                table[action].enableBits = group.enableBits;
            }
    for (const ParamSize& size : kParamSizes) table[size.action].paramSize = size.bytes;
    for (int action = 0; action < kActionCount; ++action) {
        const bool empty = kActionInfo[action].owner == ActionOwner::kNone;
        table[action].handler = empty ? &emptyHandler : &featureUnavailable;
        table[action].state = empty ? HandlerState::kEmpty : HandlerState::kPending;
    }
    for (const BuiltHandler& built : kBuiltHandlers)
        for (int action = built.first; action <= built.last; ++action) {
            table[action].handler = built.handler;
            table[action].recordBytes = built.recordBytes;
            table[action].state = HandlerState::kBuilt;
        }
    return table;
}

bool inRange(int action) {
    return action >= 0 && action < kActionCount;
}

}  // namespace

constinit std::array<ActionRow, kActionCount> g_actionTable = buildTable();

std::string_view Cmd_ActionName(int action) {
    return inRange(action) ? kActionInfo[action].name : std::string_view();
}

int Cmd_FindAction(std::string_view name) {
    for (int action = 0; action < kActionCount; ++action)
        if (kActionInfo[action].name == name) return action;
    return -1;
}

ActionOwner Cmd_ActionOwner(int action) {
    return inRange(action) ? kActionInfo[action].owner : ActionOwner::kNone;
}

ActionHandler Cmd_InstallHandler(int action, ActionHandler handler, std::uint32_t recordBytes) {
    if (!inRange(action) || !handler) return nullptr;
    ActionRow& row = g_actionTable[action];
    if (row.state == HandlerState::kEmpty) return nullptr;
    const ActionHandler old = row.handler;
    row.handler = handler;
    row.recordBytes = recordBytes;
    row.state = handler == &featureUnavailable ? HandlerState::kPending : HandlerState::kBuilt;
    return old;
}

int Cmd_FindLockableAction(std::string_view name) {
    const auto* it = std::ranges::lower_bound(kLockableNames, name);
    if (it == std::end(kLockableNames) || *it != name) return -1;
    for (int action = 0; action < kActionCount; ++action)
        if (kActionInfo[action].name == name) return action;
    return -1;
}

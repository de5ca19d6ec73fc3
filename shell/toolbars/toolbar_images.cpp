/*
 * Builds the picture a toolbar button shows, as SVG text with an optional icon theme name beside
 * it. Toolbar_ButtonImage looks a command id up in two constant tables: one gives the theme name,
 * the other, through ownDrawing and draw, a body that is set in a frame. The swatch half works on
 * colour and line-type values instead: Toolbar_SwatchIndex turns a value into an image index, and
 * Toolbar_SwatchImage draws the picture for the same swatch and value. Nothing is kept between
 * calls, so they may come in any order.
 */
#include "shell/toolbars/toolbar_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "shell/toolbars/button_ids.h"

namespace {

// Our drawings are in the grey of the pinned theme's symbolic icons, with
// one accent colour where it tells something.
constexpr std::string_view kInk = "#2e3436";
// Reaches only the glyph rows that name it. The drawing bodies below spell the same hex value out,
// as a string literal can't take in a constant, so a new accent has to be changed there and in
// macroButton too. The ink colour is repeated in the same way in kBtnCopyFormat and macroButton.
constexpr std::string_view kAccent = "#3465a4";

// Wraps body in the 16 by 16 root element that all the drawings share. Elements inside inherit its
// ink stroke and its lack of fill, so a shape that wants no outline, or wants to be solid, must
// say so itself. The body is pasted in verbatim and has to be well-formed markup.
std::string svg(std::string_view body) {
    // A one-unit stroke is centred on its coordinate: a line at 6.5 covers 6 to 7, one whole pixel
    // row, while a line at 6 would be spread over two. Hence the many coordinates that end in .5.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
           "viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"" +
           std::string(kInk) + "\" stroke-width=\"1\">" + std::string(body) + "</svg>";
}

// A short text drawn as the image, for commands whose meaning is a word.
std::string glyph(std::string_view text, std::string_view colour = kInk, int size = 11) {
    // The y of a text is its baseline, so 12.5 leaves room below for descenders, and the middle
    // anchor centres any width of text on x 8. Without stroke none the letters would inherit the
    // root's outline and look thicker. The text goes in unescaped, so an ampersand or a less-than
    // sign would have to be passed as an entity.
    return svg(
        "<text x=\"8\" y=\"12.5\" font-family=\"sans-serif\" font-weight=\"bold\" "
        "font-size=\"" +
        std::to_string(size) + "\" text-anchor=\"middle\" stroke=\"none\" fill=\"" +
        std::string(colour) + "\">" + std::string(text) + "</text>");
}

// Draws a sheet from 3.5 to 12.5 across and 1.5 to 14.5 down, its top right corner cut off by the
// slanted step of 3 and 3. The inside is painted after the outline, so it lies on top and has to
// keep within those bounds by its own coordinates.
std::string page(std::string_view inside) {
    return svg("<path d=\"M3.5 1.5h6l3 3v10h-9z\"/>" + std::string(inside));
}

// Draws three columns by three rows, with inner lines at x 6 and 10.5 and at y 6.5 and 10; extra
// is painted over them. Bodies in kOwnImages are fitted to these numbers: kBtnCellShade's
// rectangle at 6, 6.5, sized 4.5 by 3.5, fills exactly the middle cell. Moving a line here means
// moving those bodies too.
std::string grid(std::string_view extra = "") {
    return svg(
        "<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>"
        "<path d=\"M1.5 6.5h13M1.5 10h13M6 2.5v11M10.5 2.5v11\"/>" +
        std::string(extra));
}

// One row ties a command to an icon theme name. Several commands may share a name, as
// kBtnViewInBrowser and kBtnStartBrowser do.
struct Named {
    // Give a command one row only: the search in Toolbar_ButtonImage runs to the end of the table,
    // so of two rows the later would win.
    ButtonId id;
    const char* theme;
};

// Commands whose icon the icon themes name.
constexpr Named kThemed[] = {
    {kBtnNew, "document-new"},
    {kBtnOpen, "document-open"},
    {kBtnSave, "document-save"},
    {kBtnPrint, "document-print"},
    {kBtnPrintPreview, "document-print-preview"},
    {kBtnSlideShow, "x-office-presentation"},
    {kBtnFind, "edit-find"},
    {kBtnCharacter, "font-select"},
    {kBtnSpelling, "tools-check-spelling"},
    {kBtnInsertPicture, "insert-image"},
    {kBtnGoBack, "go-previous"},
    {kBtnCut, "edit-cut"},
    {kBtnCopy, "edit-copy"},
    {kBtnPaste, "edit-paste"},
    {kBtnQuickFind, "system-search"},
    {kBtnEditObject, "document-edit"},
    {kBtnPreferences, "preferences-system"},
    {kBtnSelectAll, "edit-select-all"},
    {kBtnReplace, "edit-find-replace"},
    {kBtnChooseInputMethod, "input-keyboard"},
    {kBtnInsertDateText, "x-office-calendar"},
    {kBtnInsertObject, "insert-object"},
    {kBtnHyperlink, "insert-link"},
    {kBtnPageSetup, "document-page-setup"},
    {kBtnColumns, "view-dual"},
    {kBtnQuickCorrect, "error-correct"},
    {kBtnSort, "view-sort-ascending"},
    {kBtnArrangeAll, "view-grid"},
    {kBtnZoom, "zoom-fit-best"},
    {kBtnPageLayout, "view-paged"},
    {kBtnHelpOnScreen, "help-contents"},
    {kBtnBookmark, "bookmark-new"},
    {kBtnUpdateCrossReferences, "view-refresh"},
    {kBtnRecentDocuments, "document-open-recent"},
    {kBtnBold, "format-text-bold"},
    {kBtnItalic, "format-text-italic"},
    {kBtnUnderline, "format-text-underline"},
    {kBtnJustify, "format-justify-fill"},
    {kBtnAlignLeft, "format-justify-left"},
    {kBtnAlignRight, "format-justify-right"},
    {kBtnAlignCentre, "format-justify-center"},
    {kBtnSelectObjects, "object-select"},
    {kBtnRotate90, "object-rotate-right"},
    {kBtnFlipHorizontally, "object-flip-horizontal"},
    {kBtnFlipVertically, "object-flip-vertical"},
    {kBtnDocumentSummary, "document-properties"},
    {kBtnViewInBrowser, "web-browser"},
    {kBtnSaveToWebServer, "send-to"},
    {kBtnOpenBrowserBookmark, "user-bookmarks"},
    {kBtnBrowserBookmarks, "user-bookmarks"},
    {kBtnStartBrowser, "web-browser"},
    {kBtnOpenWebPage, "go-home"},
};

// What frames a drawing of our own: nothing, a page, a table's grid, or a
// short text drawn as the image (for commands whose meaning is a word).
enum class Frame { kPlain, kPage, kGrid, kGlyph };

// One row of kOwnImages. It stays an aggregate with defaults for the last members, so the table
// can be constexpr and most rows can stop after the body.
struct OwnImage {
    // Compared directly with the int command id, so it relies on ButtonId converting to int by
    // itself. Here the first matching row wins, unlike in kThemed.
    ButtonId id;
    Frame frame;
    // Elements are painted in the order written, which some rows depend on: kBtnBringToFront puts
    // the blue square last, so it covers the outlined one, and kBtnSendToBack puts a white-filled
    // square last, so it hides part of the blue one. For kGlyph this is text, not markup, and its
    // escapes must compile to UTF-8, as an SVG with no declared encoding is read that way. It may
    // be empty for a bare grid.
    std::string_view body;  // the drawing inside the frame, or the text
    // Colour and size are read for kGlyph alone; the other frames take their colours from the
    // body, so setting these there changes nothing.
    std::string_view colour = kInk;
    int size = 11;
};

// Our own drawings, by button.
constexpr OwnImage kOwnImages[] = {
    {kBtnNewFromTemplate, Frame::kPage,
     "<path stroke=\"#3465a4\" d=\"M5.5 7.5h4M5.5 9.5h4M5.5 11.5h2\"/>"},
    {kBtnStyles, Frame::kGlyph, "\u00b6A", kAccent, 9},
    {kBtnParagraph, Frame::kGlyph, "\u00b6"},
    {kBtnDictionary, Frame::kPlain,
     "<path d=\"M2.5 2.5h5v11h-5zM8.5 2.5h5v11h-5z\"/><path d=\"M4 5h2M10 5h2\"/>"},
    {kBtnTextArt, Frame::kPlain,
     "<path stroke=\"#3465a4\" stroke-width=\"2\" d=\"M3 14L8 2l5 12M5 10h6\"/>"},
    {kBtnTextArtWave, Frame::kPlain,
     "<path stroke=\"#3465a4\" stroke-width=\"2\" d=\"M3 14L8 2l5 12M5 10h6\"/>"},
    {kBtnTextArtArch, Frame::kPlain,
     "<path stroke=\"#3465a4\" stroke-width=\"2\" d=\"M3 14L8 2l5 12M5 10h6\"/>"},
    {kBtnTextArtShadow, Frame::kPlain,
     "<path stroke=\"#3465a4\" stroke-width=\"2\" d=\"M3 14L8 2l5 12M5 10h6\"/>"},
    {kBtnEquation, Frame::kPlain,
     "<path d=\"M1.5 9.5l2-1 2 5 3-12h6\"/><path d=\"M9.5 7.5l4 5M13.5 7.5l-4 5\"/>"},
    {kBtnChart, Frame::kPlain,
     "<path d=\"M1.5 14.5h13\"/>"
     "<rect x=\"3.5\" y=\"8.5\" width=\"2\" height=\"6\" fill=\"#3465a4\"/>"
     "<rect x=\"7.5\" y=\"4.5\" width=\"2\" height=\"10\" fill=\"#cc0000\"/>"
     "<rect x=\"11.5\" y=\"6.5\" width=\"2\" height=\"8\" fill=\"#73d216\"/>"},
    {kBtnDrawingToolbar, Frame::kPlain,
     "<circle cx=\"6\" cy=\"6\" r=\"4.5\"/>"
     "<rect x=\"7.5\" y=\"7.5\" width=\"7\" height=\"7\" fill=\"#3465a4\" stroke=\"none\"/>"},
    {kBtnInternetToolbar, Frame::kPlain,
     "<circle cx=\"8\" cy=\"8\" r=\"6.5\"/>"
     "<ellipse cx=\"8\" cy=\"8\" rx=\"3\" ry=\"6.5\"/>"
     "<path d=\"M1.5 8h13M3 4.5h10M3 11.5h10\"/>"},
    {kBtnTableToolbar, Frame::kGrid, ""},
    {kBtnInsertTableOfSize, Frame::kGrid, ""},
    {kBtnCopyFormat, Frame::kPlain,
     "<rect x=\"2.5\" y=\"1.5\" width=\"11\" height=\"4\"/>"
     "<path d=\"M13.5 3.5h1v4h-6v2\"/>"
     "<rect x=\"7.5\" y=\"9.5\" width=\"2\" height=\"5\" fill=\"#2e3436\"/>"},
    {kBtnTextBox, Frame::kPlain, "<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>"},
    {kBtnCharacterMap, Frame::kGlyph, "\u03a9"},
    {kBtnComposeCharacters, Frame::kGlyph, "\u00e4"},
    {kBtnHanjaConversion, Frame::kGlyph, "\u6f22", kInk, 12},
    {kBtnFootnote, Frame::kPage,
     "<text x=\"8\" y=\"9\" font-size=\"6\" stroke=\"none\" fill=\"#3465a4\" "
     "text-anchor=\"middle\">"
     "1</text><path d=\"M5 12.5h6\"/>"},
    {kBtnApplyIdiom, Frame::kGlyph, "\u2026"},
    {kBtnHyperlinkList, Frame::kPlain,
     "<path d=\"M2.5 4.5h7M2.5 8h11M2.5 11.5h7\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M11 3l2.5 1.5L11 6\"/>"},
    {kBtnNameCrossRefTarget, Frame::kPlain,
     "<path d=\"M2.5 4.5h7M2.5 8h11M2.5 11.5h7\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M11 3l2.5 1.5L11 6\"/>"},
    {kBtnCrossReference, Frame::kPlain,
     "<path d=\"M2.5 4.5h7M2.5 8h11M2.5 11.5h7\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M11 3l2.5 1.5L11 6\"/>"},
    {kBtnHeaderFooter, Frame::kPage,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M5 4.5h5M5 12.5h5\"/>"},
    {kBtnPageNumbers, Frame::kPage,
     "<text x=\"8\" y=\"13\" font-size=\"6\" stroke=\"none\" fill=\"#3465a4\" "
     "text-anchor=\"middle\">"
     "1</text>"},
    {kBtnSum, Frame::kGlyph, "\u03a3"},
    {kBtnBlockSum, Frame::kGlyph, "\u03a3"},
    {kBtnRowSum, Frame::kGlyph, "\u03a3"},
    {kBtnColumnSum, Frame::kGlyph, "\u03a3"},
    {kBtnBlockAverage, Frame::kGlyph, "x\u0304"},
    {kBtnRowAverage, Frame::kGlyph, "x\u0304"},
    {kBtnColumnAverage, Frame::kGlyph, "x\u0304"},
    {kBtnBlockProduct, Frame::kGlyph, "\u03a0"},
    {kBtnRowProduct, Frame::kGlyph, "\u03a0"},
    {kBtnColumnProduct, Frame::kGlyph, "\u03a0"},
    {kBtnInsertLine, Frame::kPlain, "<path stroke-width=\"1.5\" d=\"M2 14L14 2\"/>"},
    {kBtnCascade, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"8\" height=\"7\"/>"
     "<rect x=\"6.5\" y=\"7.5\" width=\"8\" height=\"7\" fill=\"#ffffff\"/>"},
    {kBtnControlCodes, Frame::kGlyph, "\u21b5"},
    {kBtnSplitTable, Frame::kGrid,
     "<path stroke=\"#cc0000\" stroke-width=\"1.5\" d=\"M0 8.2h16\"/>"},
    {kBtnJoinTables, Frame::kGrid,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M8 5v6M5 8h6\"/>"},
    {kBtnStatistics, Frame::kGlyph, "#"},
    {kBtnCapturePage, Frame::kPlain, "<path stroke-dasharray=\"2 1\" d=\"M1.5 2.5h13v11h-13z\"/>"},
    {kBtnManuscriptPaper, Frame::kPlain,
     "<path d=\"M1.5 1.5h13v13h-13zM1.5 5h13M1.5 8.5h13M1.5 12h13M5 1.5v13M8.5 1.5v13M12 1.5v13\" "
     "stroke=\"#cc0000\"/>"},
    {kBtnEasyLabels, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"6\" height=\"5\" rx=\"1\"/>"
     "<rect x=\"8.5\" y=\"1.5\" width=\"6\" height=\"5\" rx=\"1\"/>"
     "<rect x=\"1.5\" y=\"9.5\" width=\"6\" height=\"5\" rx=\"1\"/>"
     "<rect x=\"8.5\" y=\"9.5\" width=\"6\" height=\"5\" rx=\"1\"/>"},
    {kBtnSuperscript, Frame::kGlyph, "x\u00b2"},
    {kBtnSubscript, Frame::kGlyph, "x\u2082"},
    {kBtnTextColour, Frame::kPlain,
     "<path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/>"
     "<rect x=\"1\" y=\"12.5\" width=\"14\" height=\"3\" fill=\"#cc0000\" stroke=\"none\"/>"},
    {kBtnShadeColour, Frame::kPlain,
     "<rect x=\"1\" y=\"1\" width=\"14\" height=\"11\" fill=\"#fce94f\" stroke=\"none\"/>"
     "<path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/>"},
    {kBtnDistribute, Frame::kPlain,
     "<path d=\"M1.5 3.5h13M1.5 6.5h13M1.5 9.5h13M1.5 12.5h13\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M3 12.5h2\"/>"},
    {kBtnSpreadByWords, Frame::kPlain,
     "<path d=\"M1.5 3.5h13M1.5 6.5h13M1.5 9.5h13M1.5 12.5h13\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M1 3.5h3M12 3.5h3\"/>"},
    {kBtnSpreadByCharacters, Frame::kPlain,
     "<path d=\"M1.5 3.5h13M1.5 6.5h13M1.5 9.5h13M1.5 12.5h13\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M7 12.5h2\"/>"},
    {kBtnNoAlignment, Frame::kPlain,
     "<path d=\"M1.5 3.5h13M1.5 6.5h13M1.5 9.5h13M1.5 12.5h13\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M11 12.5h2\"/>"},
    {kBtnDrawLine, Frame::kPlain, "<path stroke-width=\"1.5\" d=\"M2 14L14 2\"/>"},
    {kBtnDrawRectangle, Frame::kPlain, "<rect x=\"2.5\" y=\"3.5\" width=\"11\" height=\"9\"/>"},
    {kBtnDrawEllipse, Frame::kPlain, "<ellipse cx=\"8\" cy=\"8\" rx=\"6\" ry=\"4.5\"/>"},
    {kBtnDrawArc, Frame::kPlain, "<path d=\"M2.5 13.5A11 11 0 0 1 13.5 2.5\"/>"},
    {kBtnDrawPolygon, Frame::kPlain, "<path d=\"M2.5 13.5l2-10 9 3-3 7z\"/>"},
    {kBtnDrawFreehand, Frame::kPlain, "<path d=\"M2 12c2-6 3-6 4-3s2 3 3-1 3-5 5-4\"/>"},
    {kBtnDrawRightTriangle, Frame::kPlain, "<path d=\"M2.5 13.5v-11l11 11z\"/>"},
    {kBtnDrawCurve, Frame::kPlain, "<path d=\"M2 13C4 2 12 14 14 3\"/>"},
    {kBtnDrawingTemplates, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"6\" height=\"6\"/>"
     "<circle cx=\"11.5\" cy=\"4.5\" r=\"3\"/>"
     "<path d=\"M1.5 14.5l3-5 3 5zM8.5 9.5h6v5h-6z\"/>"},
    {kBtnGroup, Frame::kPlain,
     "<path stroke-dasharray=\"1 1\" d=\"M0.5 0.5h15v15h-15z\"/>"
     "<rect x=\"2.5\" y=\"2.5\" width=\"5\" height=\"5\"/>"
     "<circle cx=\"10.5\" cy=\"10.5\" r=\"3\"/>"},
    {kBtnUngroup, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"5\" height=\"5\"/>"
     "<circle cx=\"11.5\" cy=\"11.5\" r=\"3\"/>"
     "<path stroke=\"#cc0000\" stroke-width=\"1.5\" d=\"M8 8l-0 0\"/>"},
    {kBtnLineColour, Frame::kPlain,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M2 12L12 2\"/>"
     "<rect x=\"1\" y=\"13\" width=\"14\" height=\"2.5\" fill=\"#3465a4\" stroke=\"none\"/>"},
    {kBtnFillColour, Frame::kPlain,
     "<path d=\"M3.5 7.5l5-5 5 5-5 5z\" fill=\"#fce94f\"/>"
     "<rect x=\"1\" y=\"13\" width=\"14\" height=\"2.5\" fill=\"#fce94f\" stroke=\"none\"/>"},
    {kBtnLineStyle, Frame::kPlain,
     "<path d=\"M1 3.5h14\"/><path stroke-width=\"2\" d=\"M1 8h14\"/>"
     "<path stroke-width=\"3\" d=\"M1 13h14\"/>"},
    {kBtnArrows, Frame::kPlain, "<path d=\"M1 8h12M10 5l3 3-3 3\"/>"},
    {kBtnBringToFront, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"8\" height=\"8\"/>"
     "<rect x=\"6.5\" y=\"6.5\" width=\"8\" height=\"8\" fill=\"#3465a4\"/>"},
    {kBtnSendToBack, Frame::kPlain,
     "<rect x=\"6.5\" y=\"6.5\" width=\"8\" height=\"8\" fill=\"#3465a4\"/>"
     "<rect x=\"1.5\" y=\"1.5\" width=\"8\" height=\"8\" fill=\"#ffffff\"/>"},
    {kBtnInFrontOfText, Frame::kPlain,
     "<path d=\"M1 3.5h14M1 6.5h14M1 9.5h14M1 12.5h14\"/>"
     "<rect x=\"4.5\" y=\"4.5\" width=\"7\" height=\"7\" fill=\"#3465a4\"/>"},
    {kBtnBehindText, Frame::kPlain,
     "<rect x=\"4.5\" y=\"4.5\" width=\"7\" height=\"7\" fill=\"#729fcf\" stroke=\"none\"/>"
     "<path d=\"M1 3.5h14M1 6.5h14M1 9.5h14M1 12.5h14\"/>"},
    {kBtnEditPoints, Frame::kPlain,
     "<path d=\"M2.5 13.5l3-10 8 3\"/>"
     "<rect x=\"1\" y=\"12\" width=\"3\" height=\"3\" fill=\"#3465a4\"/>"
     "<rect x=\"4\" y=\"2\" width=\"3\" height=\"3\" fill=\"#3465a4\"/>"
     "<rect x=\"12\" y=\"5\" width=\"3\" height=\"3\" fill=\"#3465a4\"/>"},
    {kBtnObjectArray, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"4\" height=\"4\"/>"
     "<rect x=\"6.5\" y=\"6.5\" width=\"4\" height=\"4\"/>"
     "<rect x=\"11.5\" y=\"11.5\" width=\"3\" height=\"3\"/>"},
    {kBtnLineAndFill, Frame::kPlain,
     "<path stroke-dasharray=\"3 1\" d=\"M1 4.5h14\"/>"
     "<path stroke-width=\"2\" d=\"M1 11h14\"/>"},
    {kBtnTablePen, Frame::kPlain,
     "<path d=\"M2.5 13.5l1-3 8-8 2 2-8 8z\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M1 15h6\"/>"},
    {kBtnTableEraser, Frame::kPlain,
     "<path d=\"M5.5 13.5l-4-4 7-7 5 5-5 6z\"/><path d=\"M3.5 7.5l5 5\"/>"},
    {kBtnTablePenLineType, Frame::kPlain,
     "<path d=\"M1 3.5h14\"/><path stroke-dasharray=\"2 1\" d=\"M1 8h14\"/>"
     "<path d=\"M1 12h14M1 14h14\"/>"},
    {kBtnAllBorders, Frame::kPlain,
     "<path stroke-width=\"1.5\" d=\"M1.5 1.5h13v13h-13zM1.5 8h13M8 1.5v13\"/>"},
    {kBtnOuterBorders, Frame::kPlain,
     "<path stroke-dasharray=\"1 1\" d=\"M1.5 8h13M8 1.5v13\"/>"
     "<path stroke-width=\"1.5\" d=\"M1.5 1.5h13v13h-13z\"/>"},
    {kBtnInnerBorders, Frame::kPlain,
     "<path stroke-dasharray=\"1 1\" d=\"M1.5 1.5h13v13h-13z\"/>"
     "<path stroke-width=\"1.5\" d=\"M1.5 8h13M8 1.5v13\"/>"},
    {kBtnCellTop, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M4 4h8M4 6.5h8\"/>"},
    {kBtnCellCentre, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M4 7h8M4 9.5h8\"/>"},
    {kBtnNoDiagonals, Frame::kPlain, "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/>"},
    {kBtnDiagonalDown, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/><path d=\"M1.5 1.5l13 13\"/>"},
    {kBtnDiagonalUp, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/><path d=\"M14.5 1.5l-13 13\"/>"},
    {kBtnBothDiagonals, Frame::kPlain,
     "<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/>"
     "<path d=\"M1.5 1.5l13 13M14.5 1.5l-13 13\"/>"},
    {kBtnCellShade, Frame::kGrid,
     "<rect x=\"6\" y=\"6.5\" width=\"4.5\" height=\"3.5\" fill=\"#babdb6\"/>"},
    {kBtnDarkerShade, Frame::kPlain,
     "<rect x=\"1.5\" y=\"3.5\" width=\"9\" height=\"9\" fill=\"#babdb6\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M11 5h4M13 3v4\"/>"},
    {kBtnLighterShade, Frame::kPlain,
     "<rect x=\"1.5\" y=\"3.5\" width=\"9\" height=\"9\" fill=\"#eeeeec\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M11 5h4\"/>"},
    {kBtnInsertRowAbove, Frame::kGrid,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M1 4.5h14\"/>"},
    {kBtnInsertRowBelow, Frame::kGrid,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M1 12h14\"/>"},
    {kBtnInsertColumnLeft, Frame::kGrid,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M3.8 1v14\"/>"},
    {kBtnInsertColumnRight, Frame::kGrid,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M12.5 1v14\"/>"},
    {kBtnDeleteRows, Frame::kGrid,
     "<path stroke=\"#cc0000\" stroke-width=\"1.5\" d=\"M1 8.2h14\"/>"},
    {kBtnDeleteColumns, Frame::kGrid,
     "<path stroke=\"#cc0000\" stroke-width=\"1.5\" d=\"M8.2 1v14\"/>"},
    {kBtnSplitCellsIntoColumns, Frame::kPlain,
     "<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>"
     "<path stroke=\"#cc0000\" stroke-width=\"1.5\" d=\"M8 2.5v11\"/>"},
    {kBtnSplitCellsIntoRows, Frame::kPlain,
     "<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>"
     "<path stroke=\"#cc0000\" stroke-width=\"1.5\" d=\"M1.5 8h13\"/>"},
    {kBtnMergeCells, Frame::kPlain,
     "<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>"
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M4 8h8M10 6l2 2-2 2M6 6L4 8l2 2\"/>"},
    {kBtnSameHeight, Frame::kGrid,
     "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M14 3v10\"/>"},
    {kBtnSameWidth, Frame::kGrid, "<path stroke=\"#3465a4\" stroke-width=\"1.5\" d=\"M2 14h12\"/>"},
    {kBtnPageBorderBackground, Frame::kPage,
     "<rect x=\"5\" y=\"4\" width=\"6\" height=\"9\" fill=\"#729fcf\" stroke=\"none\"/>"},
    {kBtnPictureBullet, Frame::kPlain,
     "<circle cx=\"3.5\" cy=\"4.5\" r=\"2\" fill=\"#3465a4\" stroke=\"none\"/>"
     "<path d=\"M7 4.5h8M1 11.5h14\"/>"},
    {kBtnPictureLine, Frame::kPlain,
     "<circle cx=\"3.5\" cy=\"4.5\" r=\"2\" fill=\"#3465a4\" stroke=\"none\"/>"
     "<path d=\"M7 4.5h8M1 11.5h14\"/>"},
    {kBtnNumberedStyle, Frame::kGlyph, "1.", kAccent, 11},
    {kBtnLargerText, Frame::kGlyph, "A+", kInk, 9},
    {kBtnSmallerText, Frame::kGlyph, "A\u2212", kInk, 9},
    {kBtnWebAddresses, Frame::kPlain,
     "<rect x=\"1.5\" y=\"4.5\" width=\"13\" height=\"7\"/><path d=\"M3.5 8h6\"/>"},
    {kBtnLeaveEquation, Frame::kGlyph, "?"},
};

// A macro button: the play sign and the macro's number.
std::string macroButton(int number) {
    // The triangle runs through 1,2 and 8,7 and 1,12, which leaves the lower right for the number.
    // That is centred on x 12, so a longer number grows to both sides.
    return svg(
        "<path fill=\"#3465a4\" stroke=\"none\" d=\"M1 2l7 5-7 5z\"/><text x=\"12\" y=\"14.5\" "
        "font-family=\"sans-serif\" font-weight=\"bold\" font-size=\"8\" "
        "text-anchor=\"middle\" stroke=\"none\" fill=\"#2e3436\">" +
        std::to_string(number) + "</text>");
}

// Hands the body to the helper of its frame. The switch has no default, which lets a compiler warn
// when a new Frame value is not handled.
std::string draw(const OwnImage& image) {
    switch (image.frame) {
        case Frame::kPlain:
            return svg(image.body);
        case Frame::kPage:
            return page(image.body);
        case Frame::kGrid:
            return grid(image.body);
        case Frame::kGlyph:
            return glyph(image.body, image.colour, image.size);
    }
    // Reached only by a frame value outside the enumerators; it also gives the function a result
    // on every path.
    return glyph("?");
}

// Tries the table first, then the two id ranges, and ends in a question mark, so there is a
// drawing for any id, known or not. An id listed in the table keeps its own drawing even if it
// lies within one of the ranges.
std::string ownDrawing(int id) {
    const auto row = std::ranges::find(kOwnImages, id, &OwnImage::id);
    if (row != std::ranges::end(kOwnImages)) return draw(*row);
    // Both ends of the range belong to it, and numbering starts at 1: kBtnFirstMacro gives 1, and
    // the id four above it gives 5.
    if (id >= kBtnFirstMacro && id <= kBtnLastMacro) return macroButton(id - kBtnFirstMacro + 1);
    // All equation symbol buttons share one root sign, so the picture alone doesn't tell them
    // apart.
    if (id >= kBtnFirstEquationSymbol && id <= kBtnLastEquationSymbol) return glyph("\u221a");
    // Commands that have only a theme name, such as kBtnNew, end here as well. Their question mark
    // is what remains to show when the theme lacks the icon.
    return glyph("?");
}

}  // namespace

// Fills in both ways to show a button and leaves the choice to the caller. The theme name keeps
// its default value for a command that kThemed doesn't list, while the SVG is set for every id.
ToolImage Toolbar_ButtonImage(int commandId) {
    ToolImage image;
    // A plain scan is enough for a table this short, and it doesn't stop at a match.
    for (const Named& n : kThemed)
        if (n.id == commandId) image.themeName = n.theme;
    // Our drawing stands in wherever the themes lack the name.
    image.svg = ownDrawing(commandId);
    return image;
}

namespace {

// The eight text colours by index, as the text shows them.
constexpr std::array<const char*, 8> kTextColours = {"#000000", "#0000ff", "#008000", "#00ffff",
                                                     "#ff0000", "#ff00ff", "#ffff00", "#ffffff"};

// The table pen's line types, as the line-type picker shows them.
std::string lineSample(int type) {
    // Returns only the body, which Toolbar_SwatchImage wraps with svg. Over the 14 units of the
    // line, the pattern 3 2 gives three dashes and 1 1 gives seven dots. Type 0 is a solid line
    // like type 1, but in light grey instead of the inherited ink.
    switch (type) {
        case 0:
            return "<path stroke=\"#babdb6\" d=\"M1 8h14\"/>";
        case 1:
            return "<path d=\"M1 8h14\"/>";
        case 2:
            return "<path stroke-dasharray=\"3 2\" d=\"M1 8h14\"/>";
        case 3:
            return "<path stroke-dasharray=\"1 1\" d=\"M1 8h14\"/>";
        // Any other number, negative ones included, gets the double line, so no type is left
        // without a picture.
        default:
            return "<path d=\"M1 6.5h14M1 9.5h14\"/>";
    }
}

}  // namespace

// Adds the value to the first index of the swatch's own block of images. Values out of range are
// pinned to the nearest end, so -1 gives the block's first image and a huge value its last, and
// the index can't stray into another block. The result fits only an image list that holds, at each
// of these places, the picture Toolbar_SwatchImage draws for the same value.
int Toolbar_SwatchIndex(Swatch swatch, int value) {
    switch (swatch) {
        case Swatch::TextColour:
            return kTextColourImages + std::clamp(value, 0, kColourSwatches - 1);
        case Swatch::ShadeColour:
            return kShadeColourImages + std::clamp(value, 0, kColourSwatches - 1);
        // Line types have a count of their own, so their block must not be sized or clamped by the
        // colour count.
        case Swatch::LineType:
            return kPenLineImages + std::clamp(value, 0, kLineSwatches - 1);
        case Swatch::CellShade:
            return kCellShadeImages + std::clamp(value, 0, kColourSwatches - 1);
    }
    // Reached only by a swatch value that the switch doesn't name.
    return 0;
}

// Draws one swatch as SVG and leaves the theme name at its default, since no theme icon could show
// the chosen colour or line.
ToolImage Toolbar_SwatchImage(Swatch swatch, int value) {
    ToolImage image;
    // Looked up before the switch because three of the four swatches use it. The clamp has to come
    // before the cast, or a negative value would turn into a huge index. It keeps the index inside
    // the table only while kColourSwatches is no more than the eight entries there.
    const std::string colour =
        kTextColours[static_cast<std::size_t>(std::clamp(value, 0, kColourSwatches - 1))];
    switch (swatch) {
        case Swatch::TextColour:
            // The colour goes into the bar under the letter. The bar's grey outline keeps its
            // shape visible when the fill is white, the last entry of the table.
            image.svg =
                svg("<path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/><rect x=\"1\" "
                    "y=\"12.5\" width=\"14\" height=\"3\" stroke=\"#888a85\" fill=\"" +
                    colour + "\"/>");
            break;
        case Swatch::ShadeColour:
            // The coloured field comes first and the letter after it; the other way round the fill
            // would cover the letter.
            image.svg =
                svg("<rect x=\"1\" y=\"1\" width=\"14\" height=\"11\" stroke=\"#888a85\" "
                    "fill=\"" +
                    colour + "\"/><path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/>");
            break;
        case Swatch::LineType:
            // The value needs no clamp here, as lineSample's default takes whatever it doesn't
            // know.
            image.svg = svg(lineSample(value));
            break;
        case Swatch::CellShade:
            // The fill is painted before the cross lines, so the four cells stay visible on top of
            // the shade.
            image.svg = svg("<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\" fill=\"" +
                            colour + "\"/><path d=\"M1.5 8h13M8 2.5v11\"/>");
            break;
    }
    return image;
}

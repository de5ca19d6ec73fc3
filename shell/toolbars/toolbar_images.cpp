#include "shell/toolbars/toolbar_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Our drawings are in the grey of the pinned theme's symbolic icons, with
// one accent colour where it tells something.
constexpr std::string_view kInk = "#2e3436";
constexpr std::string_view kAccent = "#3465a4";
constexpr std::string_view kRed = "#cc0000";

std::string svg(std::string_view body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
           "viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"" +
           std::string(kInk) + "\" stroke-width=\"1\">" + std::string(body) + "</svg>";
}

// A short text drawn as the image, for commands whose meaning is a word.
std::string glyph(std::string_view text, std::string_view colour = kInk, int size = 11) {
    return svg("<text x=\"8\" y=\"12.5\" font-family=\"sans-serif\" font-weight=\"bold\" "
               "font-size=\"" +
               std::to_string(size) + "\" text-anchor=\"middle\" stroke=\"none\" fill=\"" +
               std::string(colour) + "\">" + std::string(text) + "</text>");
}

std::string page(std::string_view inside) {
    return svg("<path d=\"M3.5 1.5h6l3 3v10h-9z\"/>" + std::string(inside));
}

std::string grid(std::string_view extra = "") {
    return svg("<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>"
               "<path d=\"M1.5 6.5h13M1.5 10h13M6 2.5v11M10.5 2.5v11\"/>" +
               std::string(extra));
}

std::string sign(std::string_view path, std::string_view colour) {
    return "<path stroke=\"" + std::string(colour) + "\" stroke-width=\"1.5\" d=\"" +
           std::string(path) + "\"/>";
}

struct Named {
    int id;
    const char* theme;
};

// Commands whose icon the icon themes name.
constexpr Named kThemed[] = {
    {10010, "document-new"},
    {10020, "document-open"},
    {10030, "document-save"},
    {10060, "document-print"},
    {10070, "document-print-preview"},
    {15091, "x-office-presentation"},
    {4070, "edit-find"},
    {13010, "font-select"},
    {15010, "tools-check-spelling"},
    {3073, "insert-image"},
    {20103, "go-previous"},
    {11020, "edit-cut"},
    {11030, "edit-copy"},
    {11040, "edit-paste"},
    {4088, "system-search"},
    {3075, "document-edit"},
    {10100, "preferences-system"},
    {11055, "edit-select-all"},
    {4065, "edit-find-replace"},
    {12100, "input-keyboard"},
    {2068, "x-office-calendar"},
    {3079, "insert-object"},
    {20101, "insert-link"},
    {13073, "document-page-setup"},
    {14084, "view-dual"},
    {15015, "error-correct"},
    {15090, "view-sort-ascending"},
    {17010, "view-grid"},
    {17110, "zoom-fit-best"},
    {1076, "view-paged"},
    {19000, "help-contents"},
    {20100, "bookmark-new"},
    {20133, "view-refresh"},
    {10036, "document-open-recent"},
    {13032, "format-text-bold"},
    {13031, "format-text-italic"},
    {13033, "format-text-underline"},
    {20323, "format-justify-fill"},
    {20320, "format-justify-left"},
    {20322, "format-justify-right"},
    {20321, "format-justify-center"},
    {20210, "object-select"},
    {20221, "object-rotate-right"},
    {20222, "object-flip-horizontal"},
    {20223, "object-flip-vertical"},
    {19100, "document-properties"},
    {10087, "web-browser"},
    {10088, "send-to"},
    {10086, "user-bookmarks"},
    {10084, "user-bookmarks"},
    {10091, "web-browser"},
    {10085, "go-home"},
};

// Our own drawings.
std::string ownDrawing(int id) {
    switch (id) {
        case 10011:  // a new document from a template
            return page("<path stroke=\"#3465a4\" d=\"M5.5 7.5h4M5.5 9.5h4M5.5 11.5h2\"/>");
        case 13072:  // styles
            return glyph("\u00b6A", kAccent, 9);
        case 13020:  // paragraph
            return glyph("\u00b6");
        case 15020:  // dictionary: a book
            return svg("<path d=\"M2.5 2.5h5v11h-5zM8.5 2.5h5v11h-5z\"/><path d=\"M4 5h2M10 5h2\"/>");
        case 16020:
        case 16021:
        case 16022:
        case 16023:  // text art
            return svg("<path stroke=\"#3465a4\" stroke-width=\"2\" d=\"M3 14L8 2l5 12M5 10h6\"/>");
        case 3077:  // equation
            return svg("<path d=\"M1.5 9.5l2-1 2 5 3-12h6\"/><path d=\"M9.5 7.5l4 5M13.5 7.5l-4 5\"/>");
        case 16026:  // chart
            return svg("<path d=\"M1.5 14.5h13\"/><rect x=\"3.5\" y=\"8.5\" width=\"2\" height=\"6\" "
                       "fill=\"#3465a4\"/><rect x=\"7.5\" y=\"4.5\" width=\"2\" height=\"10\" "
                       "fill=\"#cc0000\"/><rect x=\"11.5\" y=\"6.5\" width=\"2\" height=\"8\" "
                       "fill=\"#73d216\"/>");
        case 17160:  // the drawing toolbar
            return svg("<circle cx=\"6\" cy=\"6\" r=\"4.5\"/><rect x=\"7.5\" y=\"7.5\" width=\"7\" "
                       "height=\"7\" fill=\"#3465a4\" stroke=\"none\"/>");
        case 17180:  // the internet toolbar: a globe
            return svg("<circle cx=\"8\" cy=\"8\" r=\"6.5\"/><ellipse cx=\"8\" cy=\"8\" rx=\"3\" "
                       "ry=\"6.5\"/><path d=\"M1.5 8h13M3 4.5h10M3 11.5h10\"/>");
        case 17182:  // the table toolbar
        case 20105:  // a table of a chosen size
            return grid();
        case 13071:  // copy format: a brush
            return svg("<rect x=\"2.5\" y=\"1.5\" width=\"11\" height=\"4\"/><path d=\"M13.5 3.5h1v4h-6v2\"/>"
                       "<rect x=\"7.5\" y=\"9.5\" width=\"2\" height=\"5\" fill=\"#2e3436\"/>");
        case 3066:  // text box
            return svg("<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>") ;
        case 12040:  // character map
            return glyph("\u03a9");
        case 12045:  // composed characters
            return glyph("\u00e4");
        case 12050:  // Hanja conversion
            return glyph("\u6f22", kInk, 12);
        case 3078:  // footnote
            return page("<text x=\"8\" y=\"9\" font-size=\"6\" stroke=\"none\" fill=\"#3465a4\" "
                        "text-anchor=\"middle\">1</text><path d=\"M5 12.5h6\"/>");
        case 12091:  // idioms
            return glyph("\u2026");
        case 20104:  // hyperlinks
        case 20130:
        case 20132:  // cross references
            return svg("<path d=\"M2.5 4.5h7M2.5 8h11M2.5 11.5h7\"/>" +
                       sign("M11 3l2.5 1.5L11 6", kAccent));
        case 3072:  // header and footer
            return page(sign("M5 4.5h5M5 12.5h5", kAccent));
        case 3080:  // page numbers
            return page("<text x=\"8\" y=\"13\" font-size=\"6\" stroke=\"none\" fill=\"#3465a4\" "
                        "text-anchor=\"middle\">1</text>");
        case 15080:
        case 16100:
        case 16103:
        case 16104:  // sums
            return glyph("\u03a3");
        case 16101:
        case 16105:
        case 16106:  // averages
            return glyph("x\u0304");
        case 16102:
        case 16107:
        case 16108:  // products
            return glyph("\u03a0");
        case 3076:  // a line
            return svg("<path stroke-width=\"1.5\" d=\"M2 14L14 2\"/>");
        case 17020:  // cascade
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"8\" height=\"7\"/><rect x=\"6.5\" y=\"7.5\" "
                       "width=\"8\" height=\"7\" fill=\"#ffffff\"/>");
        case 1067:  // control codes
            return glyph("\u21b5");
        case 16051:  // split a table
            return grid(sign("M0 8.2h16", kRed));
        case 16052:  // join tables
            return grid(sign("M8 5v6M5 8h6", kAccent));
        case 10050:  // statistics
            return glyph("#");
        case 15093:  // capture
            return svg("<path stroke-dasharray=\"2 1\" d=\"M1.5 2.5h13v11h-13z\"/>");
        case 15100:  // manuscript paper
            return svg("<path d=\"M1.5 1.5h13v13h-13zM1.5 5h13M1.5 8.5h13M1.5 12h13M5 1.5v13M8.5 "
                       "1.5v13M12 1.5v13\" stroke=\"#cc0000\"/>");
        case 15312:  // labels
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"6\" height=\"5\" rx=\"1\"/><rect x=\"8.5\" "
                       "y=\"1.5\" width=\"6\" height=\"5\" rx=\"1\"/><rect x=\"1.5\" y=\"9.5\" "
                       "width=\"6\" height=\"5\" rx=\"1\"/><rect x=\"8.5\" y=\"9.5\" width=\"6\" "
                       "height=\"5\" rx=\"1\"/>");
        case 13034:  // superscript
            return glyph("x\u00b2");
        case 13035:  // subscript
            return glyph("x\u2082");
        case 20335:  // text colour
            return svg("<path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/>"
                       "<rect x=\"1\" y=\"12.5\" width=\"14\" height=\"3\" fill=\"#cc0000\" stroke=\"none\"/>");
        case 20336:  // shade colour
            return svg("<rect x=\"1\" y=\"1\" width=\"14\" height=\"11\" fill=\"#fce94f\" stroke=\"none\"/>"
                       "<path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/>");
        case 20324:
        case 20325:
        case 20326:
        case 20327:  // the other alignments
            return svg("<path d=\"M1.5 3.5h13M1.5 6.5h13M1.5 9.5h13M1.5 12.5h13\"/>" +
                       sign(id == 20324   ? "M3 12.5h2"
                            : id == 20325 ? "M1 3.5h3M12 3.5h3"
                            : id == 20326 ? "M7 12.5h2"
                                          : "M11 12.5h2",
                            kAccent));
        case 20201:  // the drawing tools
            return svg("<path stroke-width=\"1.5\" d=\"M2 14L14 2\"/>");
        case 20202:
            return svg("<rect x=\"2.5\" y=\"3.5\" width=\"11\" height=\"9\"/>");
        case 20203:
            return svg("<ellipse cx=\"8\" cy=\"8\" rx=\"6\" ry=\"4.5\"/>");
        case 20204:
            return svg("<path d=\"M2.5 13.5A11 11 0 0 1 13.5 2.5\"/>");
        case 20205:
            return svg("<path d=\"M2.5 13.5l2-10 9 3-3 7z\"/>");
        case 20206:
            return svg("<path d=\"M2 12c2-6 3-6 4-3s2 3 3-1 3-5 5-4\"/>");
        case 20207:
            return svg("<path d=\"M2.5 13.5v-11l11 11z\"/>");
        case 20208:
            return svg("<path d=\"M2 13C4 2 12 14 14 3\"/>");
        case 20209:  // drawing templates
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"6\" height=\"6\"/><circle cx=\"11.5\" cy=\"4.5\" "
                       "r=\"3\"/><path d=\"M1.5 14.5l3-5 3 5zM8.5 9.5h6v5h-6z\"/>");
        case 20211:  // group
            return svg("<path stroke-dasharray=\"1 1\" d=\"M0.5 0.5h15v15h-15z\"/><rect x=\"2.5\" y=\"2.5\" "
                       "width=\"5\" height=\"5\"/><circle cx=\"10.5\" cy=\"10.5\" r=\"3\"/>");
        case 20212:  // ungroup
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"5\" height=\"5\"/><circle cx=\"11.5\" "
                       "cy=\"11.5\" r=\"3\"/>" + sign("M8 8l-0 0", kRed));
        case 20213:  // line colour
            return svg(sign("M2 12L12 2", kAccent) + "<rect x=\"1\" y=\"13\" width=\"14\" height=\"2.5\" "
                       "fill=\"#3465a4\" stroke=\"none\"/>");
        case 20214:  // fill colour
            return svg("<path d=\"M3.5 7.5l5-5 5 5-5 5z\" fill=\"#fce94f\"/><rect x=\"1\" y=\"13\" "
                       "width=\"14\" height=\"2.5\" fill=\"#fce94f\" stroke=\"none\"/>");
        case 20215:  // line style
            return svg("<path d=\"M1 3.5h14\"/><path stroke-width=\"2\" d=\"M1 8h14\"/><path "
                       "stroke-width=\"3\" d=\"M1 13h14\"/>");
        case 20216:  // arrows and patterns
            return svg("<path d=\"M1 8h12M10 5l3 3-3 3\"/>");
        case 20217:  // to the front
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"8\" height=\"8\"/><rect x=\"6.5\" y=\"6.5\" "
                       "width=\"8\" height=\"8\" fill=\"#3465a4\"/>");
        case 20218:  // to the back
            return svg("<rect x=\"6.5\" y=\"6.5\" width=\"8\" height=\"8\" fill=\"#3465a4\"/><rect "
                       "x=\"1.5\" y=\"1.5\" width=\"8\" height=\"8\" fill=\"#ffffff\"/>");
        case 20219:  // in front of the text
            return svg("<path d=\"M1 3.5h14M1 6.5h14M1 9.5h14M1 12.5h14\"/><rect x=\"4.5\" y=\"4.5\" "
                       "width=\"7\" height=\"7\" fill=\"#3465a4\"/>");
        case 20220:  // behind the text
            return svg("<rect x=\"4.5\" y=\"4.5\" width=\"7\" height=\"7\" fill=\"#729fcf\" "
                       "stroke=\"none\"/><path d=\"M1 3.5h14M1 6.5h14M1 9.5h14M1 12.5h14\"/>");
        case 20224:  // edit points
            return svg("<path d=\"M2.5 13.5l3-10 8 3\"/><rect x=\"1\" y=\"12\" width=\"3\" height=\"3\" "
                       "fill=\"#3465a4\"/><rect x=\"4\" y=\"2\" width=\"3\" height=\"3\" "
                       "fill=\"#3465a4\"/><rect x=\"12\" y=\"5\" width=\"3\" height=\"3\" fill=\"#3465a4\"/>");
        case 16037:  // arrays of objects
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"4\" height=\"4\"/><rect x=\"6.5\" y=\"6.5\" "
                       "width=\"4\" height=\"4\"/><rect x=\"11.5\" y=\"11.5\" width=\"3\" height=\"3\"/>");
        case 20225:  // the line's look
            return svg("<path stroke-dasharray=\"3 1\" d=\"M1 4.5h14\"/><path stroke-width=\"2\" "
                       "d=\"M1 11h14\"/>");
        case 16122:  // table pen
            return svg("<path d=\"M2.5 13.5l1-3 8-8 2 2-8 8z\"/>" + sign("M1 15h6", kAccent));
        case 16123:  // table eraser
            return svg("<path d=\"M5.5 13.5l-4-4 7-7 5 5-5 6z\"/><path d=\"M3.5 7.5l5 5\"/>");
        case 16124:  // line type of the pen
            return svg("<path d=\"M1 3.5h14\"/><path stroke-dasharray=\"2 1\" d=\"M1 8h14\"/>"
                       "<path d=\"M1 12h14M1 14h14\"/>");
        case 20490:  // all borders
            return svg("<path stroke-width=\"1.5\" d=\"M1.5 1.5h13v13h-13zM1.5 8h13M8 1.5v13\"/>");
        case 20491:  // outer borders
            return svg("<path stroke-dasharray=\"1 1\" d=\"M1.5 8h13M8 1.5v13\"/><path "
                       "stroke-width=\"1.5\" d=\"M1.5 1.5h13v13h-13z\"/>");
        case 20492:  // inner borders
            return svg("<path stroke-dasharray=\"1 1\" d=\"M1.5 1.5h13v13h-13z\"/><path "
                       "stroke-width=\"1.5\" d=\"M1.5 8h13M8 1.5v13\"/>");
        case 20464:  // vertical alignment in cells
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/>" + sign("M4 4h8M4 6.5h8", kAccent));
        case 20463:
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/>" + sign("M4 7h8M4 9.5h8", kAccent));
        case 20470:  // diagonal lines of cells
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/>");
        case 20471:
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/><path d=\"M1.5 1.5l13 13\"/>");
        case 20472:
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/><path d=\"M14.5 1.5l-13 13\"/>");
        case 20473:
            return svg("<rect x=\"1.5\" y=\"1.5\" width=\"13\" height=\"13\"/><path d=\"M1.5 1.5l13 "
                       "13M14.5 1.5l-13 13\"/>");
        case 20460:  // cell shade
            return grid("<rect x=\"6\" y=\"6.5\" width=\"4.5\" height=\"3.5\" fill=\"#babdb6\"/>");
        case 20461:  // shade darker
            return svg("<rect x=\"1.5\" y=\"3.5\" width=\"9\" height=\"9\" fill=\"#babdb6\"/>" +
                       sign("M11 5h4M13 3v4", kAccent));
        case 20462:  // shade lighter
            return svg("<rect x=\"1.5\" y=\"3.5\" width=\"9\" height=\"9\" fill=\"#eeeeec\"/>" +
                       sign("M11 5h4", kAccent));
        case 20482:  // insert rows (above, below), columns (left, right)
            return grid(sign("M1 4.5h14", kAccent));
        case 20483:
            return grid(sign("M1 12h14", kAccent));
        case 20484:
            return grid(sign("M3.8 1v14", kAccent));
        case 20485:
            return grid(sign("M12.5 1v14", kAccent));
        case 20480:  // delete rows, columns
            return grid(sign("M1 8.2h14", kRed));
        case 20481:
            return grid(sign("M8.2 1v14", kRed));
        case 20476:  // split cells
        case 20475:
            return svg("<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>" +
                       sign(id == 20476 ? "M8 2.5v11" : "M1.5 8h13", kRed));
        case 16056:  // merge cells
            return svg("<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\"/>" +
                       sign("M4 8h8M10 6l2 2-2 2M6 6L4 8l2 2", kAccent));
        case 16125:  // same height
            return grid(sign("M14 3v10", kAccent));
        case 16126:  // same width
            return grid(sign("M2 14h12", kAccent));
        case 20391:  // page borders and background
            return page("<rect x=\"5\" y=\"4\" width=\"6\" height=\"9\" fill=\"#729fcf\" stroke=\"none\"/>");
        case 20370:
        case 20371:  // pictures as bullets and lines
            return svg("<circle cx=\"3.5\" cy=\"4.5\" r=\"2\" fill=\"#3465a4\" stroke=\"none\"/><path "
                       "d=\"M7 4.5h8M1 11.5h14\"/>");
        case 20372:  // numbered styles
            return glyph("1.", kAccent);
        case 20380:  // larger text
            return glyph("A+", kInk, 9);
        case 20361:  // smaller text
            return glyph("A\u2212", kInk, 9);
        case 10093:  // open an address
            return svg("<rect x=\"1.5\" y=\"4.5\" width=\"13\" height=\"7\"/><path d=\"M3.5 8h6\"/>");
        case 18000:
            return glyph("?");
        default:
            break;
    }
    if (id >= 20421 && id <= 20431)  // the macro buttons, numbered
        return svg("<path fill=\"#3465a4\" stroke=\"none\" d=\"M1 2l7 5-7 5z\"/><text x=\"12\" y=\"14.5\" "
                   "font-family=\"sans-serif\" font-weight=\"bold\" font-size=\"8\" "
                   "text-anchor=\"middle\" stroke=\"none\" fill=\"#2e3436\">" +
                   std::to_string(id - 20420) + "</text>");
    if (id >= 20400 && id <= 20412) return glyph("\u221a");
    return glyph("?");
}

}  // namespace

ToolImage Toolbar_ButtonImage(int commandId) {
    ToolImage image;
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
    switch (type) {
        case 0:
            return "<path stroke=\"#babdb6\" d=\"M1 8h14\"/>";
        case 1:
            return "<path d=\"M1 8h14\"/>";
        case 2:
            return "<path stroke-dasharray=\"3 2\" d=\"M1 8h14\"/>";
        case 3:
            return "<path stroke-dasharray=\"1 1\" d=\"M1 8h14\"/>";
        default:
            return "<path d=\"M1 6.5h14M1 9.5h14\"/>";
    }
}

}  // namespace

int Toolbar_SwatchIndex(Swatch swatch, int value) {
    switch (swatch) {
        case Swatch::TextColour:
            return kTextColourImages + std::clamp(value, 0, kColourSwatches - 1);
        case Swatch::ShadeColour:
            return kShadeColourImages + std::clamp(value, 0, kColourSwatches - 1);
        case Swatch::LineType:
            return kPenLineImages + std::clamp(value, 0, kLineSwatches - 1);
        case Swatch::CellShade:
            return kCellShadeImages + std::clamp(value, 0, kColourSwatches - 1);
    }
    return 0;
}

ToolImage Toolbar_SwatchImage(Swatch swatch, int value) {
    ToolImage image;
    const std::string colour =
        kTextColours[static_cast<std::size_t>(std::clamp(value, 0, kColourSwatches - 1))];
    switch (swatch) {
        case Swatch::TextColour:
            image.svg = svg("<path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/><rect x=\"1\" "
                            "y=\"12.5\" width=\"14\" height=\"3\" stroke=\"#888a85\" fill=\"" +
                            colour + "\"/>");
            break;
        case Swatch::ShadeColour:
            image.svg = svg("<rect x=\"1\" y=\"1\" width=\"14\" height=\"11\" stroke=\"#888a85\" "
                            "fill=\"" +
                            colour + "\"/><path stroke-width=\"1.5\" d=\"M4 11L8 2l4 9M5.5 8h5\"/>");
            break;
        case Swatch::LineType:
            image.svg = svg(lineSample(value));
            break;
        case Swatch::CellShade:
            image.svg = svg("<rect x=\"1.5\" y=\"2.5\" width=\"13\" height=\"11\" fill=\"" + colour +
                            "\"/><path d=\"M1.5 8h13M8 2.5v11\"/>");
            break;
    }
    return image;
}

// Making contexts, passes, mapping, conversions, clipping, state and the log.
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/draw/device_context.h"
#include "platform/errors.h"

namespace {

// Creates and destroys drawing contexts for images, recordings, PDF files and printers, and keeps
// the state that drawing later reads: mapping, clip stack, palette, pen, fill, colours, mode and
// fonts. Creation checks its arguments, builds the context and registers it last through Dc_Adopt.
// Calls that change state open a DcCall on the handle, give up with 0 if there is no context, and
// write a line to the context's log. Clips are stored in device pixels, while rectangles and page
// sizes arrive in units, 1800 of them to the inch for pages.
constexpr int kUnitsPerInch = 1800;
constexpr int kMaxDpi = 9600;
// 32768 pixels a side, for images and for pages measured in device pixels.
constexpr int kMaxPixels = 1 << 15;

bool validDpi(int dpi) {
    return dpi > 0 && dpi <= kMaxDpi;
}
bool validSize(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxPixels && h <= kMaxPixels;
}

// Sets the error and answers 0, so int functions can return it directly; those returning a handle
// use it in a comma expression that ends in nullptr.
int refuse() {
    L20_SetError(Err_FromErrno(EINVAL));
    return 0;
}

// Saturates instead of wrapping: a result beyond the 32-bit range becomes the nearest limit.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// 15300 by 19800 units become 8.5 by 11 inches. ExactMatch keeps Qt from replacing the size with a
// standard one that is merely close.
QPageSize pageSizeOf(int pageWidth, int pageHeight) {
    return QPageSize(QSizeF(double(pageWidth) / kUnitsPerInch, double(pageHeight) / kUnitsPerInch),
                     QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

// The products are taken in 64 bits, as units times dpi can exceed int. A width of 15300 units at
// 600 dpi gives 5100 pixels.
bool validPage(int pageWidth, int pageHeight, int dpi) {
    return validDpi(dpi) && pageWidth > 0 && pageHeight > 0 &&
           std::int64_t{pageWidth} * dpi / kUnitsPerInch <= kMaxPixels &&
           std::int64_t{pageHeight} * dpi / kUnitsPerInch <= kMaxPixels;
}

std::string unitsOf(const DcRect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h);
}

}  // namespace

HDC L20_DcCreateMem(int widthPx, int heightPx, int dpi) {
    if (!validSize(widthPx, heightPx) || !validDpi(dpi)) return refuse(), nullptr;
    return Dc_Adopt(std::make_unique<DeviceContext>(DcTarget::Image, widthPx, heightPx, dpi, dpi));
}

// A recording keeps calls in its log and paints nothing, yet it takes a size and resolution
// because conversions depend on them.
HDC L20_DcCreateRecording(int widthPx, int heightPx, int dpi) {
    if (!validSize(widthPx, heightPx) || !validDpi(dpi)) return refuse(), nullptr;
    return Dc_Adopt(
        std::make_unique<DeviceContext>(DcTarget::Recording, widthPx, heightPx, dpi, dpi));
}

HDC L20_DcCreatePdf(std::string_view path, int pageWidth, int pageHeight, int dpi) {
    if (path.empty() || !validPage(pageWidth, pageHeight, dpi)) return refuse(), nullptr;
    QString file = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    auto writer = std::make_unique<QPdfWriter>(file);
    // Resolution and page layout are set before the painter opens, since the first page takes its
    // geometry from them.
    writer->setResolution(dpi);
    writer->setPageLayout(QPageLayout(pageSizeOf(pageWidth, pageHeight), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    auto dc = DeviceContext::onPagedDevice(DcTarget::Pdf, std::move(writer), dpi);
    // Opening the painter creates the file: a folder that cannot take it
    // fails here, not at the first drawing.
    if (dc->painter() == nullptr) {
        L20_SetErrorStr(Err_FromErrno(EACCES), path);
        return nullptr;
    }
    // Only a context whose painter opened is registered; on the failure path above the unique_ptr
    // frees it and no handle exists.
    return Dc_Adopt(std::move(dc));
}

// An output file wins over a printer name and turns the job into a PDF. With both empty, QPrinter
// stays on the default printer.
HDC L20_DcCreatePrinter(std::string_view printerName, int pageWidth, int pageHeight,
                        std::string_view outputFile) {
    // The printer's own resolution is known only further down, so the page is checked as if at 600
    // dpi, which allows sides of about 54.6 inches.
    if (!validPage(pageWidth, pageHeight, 600)) return refuse(), nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!outputFile.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(
            QString::fromUtf8(outputFile.data(), static_cast<qsizetype>(outputFile.size())));
    } else if (!printerName.empty()) {
        printer->setPrinterName(
            QString::fromUtf8(printerName.data(), static_cast<qsizetype>(printerName.size())));
    }
    // Full page puts the origin at the corner of the paper instead of the printable area, which
    // goes with the zero margins below.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(pageSizeOf(pageWidth, pageHeight), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    if (!printer->isValid()) {
        L20_SetErrorStr(Err_FromErrno(ENODEV), printerName);
        return nullptr;
    }
    // Read before the move, which leaves the pointer empty.
    int dpi = printer->resolution();
    auto dc = DeviceContext::onPagedDevice(DcTarget::Printer, std::move(printer), dpi);
    if (dc->painter() == nullptr) {
        L20_SetErrorStr(Err_FromErrno(EACCES), outputFile.empty() ? printerName : outputFile);
        return nullptr;
    }
    return Dc_Adopt(std::move(dc));
}

void L20_DcDestroy(HDC dc) {
    if (!Dc_IsLive(dc)) return;
    // Taken off the register before it is deleted, so the handle is not live while its memory is
    // being freed. A handle that is not live is passed over above.
    Dc_Unregister(dc);
    delete dc;
}

int L20_DcIsValid(HDC dc) {
    // A window context whose window is gone can no longer draw.
    return Dc_IsLive(dc) && (dc->target() != DcTarget::Window || dc->hasImage()) ? 1 : 0;
}

// Puts the drawing state back to its defaults. The open passes, the size, the resolution, the
// pixels and the earlier log lines stay as they are.
int L20_DcReset(HDC dc) {
    DcCall c(dc);
    if (!c) return 0;
    c->mapping = {};
    c->clips.clear();
    c->palette = kDcDefaultPalette;
    c->penStyle = DcPenStyle::Solid;
    c->penWidth = 0;
    c->penColor = 0;
    c->fill = {};
    c->textColor = 0;
    c->mode = DcDrawMode::Copy;
    c->fonts = {};
    c->current = {};
    c->log("Reset");
    return 1;
}

// Passes nest: after Begin, Begin, End, End the count runs 1, 2, 1, 0, and only the last End hands
// the image back.
int L20_DcBegin(HDC dc) {
    DcCall c(dc);
    if (!c) return 0;
    ++c->passes;
    c->log("Begin");
    return 1;
}

int L20_DcEnd(HDC dc) {
    DcCall c(dc);
    // An End without a Begin is refused, so the count cannot drop below zero.
    if (!c || c->passes == 0) return refuse();
    c->log("End");
    // Images are handed back whole at the end of the outermost pass; paged
    // devices keep their painter until the document ends.
    if (--c->passes == 0 && c->hasImage()) {
        // The painter is closed before the flush so that the image handed back holds all that was
        // drawn.
        c->closePainter();
        c->flushDrawn();
    }
    return 1;
}

int L20_DcNewPage(HDC dc) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("NewPage");
    // A recording has no pages to turn; the log line is the whole effect.
    if (c->recording()) return 1;
    if (!c->newPage()) return refuse();
    return 1;
}

// The scale is two fractions, nx/dx and ny/dy. All four parts must be positive, since text drawing
// divides by dx and ny. Nothing changes when one is refused.
int L20_DcSetScale(HDC dc, int nx, int dx, int ny, int dy) {
    DcCall c(dc);
    if (!c) return 0;
    if (nx <= 0 || dx <= 0 || ny <= 0 || dy <= 0) return refuse();
    c->mapping.nx = nx;
    c->mapping.dx = dx;
    c->mapping.ny = ny;
    c->mapping.dy = dy;
    c->log(Dc_LogLine("SetScale", {nx, dx, ny, dy}));
    return 1;
}

// Affects later conversions only; unlike L20_DcScrollTo it does not move pixels already drawn.
int L20_DcSetOrigin(HDC dc, int x, int y) {
    DcCall c(dc);
    if (!c) return 0;
    c->mapping.originX = x;
    c->mapping.originY = y;
    c->log(Dc_LogLine("SetOrigin", {x, y}));
    return 1;
}

namespace {

// Moves the image's pixels by (dx, dy) and whitens what came into view.
void shiftImage(QImage& image, int dx, int dy) {
    // The old pixels are copied first because the fill wipes the image, and source and target
    // areas overlap.
    QImage before = image.copy();
    image.fill(Qt::white);
    QPainter p(&image);
    // Source mode replaces the white pixels instead of blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(dx, dy), before);
}

}  // namespace

// Sets the scroll position and moves the existing picture to match. The step is only logged.
int L20_DcScrollTo(HDC dc, int x, int y, int step) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("ScrollTo", {x, y, step}));
    // The shift is the difference between where unit 0 lands before and after the change, so it
    // follows the context's own conversion and rounding. If unit 0 goes from pixel 0 to pixel -40,
    // the picture moves 40 pixels left.
    std::int64_t oldX = c->toDeviceX(0), oldY = c->toDeviceY(0);
    c->mapping.scrollX = x;
    c->mapping.scrollY = y;
    std::int64_t dx = c->toDeviceX(0) - oldX, dy = c->toDeviceY(0) - oldY;
    // A shift of a full width or height leaves nothing to keep. The answer is 0 and the pixels
    // stay, but the new scroll position is already set.
    if (std::abs(dx) >= c->widthPx || std::abs(dy) >= c->heightPx) return 0;
    if (QImage* image = c->image()) {
        // shiftImage opens its own painter, and Qt allows only one active painter on an image.
        c->closePainter();
        shiftImage(*image, static_cast<int>(dx), static_cast<int>(dy));
        // The whole area is marked, as the shift and the white fill can change any pixel.
        c->markDrawn(QRect(0, 0, c->widthPx, c->heightPx));
    }
    return 1;
}

// Image contexts get a new image, window contexts take the size their image already has, and
// recordings just note the numbers. Other targets are refused. The log keeps the size asked for,
// even where another is used.
int L20_DcSetSize(HDC dc, int widthPx, int heightPx) {
    DcCall c(dc);
    if (!c) return 0;
    if (!validSize(widthPx, heightPx)) return refuse();
    c->log(Dc_LogLine("SetSize", {widthPx, heightPx}));
    if (c->target() == DcTarget::Image) {
        // The painter works on the image about to be replaced, so it must end first.
        c->closePainter();
        QImage resized(widthPx, heightPx, QImage::Format_RGB32);
        resized.fill(Qt::white);
        QPainter p(&resized);
        // The old picture stays at the top left: growing leaves white at the right and bottom,
        // shrinking cuts there.
        p.drawImage(QPoint(0, 0), *c->image());
        // Ended by hand, because the image must not be moved away while a painter is active on it.
        p.end();
        *c->image() = std::move(resized);
    } else if (c->target() == DcTarget::Window) {
        // The window layer resizes its image; the context follows it.
        const auto size = c->imageSize();
        if (!size) return refuse();
        widthPx = size->width();
        heightPx = size->height();
    } else if (c->target() != DcTarget::Recording) {
        return refuse();
    }
    c->widthPx = widthPx;
    c->heightPx = heightPx;
    return 1;
}

namespace {

// One conversion of the context, answered clamped to 32 bits (0 without a
// context).
template <std::int64_t (DeviceContext::*convert)(std::int64_t) const>
std::int32_t converted(HDC dc, std::int32_t value) {
    DcCall c(dc);
    // The value is widened to 64 bits for the conversion and clamped only afterwards. An answer of
    // 0 can be a real result or a missing context.
    return c ? clamp32(((*c).*convert)(value)) : 0;
}

}  // namespace

// These wrappers differ only in the method they name. Positions and lengths have separate methods,
// so a width belongs with the W form, not the X form.
std::int32_t L20_DcLogToPixX(HDC dc, std::int32_t x) {
    return converted<&DeviceContext::toDeviceX>(dc, x);
}
std::int32_t L20_DcLogToPixY(HDC dc, std::int32_t y) {
    return converted<&DeviceContext::toDeviceY>(dc, y);
}
std::int32_t L20_DcLogToPixW(HDC dc, std::int32_t w) {
    return converted<&DeviceContext::lengthToDeviceX>(dc, w);
}
std::int32_t L20_DcLogToPixH(HDC dc, std::int32_t h) {
    return converted<&DeviceContext::lengthToDeviceY>(dc, h);
}
std::int32_t L20_DcPixToLogX(HDC dc, std::int32_t px) {
    return converted<&DeviceContext::fromDeviceX>(dc, px);
}
std::int32_t L20_DcPixToLogY(HDC dc, std::int32_t py) {
    return converted<&DeviceContext::fromDeviceY>(dc, py);
}
std::int32_t L20_DcPixToLogW(HDC dc, std::int32_t pixels) {
    return converted<&DeviceContext::lengthFromDeviceX>(dc, pixels);
}
std::int32_t L20_DcPixToLogH(HDC dc, std::int32_t pixels) {
    return converted<&DeviceContext::lengthFromDeviceY>(dc, pixels);
}

namespace {
// The Win conversions below count 120 units to the inch, unlike the 1800 used for page sizes.
constexpr int kLogicalInch = 120;
}

// Depends on the resolution alone; scale, origin and scroll play no part. Half the dpi is added to
// round: 10 pixels at 96 dpi give (1200 + 48) / 96 = 13, where the exact value is 12.5.
std::int32_t L20_DcWinToLogW(HDC dc, std::int32_t pixels) {
    DcCall c(dc);
    return c ? clamp32((std::int64_t{pixels} * kLogicalInch + c->dpiX / 2) / c->dpiX) : 0;
}
std::int32_t L20_DcWinToLogH(HDC dc, std::int32_t pixels) {
    DcCall c(dc);
    return c ? clamp32((std::int64_t{pixels} * kLogicalInch + c->dpiY / 2) / c->dpiY) : 0;
}

int L20_DcGetResolution(HDC dc, int* dpiX, int* dpiY) {
    DcCall c(dc);
    if (!c) return 0;
    if (dpiX) *dpiX = c->dpiX;
    if (dpiY) *dpiY = c->dpiY;
    return 1;
}

int L20_DcGetPixelSize(HDC dc, int* widthPx, int* heightPx) {
    DcCall c(dc);
    if (!c) return 0;
    if (widthPx) *widthPx = c->widthPx;
    if (heightPx) *heightPx = c->heightPx;
    return 1;
}

int L20_DcClipPush(HDC dc, const DcRect& rect) {
    return L20_DcClipPushRegion(dc, {&rect, 1});
}

// The rectangles are joined, then cut to the current clip, so a nested clip can only narrow what
// is open. The result is in device pixels, so later changes of scale or origin do not move it. An
// empty list pushes an empty region.
int L20_DcClipPushRegion(HDC dc, std::span<const DcRect> rects) {
    DcCall c(dc);
    if (!c) return 0;
    QRegion region;
    std::string line = "ClipPush";
    for (const DcRect& r : rects) {
        region += c->deviceRect(r);
        line += " " + unitsOf(r);
    }
    c->log(std::move(line));
    c->clips.push_back(c->currentClip().intersected(region));
    return 1;
}

// Narrows the top clip in place instead of adding a level, so the next pop also undoes the
// exclusion. With no clip on the stack, it pushes one.
int L20_DcClipExclude(HDC dc, const DcRect& rect) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("ClipExclude " + unitsOf(rect));
    QRegion without = c->currentClip().subtracted(c->deviceRect(rect));
    if (c->clips.empty())
        c->clips.push_back(without);
    else
        c->clips.back() = without;
    return 1;
}

int L20_DcClipPop(HDC dc) {
    DcCall c(dc);
    if (!c) return 0;
    // Popping an empty stack is refused and leaves no log line.
    if (c->clips.empty()) return refuse();
    c->log("ClipPop");
    c->clips.pop_back();
    return 1;
}

int L20_DcClipReset(HDC dc) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("ClipReset");
    c->clips.clear();
    return 1;
}

// Tests the clip region itself, not its bounding box, so a rectangle lying wholly in an excluded
// hole is not visible.
int L20_DcRectVisible(HDC dc, const DcRect& rect) {
    DcCall c(dc);
    if (!c) return 0;
    return c->currentClip().intersects(c->deviceRect(rect)) ? 1 : 0;
}

int L20_DcGetClipBox(HDC dc, DcRect* box) {
    DcCall c(dc);
    if (!c || box == nullptr) return c ? refuse() : 0;
    QRect bounds = c->currentClip().boundingRect();
    std::int64_t left = c->fromDeviceX(bounds.left()), top = c->fromDeviceY(bounds.top());
    // QRect::right() is the last pixel inside, so 1 is added to reach the outer edge: a box at 10
    // that is 20 wide has right() 29 and its edge at 30. Widening first keeps the sum from
    // overflowing.
    std::int64_t right = c->fromDeviceX(std::int64_t{bounds.right()} + 1);
    std::int64_t bottom = c->fromDeviceY(std::int64_t{bounds.bottom()} + 1);
    *box = {clamp32(left), clamp32(top), clamp32(right - left), clamp32(bottom - top)};
    return 1;
}

int L20_DcSetPaletteColor(HDC dc, int slot, COLORREF rgb) {
    DcCall c(dc);
    if (!c) return 0;
    // The top byte must be clear: 0x00FF8000 is accepted and 0x01000000 is refused.
    if (slot < 0 || slot > 15 || (rgb & 0xFF000000u)) return refuse();
    c->palette[static_cast<std::size_t>(slot)] = rgb;
    c->log(Dc_LogLine("SetPaletteColor", {slot, rgb}));
    return 1;
}

int L20_DcSetPen(HDC dc, DcPenStyle style, int width, COLORREF color) {
    DcCall c(dc);
    if (!c) return 0;
    // The style is checked as a number, because an enum parameter can carry a value outside its
    // names. A width of 0 is allowed and is also the default after a reset.
    if (width < 0 || static_cast<int>(style) < 0 || static_cast<int>(style) > 5) return refuse();
    c->penStyle = style;
    c->penWidth = width;
    c->penColor = color;
    c->log(Dc_LogLine("SetPen", {static_cast<int>(style), width, color}));
    return 1;
}

// Goes through L20_DcSetFill like the hatch brush, so the checks and the log line live in one
// place.
int L20_DcSetBrush(HDC dc, COLORREF color) {
    DcFill fill;
    fill.kind = color == kColorNone ? DcFillKind::Hollow : DcFillKind::Solid;
    fill.color = color;
    return L20_DcSetFill(dc, fill);
}

int L20_DcSetHatchBrush(HDC dc, DcHatch hatch, COLORREF color) {
    DcFill fill;
    fill.kind = DcFillKind::Hatch;
    fill.hatch = hatch;
    fill.hatchColor = color;
    fill.color = kColorNone;
    return L20_DcSetFill(dc, fill);
}

int L20_DcSetFill(HDC dc, const DcFill& fill) {
    DcCall c(dc);
    if (!c) return 0;
    // Kind and hatch are both checked before anything is stored, so a refused fill leaves the old
    // one in force. The hatch must be in range even for kinds other than Hatch.
    if (static_cast<int>(fill.kind) < 0 || static_cast<int>(fill.kind) > 3 ||
        static_cast<int>(fill.hatch) < 0 || static_cast<int>(fill.hatch) > 5)
        return refuse();
    c->fill = fill;
    c->log(Dc_LogLine("SetFill",
                      {static_cast<int>(fill.kind), fill.color, static_cast<int>(fill.hatch),
                       fill.hatchColor, fill.gradientTo, fill.gradientAngle}));
    return 1;
}

int L20_DcSetTextColor(HDC dc, COLORREF color) {
    DcCall c(dc);
    if (!c) return 0;
    c->textColor = color;
    c->log(Dc_LogLine("SetTextColor", {color}));
    return 1;
}

// Answers the mode that was in force before, not 1, so a caller can put it back later.
int L20_DcSetDrawMode(HDC dc, int mode) {
    DcCall c(dc);
    if (!c) return 0;
    if (mode != static_cast<int>(DcDrawMode::Copy) && mode != static_cast<int>(DcDrawMode::Xor))
        return refuse();
    int previous = static_cast<int>(c->mode);
    c->mode = static_cast<DcDrawMode>(mode);
    c->log(Dc_LogLine("SetDrawMode", {mode}));
    return previous;
}

int L20_DcSetFonts(HDC dc, const DcFontSet& fonts) {
    DcCall c(dc);
    if (!c) return 0;
    // Stored unchecked; text drawing reads a width ratio of 0 or less as 100.
    c->fonts = fonts;
    std::string line = Dc_LogLine("SetFonts", {fonts.size, fonts.attrs});
    // Faces and ratios run in parallel, one pair for each font group, logged as face/ratio.
    for (std::size_t g = 0; g < fonts.faces.size(); ++g)
        line += " " + std::to_string(fonts.faces[g]) + "/" + std::to_string(fonts.ratios[g]);
    c->log(std::move(line));
    return 1;
}

// Answers the context's own list, not a copy, so later calls add to it and it ends with the
// context. The static empty list gives a missing context something that outlives the call.
const std::vector<std::string>& L20_DcLog(HDC dc) {
    static const std::vector<std::string> none;
    DcCall c(dc);
    return c ? c->logLines() : none;
}

void L20_DcClearLog(HDC dc) {
    if (DeviceContext* c = Dc_Get(dc)) c->logLines().clear();
}

// Puts the caller's text into the log between the drawing calls; nothing is painted.
int L20_DcNote(HDC dc, std::string_view text) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("Note " + std::string(text));
    return 1;
}

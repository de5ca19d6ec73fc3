// The chart add-on: makes, edits and redraws the chart objects fed by
// tables. A chart object is a storage of the chart class holding the
// chart's own stream (its kind, title, layout choices and the cell texts
// it was last drawn from), the class's CompObj stream, and the picture it
// shows, cached as a bitmap presentation that any reader of the document
// can draw. Pictures are drawn with Qt.
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/addons/chart_abi.h"

// C linkage keeps the names unmangled, so the program can find the functions under the names
// quoted in chart_abi.h.
#define JW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kChartStream = "JwChart";
// The literal is split because C is a hex digit: written in one piece, the escape would swallow it
// and the stream would get another name.
constexpr const char* kCompObjStream =
    "\x01"
    "CompObj";
constexpr const char* kPictureStream =
    "\x02"
    "OlePres000";
constexpr std::uint32_t kChartMagic = 0x5452484A;  // "JHRT"
// deserialise accepts this number only. Raising it after a change of layout makes charts already
// saved unreadable, unless deserialise learns to read both.
constexpr std::uint32_t kChartVersion = 1;
// The chart control's class, {5A721580-5AF0-11CE-8384-0020AF2337F2}.
constexpr std::uint8_t kChartClass[16] = {0x80, 0x15, 0x72, 0x5A, 0xF0, 0x5A, 0xCE, 0x11,
                                          0x83, 0x84, 0x00, 0x20, 0xAF, 0x23, 0x37, 0xF2};
constexpr const char* kUserType = "VCI First Impression Chart";
constexpr const char* kProgId = "VCFI.VCFI.1";
// The picture: 80 by 60 mm (HIMETRIC) at 120 pixels an inch, the density
// of the program's own object bitmaps.
constexpr int kExtentX = 8000, kExtentY = 6000;
// drawChart sizes the image with this and dibOf writes it as the bitmap's density, so the pixels
// and the stated size stay in step.
constexpr int kPixelsPerInch = 120;
constexpr std::uint32_t kCfDib = 8;
// Streams read back are never larger than this.
constexpr std::int32_t kStreamMax = 16 << 20;

// The values are stored in the chart's stream and serve as positions in the dialog's list and as
// offsets from kChartTextFirstKind. Reordering them would change the kind of saved charts; kPie
// must stay last, since deserialise takes it as the upper limit, and kChartKinds must match the
// count.
enum Kind : std::int32_t { kBar, kHorizontalBar, kStackedBar, kLine, kArea, kPie };

// Set by LinkChart and borrowed, not copied. The exported functions test it before they start; the
// storage helpers and dialogProc use it without a test.
const ChartHost* g_host = nullptr;

// ---- The chart ------------------------------------------------------------------------------

struct Chart {
    std::int32_t kind = kBar;
    bool byColumns = false;
    bool legend = true;
    std::string title;
    int columns = 0, rows = 0;
    // Holds columns * rows texts, headings included: in a grid of 4 columns, row 1, column 2 is at
    // 1 * 4 + 2 = 6.
    std::vector<std::string> cells;  // row-major

    // Checks no range: the caller keeps r below rows and c below columns.
    const std::string& cell(int r, int c) const {
        return cells[static_cast<std::size_t>(r * columns + c)];
    }
};

// The grid's cells as texts; false for a grid whose indexes or texts do not
// hold together.
bool fromGrid(const ChartGridAbi& grid, Chart* chart) {
    if (grid.columns < 0 || grid.rows < 0 || grid.columns > kChartAbiGridMax ||
        grid.rows > kChartAbiGridMax || grid.textBytes < 0 || grid.textCount < 0)
        return false;
    std::vector<std::string_view> texts;
    if (grid.textBytes > 0 && !grid.textBase) return false;
    const char* base = reinterpret_cast<const char*>(grid.textBase);
    // Texts are numbered in the order their ending zeros are met, so a block holding A, zero, 30,
    // zero gives text 0 as A and text 1 as 30. A last text without its zero refuses the whole
    // grid.
    for (std::int32_t at = 0; at < grid.textBytes;) {
        const void* zero = std::memchr(base + at, 0, static_cast<std::size_t>(grid.textBytes - at));
        if (!zero) return false;
        const auto end = static_cast<std::int32_t>(static_cast<const char*>(zero) - base);
        texts.emplace_back(base + at, static_cast<std::size_t>(end - at));
        at = end + 1;
    }
    // From here on the chart is overwritten, so a bad index below returns false with the cells
    // half filled; both callers then drop that chart. Kind, title, legend and direction are not
    // touched.
    chart->columns = grid.columns;
    chart->rows = grid.rows;
    chart->cells.assign(static_cast<std::size_t>(grid.columns * grid.rows), {});
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            // The grid has a fixed row length of 50 while the chart is packed: with 4 columns, row
            // 1, column 2 is read at 52 and stored at 6.
            const std::int32_t index = grid.cells[r * kChartAbiGridMax + c];
            if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) return false;
            chart->cells[static_cast<std::size_t>(r * grid.columns + c)] =
                std::string(texts[static_cast<std::size_t>(index)]);
        }
    }
    return true;
}

// A chart made outside a table shows this until it is given one.
void sampleData(Chart* chart) {
    // Read by rows, this gives the series 1 (30, 50, 40) and 2 (20, 35, 60) over the categories A,
    // B and C.
    chart->columns = 4;
    chart->rows = 3;
    chart->cells = {" ", "A", "B", "C", "1", "30", "50", "40", "2", "20", "35", "60"};
}

// Lowest byte first whatever the machine's own order, so kChartMagic goes out as 4A 48 52 54.
// Reader::u32 is the reverse.
void putU32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k)));
}

// The length in bytes goes first and no ending zero is written, so a text may be empty or hold any
// byte.
void putText(std::string& out, const std::string& text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads back what putU32 and putText wrote. A failed read clears ok, and nothing sets it again, so
// a caller can read several fields in a row and test ok once at the end.
struct Reader {
    std::string_view bytes;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t u32() {
        // The position never passes the end, so this subtraction cannot wrap round.
        if (bytes.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
        at += 4;
        return v;
    }
    std::string text() {
        const std::uint32_t n = u32();
        // The length comes from the stream, so it is compared with the bytes left before anything
        // is copied.
        if (!ok || n > bytes.size() - at) {
            ok = false;
            return {};
        }
        std::string t(bytes.substr(at, n));
        at += n;
        return t;
    }
};

// The order of fields here is the stream's format; deserialise reads the same order, and the two
// must change together.
std::string serialise(const Chart& chart) {
    std::string out;
    putU32(out, kChartMagic);
    putU32(out, kChartVersion);
    putU32(out, static_cast<std::uint32_t>(chart.kind));
    putU32(out, chart.byColumns ? 1 : 0);
    putU32(out, chart.legend ? 1 : 0);
    putText(out, chart.title);
    putU32(out, static_cast<std::uint32_t>(chart.columns));
    putU32(out, static_cast<std::uint32_t>(chart.rows));
    for (const std::string& t : chart.cells) putText(out, t);
    return out;
}

bool deserialise(std::string_view bytes, Chart* chart) {
    Reader in{bytes};
    if (in.u32() != kChartMagic || in.u32() != kChartVersion) return false;
    const std::uint32_t kind = in.u32();
    // A kind outside the list is shown as plain bars rather than refusing the chart. The value is
    // read unsigned, so a negative one falls under this too.
    chart->kind = kind <= kPie ? static_cast<std::int32_t>(kind) : kBar;
    chart->byColumns = in.u32() != 0;
    chart->legend = in.u32() != 0;
    chart->title = in.text();
    const std::uint32_t columns = in.u32(), rows = in.u32();
    // The limit of 50 each way is tested before the product is used, so the loop below reads at
    // most 2500 cells.
    if (!in.ok || columns > kChartAbiGridMax || rows > kChartAbiGridMax) return false;
    chart->columns = static_cast<int>(columns);
    chart->rows = static_cast<int>(rows);
    chart->cells.clear();
    for (std::uint32_t i = 0; i < columns * rows && in.ok; ++i) chart->cells.push_back(in.text());
    return in.ok;
}

// ---- Reading the numbers --------------------------------------------------------------------

// A cell's number: digits with an optional sign, point and thousands
// commas, anything around them ignored; 0 when it holds none.
double numberOf(const std::string& text) {
    std::string digits;
    bool seen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '.') {
            digits += c;
            seen = true;
        } else if ((c == '-' || c == '+') && !seen && digits.empty()) {
            digits += c;
        } else if (c == ',' && seen) {
            continue;
        } else if (seen) {
            break;
        }
    }
    if (!seen) return 0;
    const double v = std::strtod(digits.c_str(), nullptr);
    // A row of digits too long for a double comes back as infinity, which would spoil the scale of
    // the whole chart, so it counts as 0.
    return std::isfinite(v) ? v : 0;
}

// The chart's series: names and values over the categories.
struct Series {
    std::vector<std::string> categories;
    std::vector<std::string> names;
    // Each row is as long as categories; scaleOf and drawAxes index it by category without a
    // check.
    std::vector<std::vector<double>> values;  // [series][category]
};

// Headings are the first row and column; a grid of one row or column has
// none and gives numbered names.
Series seriesOf(const Chart& chart) {
    Series s;
    if (chart.columns == 0 || chart.rows == 0) return s;
    // The sample grid of 4 by 3 is headed. A single row of three cells is not: read by rows it
    // gives one series named 1 over the categories 1, 2 and 3, and read by columns three series of
    // one value each.
    const bool headed = chart.columns > 1 && chart.rows > 1;
    const int first = headed ? 1 : 0;
    const int across = chart.byColumns ? chart.columns : chart.rows;  // series run across this
    const int along = chart.byColumns ? chart.rows : chart.columns;
    // Hides the direction from the loops below: a series is a column or a row, and its categories
    // run the other way.
    const auto at = [&](int series, int category) -> const std::string& {
        return chart.byColumns ? chart.cell(category, series) : chart.cell(series, category);
    };
    for (int k = first; k < along; ++k)
        s.categories.push_back(headed ? (chart.byColumns ? chart.cell(k, 0) : chart.cell(0, k))
                                      : std::to_string(k + 1));
    for (int n = first; n < across; ++n) {
        s.names.push_back(headed ? (chart.byColumns ? chart.cell(0, n) : chart.cell(n, 0))
                                 : std::to_string(n + 1));
        std::vector<double> row;
        for (int k = first; k < along; ++k) row.push_back(numberOf(at(n, k)));
        s.values.push_back(std::move(row));
    }
    return s;
}

// ---- Drawing --------------------------------------------------------------------------------

const QColor kColours[] = {QColor(0x3B, 0x6E, 0xC4), QColor(0xE0, 0x7B, 0x28),
                           QColor(0x4C, 0xA3, 0x4F), QColor(0xC8, 0x3C, 0x3C),
                           QColor(0x8A, 0x5C, 0xB8), QColor(0x2E, 0xA6, 0xA6),
                           QColor(0xB8, 0xA0, 0x2E), QColor(0x70, 0x70, 0x70)};

// Colours repeat after the eighth, so series 0 and 8 look alike. Plots and legend both come here
// with the same index, which keeps them matched.
QColor colour(std::size_t i) {
    return kColours[i % (sizeof kColours / sizeof kColours[0])];
}

// Painting needs the program's application (its fonts above all): without
// one no chart is drawn, and none is made or changed.
bool canPaint() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void drawText(QPainter& p, const QRectF& box, int flags, const std::string& text) {
    p.drawText(box, flags, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Picks the smallest step of 1, 2, 5 or 10 times a power of ten that covers the range in at most
// five steps: a range of 60 gives 12 raw, power 10, and so 20. An empty range gives 1, since its
// logarithm would have no use.
double niceStep(double range) {
    if (range <= 0) return 1;
    const double raw = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    // Reached only if rounding in the logarithm puts the power a little too low.
    return 10 * power;
}

struct Scale {
    double low = 0, high = 1, step = 1;
};

// Finds the value range and widens it to whole steps. Both ends start at 0, so the zero line is
// inside the axis whatever the values. Values of -15 and 42 give a range of 57 and a step of 20,
// so the axis runs from -20 to 60.
Scale scaleOf(const Series& s, bool stacked) {
    double low = 0, high = 0;
    const std::size_t n = s.categories.size();
    for (std::size_t k = 0; k < n; ++k) {
        double up = 0, down = 0;
        for (const auto& row : s.values) {
            const double v = row[k];
            // Stacked bars pile positive and negative values apart, so the extent is the sum of
            // each sign: in the sample data C reaches 40 + 60 = 100, where side by side it needs
            // only 60. drawAxes piles them the same way.
            if (stacked)
                (v >= 0 ? up : down) += v;
            else {
                up = std::max(up, v);
                down = std::min(down, v);
            }
        }
        high = std::max(high, up);
        low = std::min(low, down);
    }
    // With only zeros, or no data, the axis still gets a length; valuePos in drawAxes divides by
    // it.
    if (high == low) high = low + 1;
    Scale sc;
    sc.step = niceStep(high - low);
    sc.low = std::floor(low / sc.step) * sc.step;
    sc.high = std::ceil(high / sc.step) * sc.step;
    return sc;
}

std::string label(double v) {
    char b[32];
    // Adding steps up can leave a tiny remainder where zero belongs, such as 1e-17; it is printed
    // as 0. Other values keep six significant digits.
    std::snprintf(b, sizeof b, "%g", std::abs(v) < 1e-12 ? 0.0 : v);
    return b;
}

void drawLegend(QPainter& p, const QRectF& box, const std::vector<std::string>& names,
                double unit) {
    double y = box.top();
    // Names that no longer fit are left out. A row takes 1.2 units, so drawChart's legend box has
    // room for 14 names, or 12 below a title.
    for (std::size_t i = 0; i < names.size() && y + unit <= box.bottom(); ++i) {
        p.fillRect(QRectF(box.left(), y + unit * 0.2, unit * 0.6, unit * 0.6), colour(i));
        drawText(p, QRectF(box.left() + unit * 0.8, y, box.width() - unit * 0.8, unit),
                 Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        y += unit * 1.2;
    }
}

// Shows the first series only, one slice per category. Values of zero or less get no slice and do
// not count towards the total; if nothing is left, a grey outline stands for the chart.
void drawPie(QPainter& p, const QRectF& plot, const Series& s) {
    if (s.values.empty()) return;
    const std::vector<double>& v = s.values.front();
    double total = 0;
    for (double x : v) total += std::max(0.0, x);
    const double side = std::min(plot.width(), plot.height()) * 0.9;
    const QRectF circle(plot.center().x() - side / 2, plot.center().y() - side / 2, side, side);
    p.setPen(QPen(Qt::white, 1));
    if (total <= 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::gray, 1));
        p.drawEllipse(circle);
        return;
    }
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting at 90
    // degrees with negative spans runs the slices clockwise from the top: 30, 50 and 40 give spans
    // of -1440, -2400 and -1920, a full circle of 5760.
    double start = 90 * 16;
    for (std::size_t k = 0; k < v.size(); ++k) {
        if (v[k] <= 0) continue;
        const double span = -360.0 * 16 * v[k] / total;
        // The colour goes by category, not by slice drawn, so skipped values do not shift the
        // others away from their legend entries.
        p.setBrush(colour(k));
        p.drawPie(circle, static_cast<int>(std::lround(start)),
                  static_cast<int>(std::lround(span)));
        // The unrounded span is added, so rounding errors do not pile up from slice to slice.
        start += span;
    }
}

// Bars, lines and areas over a value axis; the horizontal bar turns the
// axes round.
void drawAxes(QPainter& p, QRectF plot, const Series& s, std::int32_t kind, double unit) {
    const bool stacked = kind == kStackedBar;
    const bool across = kind == kHorizontalBar;
    const Scale sc = scaleOf(s, stacked);
    const std::size_t n = s.categories.size();
    // The band below is divided by n, and the area's closing points need at least one point in the
    // line.
    if (n == 0) return;
    // Room for the value labels and the category labels.
    const double valueRoom = unit * 3, categoryRoom = unit * 1.4;
    if (across) {
        plot.adjust(valueRoom, 0, 0, -categoryRoom);
    } else {
        plot.adjust(valueRoom, 0, 0, -categoryRoom);
    }
    // Maps a value to a pixel along the value axis. Painter rows grow downwards, so upright charts
    // measure from the bottom.
    const auto valuePos = [&](double v) {
        const double f = (v - sc.low) / (sc.high - sc.low);
        return across ? plot.left() + f * plot.width() : plot.bottom() - f * plot.height();
    };
    // Grid lines and value labels.
    p.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1));
    // The half step beyond the top keeps the last grid line when repeated adding lands slightly
    // above sc.high.
    for (double v = sc.low; v <= sc.high + sc.step / 2; v += sc.step) {
        const double at = valuePos(v);
        if (across) {
            p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
            p.setPen(Qt::black);
            drawText(p, QRectF(at - unit * 2, plot.bottom(), unit * 4, unit * 1.2), Qt::AlignCenter,
                     label(v));
        } else {
            p.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
            p.setPen(Qt::black);
            drawText(p,
                     QRectF(plot.left() - valueRoom, at - unit / 2, valueRoom - unit * 0.3, unit),
                     Qt::AlignRight | Qt::AlignVCenter, label(v));
        }
        // The label switched the pen to black, so the next grid line needs its grey back.
        p.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1));
    }
    const double band = (across ? plot.height() : plot.width()) / static_cast<double>(n);
    const double zero = valuePos(std::clamp(0.0, sc.low, sc.high));
    const std::size_t count = s.values.size();
    // How far each category's pile has grown above and below zero, used by stacked bars only.
    std::vector<double> up(n, 0), down(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const double bandStart =
            (across ? plot.top() : plot.left()) + band * static_cast<double>(k);
        p.setPen(Qt::black);
        if (across)
            drawText(p, QRectF(plot.left() - valueRoom, bandStart, valueRoom - unit * 0.3, band),
                     Qt::AlignRight | Qt::AlignVCenter, s.categories[k]);
        else
            drawText(p, QRectF(bandStart, plot.bottom(), band, categoryRoom),
                     Qt::AlignHCenter | Qt::AlignTop, s.categories[k]);
        // Lines and areas join points across categories, so they are drawn after this loop; only
        // their category labels are made here.
        if (kind == kLine || kind == kArea) continue;
        for (std::size_t i = 0; i < count; ++i) {
            const double v = s.values[i][k];
            double from = zero, to = valuePos(v);
            // Bars fill the middle 70 % of the band. Two series get 35 % each, starting at 15 %
            // and 50 %; stacked bars keep the full width.
            double offset = band * 0.15, width = band * 0.7;
            if (stacked) {
                // Each value starts where the last one of its sign ended: 30 and then 20 cover 0
                // to 30 and 30 to 50, while a following -10 hangs below zero.
                double& base = v >= 0 ? up[k] : down[k];
                from = valuePos(base);
                base += v;
                to = valuePos(base);
            } else {
                width /= static_cast<double>(count);
                offset += width * static_cast<double>(i);
            }
            // The corners are sorted because a negative value ends on the other side of its start,
            // which would give a rectangle of negative size.
            const QRectF bar =
                across ? QRectF(QPointF(std::min(from, to), bandStart + offset),
                                QPointF(std::max(from, to), bandStart + offset + width))
                       : QRectF(QPointF(bandStart + offset, std::min(from, to)),
                                QPointF(bandStart + offset + width, std::max(from, to)));
            p.fillRect(bar, colour(i));
        }
    }
    if (kind == kLine || kind == kArea) {
        for (std::size_t i = 0; i < count; ++i) {
            QPolygonF line;
            for (std::size_t k = 0; k < n; ++k)
                line << QPointF(plot.left() + band * (static_cast<double>(k) + 0.5),
                                valuePos(s.values[i][k]));
            if (kind == kArea) {
                QPolygonF area = line;
                // Closes the shape along the zero line, so negative stretches fill upwards to it.
                // The fill is partly transparent, which lets series drawn earlier show through.
                area << QPointF(line.back().x(), zero) << QPointF(line.front().x(), zero);
                QColor fill = colour(i);
                fill.setAlpha(150);
                p.setPen(Qt::NoPen);
                p.setBrush(fill);
                p.drawPolygon(area);
            }
            p.setPen(QPen(colour(i), std::max(1.0, unit / 6)));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(line);
            if (kind == kLine) {
                p.setBrush(colour(i));
                for (const QPointF& pt : line) p.drawEllipse(pt, unit / 4, unit / 4);
            }
        }
    }
    // The zero line comes last so that bars and areas do not cover it.
    p.setPen(QPen(Qt::black, 1));
    if (across)
        p.drawLine(QPointF(zero, plot.top()), QPointF(zero, plot.bottom()));
    else
        p.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
}

QImage drawChart(const Chart& chart) {
    // Whole-number division drops the fraction: 8000 * 120 / 2540 gives 377 pixels and 6000 * 120
    // / 2540 gives 283.
    const int w = kExtentX * kPixelsPerInch / 2540, h = kExtentY * kPixelsPerInch / 2540;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The measure for text, margins and legend, about 15.7 pixels, so the layout follows the
    // picture's height.
    const double unit = h / 18.0;
    QFont font;
    font.setPixelSize(std::max(8, static_cast<int>(unit * 0.75)));
    p.setFont(font);
    // The space still free. The title takes its part from the top, then the legend from the right,
    // and the plot gets what remains, so the order of these steps sets the layout.
    QRectF plot(unit * 0.6, unit * 0.6, w - unit * 1.2, h - unit * 1.2);
    if (!chart.title.empty()) {
        QFont bold = font;
        bold.setBold(true);
        bold.setPixelSize(static_cast<int>(unit));
        p.setFont(bold);
        drawText(p, QRectF(plot.left(), plot.top(), plot.width(), unit * 1.4), Qt::AlignCenter,
                 chart.title);
        p.setFont(font);
        plot.adjust(0, unit * 1.6, 0, 0);
    }
    const Series s = seriesOf(chart);
    if (chart.legend) {
        // A pie colours its categories, the other kinds their series, so the legend must list the
        // same thing.
        const std::vector<std::string>& names = chart.kind == kPie ? s.categories : s.names;
        const double room = std::min(plot.width() / 3, unit * 6);
        drawLegend(p, QRectF(plot.right() - room, plot.top(), room, plot.height()), names, unit);
        plot.adjust(0, 0, -room - unit * 0.4, 0);
    }
    if (chart.kind == kPie)
        drawPie(p, plot, s);
    else
        drawAxes(p, plot, s, chart.kind, unit);
    return image;
}

// The picture as a device-independent bitmap: 24 bits, rows from the
// bottom, each padded to four bytes.
std::string dibOf(const QImage& image) {
    const int w = image.width(), h = image.height();
    // Rounds the row up to a multiple of four: 377 pixels take 1131 bytes, stored as 1132.
    const int stride = (w * 3 + 3) & ~3;
    std::string out;
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(w));
    // A positive height is what tells readers that the bottom row comes first, matching the loop
    // below.
    putU32(out, static_cast<std::uint32_t>(h));
    out.push_back(1);
    out.push_back(0);
    out.push_back(24);
    out.push_back(0);
    putU32(out, 0);  // no compression
    putU32(out, static_cast<std::uint32_t>(stride * h));
    // Pixels per metre, as the bitmap header wants: 120 an inch gives 4724.
    const std::uint32_t perMetre = static_cast<std::uint32_t>(kPixelsPerInch * 10000 / 254);
    putU32(out, perMetre);
    putU32(out, perMetre);
    putU32(out, 0);
    putU32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        // Reading the row as QRgb relies on the 32-bit format drawChart creates.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::string row;
        for (int x = 0; x < w; ++x) {
            row.push_back(static_cast<char>(qBlue(line[x])));
            row.push_back(static_cast<char>(qGreen(line[x])));
            row.push_back(static_cast<char>(qRed(line[x])));
        }
        row.resize(static_cast<std::size_t>(stride), 0);
        out += row;
    }
    return out;
}

std::string presentationOf(const Chart& chart) {
    const std::string dib = dibOf(drawChart(chart));
    std::string out;
    putU32(out, 0xFFFFFFFFu);
    putU32(out, kCfDib);
    putU32(out, 4);  // no target device
    putU32(out, 1);  // the content aspect
    putU32(out, 0xFFFFFFFFu);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, kExtentX);
    putU32(out, kExtentY);
    // The length covers header and pixels, 40 + 1132 * 283 = 320396 bytes, and must match what
    // follows it.
    putU32(out, static_cast<std::uint32_t>(dib.size()));
    return out + dib;
}

std::string compObj() {
    std::string out;
    putU32(out, 0xFFFE0001u);
    putU32(out, 0x00000A03u);
    putU32(out, 0xFFFFFFFFu);
    out.append(reinterpret_cast<const char*>(kChartClass), sizeof kChartClass);
    // Unlike putText, the length counts an ending zero, which is written too: the 11 letters of
    // kProgId are stored with length 12.
    const auto text = [&](const std::string& t) {
        putU32(out, static_cast<std::uint32_t>(t.size() + 1));
        out += t;
        out.push_back(0);
    };
    text(kUserType);
    putU32(out, 0);
    text(kProgId);
    return out;
}

// ---- The storage ----------------------------------------------------------------------------

bool writeStream(void* storage, const char* name, const std::string& bytes) {
    return g_host->storage->write(storage, name,
                                  reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  static_cast<std::int32_t>(bytes.size())) != 0;
}

bool readChart(void* storage, Chart* chart) {
    // A first call without a buffer only asks for the length, which is checked before memory is
    // taken. An empty stream passes here but fails in deserialise, for want of the magic number.
    const std::int32_t size = g_host->storage->read(storage, kChartStream, nullptr, 0);
    if (size < 0 || size > kStreamMax) return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (g_host->storage->read(storage, kChartStream, reinterpret_cast<std::uint8_t*>(bytes.data()),
                              size) != size)
        return false;
    return deserialise(bytes, chart);
}

// Gives the storage its class and its three streams. The test for painting comes first, so a
// storage is left untouched when no picture can be made. Writing stops at the first stream that
// fails, and DlChart then does not save.
bool writeChart(void* storage, const Chart& chart) {
    if (!canPaint()) return false;
    g_host->storage->setClass(storage, kChartClass);
    return writeStream(storage, kCompObjStream, compObj()) &&
           writeStream(storage, kChartStream, serialise(chart)) &&
           writeStream(storage, kPictureStream, presentationOf(chart));
}

// ---- The dialog -----------------------------------------------------------------------------

struct DialogState {
    Chart* chart;
};

void dialogProc(void* dialog, std::int32_t event, std::int32_t a, std::int32_t, void* context) {
    const ChartHostUi& ui = *g_host->ui;
    Chart& chart = *static_cast<DialogState*>(context)->chart;
    if (event == kChartDlgInit) {
        for (std::int32_t k = 0; k < kChartKinds; ++k)
            ui.listAdd(dialog, kChartItemKinds, ui.text(kChartTextFirstKind + k));
        ui.listSelect(dialog, kChartItemKinds, chart.kind);
        ui.setText(dialog, kChartItemTitle, chart.title.c_str());
        ui.check(dialog, chart.byColumns ? kChartItemByColumns : kChartItemByRows, 1);
        ui.check(dialog, kChartItemLegend, chart.legend ? 1 : 0);
        return;
    }
    if (event != kChartDlgCommand) return;
    if (a == kChartItemOk) {
        const std::int32_t kind = ui.listSelection(dialog, kChartItemKinds);
        // With nothing selected the list answers -1, and the chart keeps the kind it had.
        if (kind >= 0 && kind < kChartKinds) chart.kind = kind;
        char title[256];
        ui.getText(dialog, kChartItemTitle, title, sizeof title);
        chart.title = title;
        // The two radio buttons are one choice, so reading one of them is enough.
        chart.byColumns = ui.checked(dialog, kChartItemByColumns) != 0;
        chart.legend = ui.checked(dialog, kChartItemLegend) != 0;
        // The code 1 is what DlChart takes as consent; on Cancel the controls are not read and the
        // chart stays as it was.
        ui.end(dialog, 1);
    } else if (a == kChartItemCancel) {
        ui.end(dialog, 0);
    }
}

}  // namespace

// Accepts a newer program as well, but not an older one. Only the pointer is kept, so the host and
// its two tables must outlive the add-on's use. Until this succeeds, DlChart and UpdateChart
// return 0.
JW_EXPORT std::int32_t LinkChart(const ChartHost* host) {
    if (!host || host->version < kChartHostVersion || !host->storage || !host->ui) return 0;
    g_host = host;
    return 1;
}

// Opens or creates a storage, fills a chart from it and the grid, lets the user edit it, then
// writes and saves it. The storage belongs to this function, so each return after it is obtained
// closes it first.
JW_EXPORT std::int32_t DlChart(void* owner, ChartRecordAbi* record) {
    if (!g_host || !record) return 0;
    // Makes sure the path ends within its field before it is used as a string.
    record->tempPath[sizeof record->tempPath - 1] = 0;
    Chart chart;
    void* storage = nullptr;
    if (record->mode == 1) {
        storage = g_host->storage->open(record->tempPath);
        if (!storage) return 0;
        // A chart of another maker's control keeps its streams and takes
        // ours, drawn from its table when that is still there (else empty).
        readChart(storage, &chart);
    } else {
        storage = g_host->storage->create();
        if (!storage) return 0;
        if (record->grid.columns == 0) sampleData(&chart);
        // A table taller than wide is read down its columns.
        chart.byColumns = record->grid.rows > record->grid.columns;
    }
    // The table's current cells replace those read or made above, while an edited chart keeps its
    // kind, title and layout. Without a grid the chart keeps the cells it has.
    if (record->grid.columns > 0 && !fromGrid(record->grid, &chart)) {
        g_host->storage->close(storage);
        return 0;
    }
    DialogState state{&chart};
    const std::int32_t answer = g_host->ui->run(owner, &dialogProc, &state);
    if (answer != 1) {
        // Cancelled (or no dialog): the user knows already.
        record->status = 1;
        g_host->storage->close(storage);
        return 0;
    }
    // The file is saved only when every stream was written; otherwise it stays as it was.
    const bool written =
        writeChart(storage, chart) && g_host->storage->save(storage, record->tempPath);
    g_host->storage->close(storage);
    return written ? 1 : 0;
}

// The storage is the caller's and is neither saved nor closed here. A result of 0 covers an
// unchanged chart as well as a refused or failed one.
JW_EXPORT std::int32_t UpdateChart(void* storage, const ChartGridAbi* grid) {
    if (!g_host || !storage || !grid) return 0;
    Chart chart;
    // Another maker's chart is left as it is: its look is not ours to know.
    if (!readChart(storage, &chart)) return 0;
    // Starts from a copy, so kind, title, legend and direction survive and only the cells are
    // replaced.
    Chart fresh = chart;
    if (!fromGrid(*grid, &fresh)) return 0;
    // Equal cells need no new picture. The sizes are compared too, because a 2 by 3 and a 3 by 2
    // grid can hold the same list of texts.
    if (fresh.columns == chart.columns && fresh.rows == chart.rows && fresh.cells == chart.cells)
        return 0;
    return writeChart(storage, fresh) ? 1 : 0;
}

// Print jobs over Qt's PDF writer and the print server (CUPS): sheets are
// written into one PDF (a part file beside the file asked for, which takes
// its place when the job ends well, or a temporary one that the print
// server gets whole at the end), page images into numbered files.
#include "platform/draw/print_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/draw/device_context.h"
#include "platform/draw/fax_output.h"
#include "platform/draw/fax_pages.h"
#include "platform/errors.h"
#include "platform/modules.h"
#include "platform/modules/print_server_module.h"

namespace {

constexpr int kUnitsPerInch = 1800;
constexpr int kPdfDpi = 1200;
constexpr int kMaxPixels = 1 << 15;
// How often a printer job asks whether its queue still exists.
constexpr auto kQueueCheckEvery = std::chrono::seconds(1);

enum class JobKind { Printer, PdfFile, Images, Fax, Recording };

struct PrintJob {
    JobKind kind = JobKind::Recording;
    std::string name;      // the printer or the file, for messages
    std::string printer;   // the queue of a printer job
    std::string pdfPath;   // the PDF being written
    std::string filePath;  // a PDF file job: the file asked for
    std::string title;
    int copies = 1;
    bool collate = false;
    bool started = false;
    bool inPage = false;
    bool bandGiven = false;
    bool finished = false;
    bool aborted = false;
    int sheets = 0;
    std::int32_t sheetWidth = 0, sheetHeight = 0;
    int scaleAcross = 100, scaleDown = 100;
    // Images.
    ImageRequest images;
    std::string nextImage;
    // Fax pages.
    std::unique_ptr<FaxPageFile> fax;
    std::chrono::steady_clock::time_point lastQueueCheck;
    std::unique_ptr<QTemporaryFile> temp;
};

std::map<HDC, std::unique_ptr<PrintJob>>& jobs() {
    static std::map<HDC, std::unique_ptr<PrintJob>> all;
    return all;
}

PrintJob* jobOf(HDC dc) {
    auto it = jobs().find(dc);
    if (it == jobs().end() || !Dc_IsLive(dc)) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    return it->second.get();
}

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPageSize pageSizeOf(std::int32_t w, std::int32_t h) {
    return QPageSize(QSizeF(double(w) / kUnitsPerInch, double(h) / kUnitsPerInch), QPageSize::Inch,
                     QString(), QPageSize::ExactMatch);
}

bool validSheet(std::int32_t w, std::int32_t h, int dpi) {
    return w > 0 && h > 0 && std::int64_t{w} * dpi / kUnitsPerInch <= kMaxPixels &&
           std::int64_t{h} * dpi / kUnitsPerInch <= kMaxPixels;
}

HDC adopt(std::unique_ptr<DeviceContext> dc, std::unique_ptr<PrintJob> job) {
    HDC h = Dc_Adopt(std::move(dc));
    jobs()[h] = std::move(job);
    return h;
}

// A PDF writer on path whose pages are the sheet; its painter opens at once
// so a file that cannot be made fails here.
std::unique_ptr<DeviceContext> pdfContext(const std::string& path, const PrintJob& job) {
    auto writer = std::make_unique<QPdfWriter>(qs(path));
    writer->setResolution(kPdfDpi);
    writer->setTitle(qs(job.title));
    writer->setCreator(QStringLiteral("jwdw"));
    writer->setPageLayout(QPageLayout(pageSizeOf(job.sheetWidth, job.sheetHeight),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    auto dc = DeviceContext::onPagedDevice(DcTarget::Pdf, std::move(writer), kPdfDpi);
    if (dc->painter() == nullptr) return nullptr;
    return dc;
}

void applyScale(HDC dc, const PrintJob& job) {
    if (job.scaleAcross != 100 || job.scaleDown != 100)
        L20_DcSetScale(dc, job.scaleAcross, 100, job.scaleDown, 100);
}

// The print server's client, loaded with the first printer asked for.
const PrintServerModule* printServer(std::string* why = nullptr) {
    return L20_Module<PrintServerModule>(why);
}

bool queueExists(const std::string& printer) {
    const PrintServerModule* server = printServer();
    return server && server->queueExists(printer);
}

// The file of the image after `path`: the last run of digits in its name
// counted up, keeping its width; a name without digits gets "2" first.
std::string nextImageName(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    std::string stem = p.stem().string();
    auto end = stem.find_last_of("0123456789");
    if (end == std::string::npos) {
        stem += "2";
    } else {
        auto begin = stem.find_last_not_of("0123456789", end);
        begin = begin == std::string::npos ? 0 : begin + 1;
        const std::string digits = stem.substr(begin, end + 1 - begin);
        std::string next = std::to_string(std::stoull(digits) + 1);
        if (next.size() < digits.size()) next.insert(0, digits.size() - next.size(), '0');
        stem.replace(begin, digits.size(), next);
    }
    return (p.parent_path() / (stem + p.extension().string())).string();
}

bool saveImage(const QImage& image, const std::string& path, int bitsPerPixel) {
    QImage out = image;
    if (bitsPerPixel == 1)
        out = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    else if (bitsPerPixel == 8)
        out = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QString suffix = QFileInfo(qs(path)).suffix().toLower();
    const char* format = suffix == "png"                       ? "PNG"
                         : suffix == "jpg" || suffix == "jpeg" ? "JPEG"
                                                               : "BMP";
    if (std::string(format) == "JPEG") out = image;  // JPEG holds no palette
    return out.save(qs(path), format);
}

// The paper a queue job asks for: the sheet's size as a PWG media name (a
// standard size when one is near, else a custom one), short side first, as
// media names go; without it the queue prints on its own default paper.
std::string mediaOf(const PrintJob& job) {
    const auto hundredthsMm = [](std::int32_t units) {
        return static_cast<int>(std::int64_t{units} * 2540 / kUnitsPerInch);
    };
    const int w = hundredthsMm(std::min(job.sheetWidth, job.sheetHeight));
    const int h = hundredthsMm(std::max(job.sheetWidth, job.sheetHeight));
    const PrintServerModule* server = L20_Module<PrintServerModule>(nullptr);
    return server ? server->mediaName(w, h) : std::string();
}

void fail(std::uint32_t code, const std::string& detail) {
    L20_SetErrorStr(code, detail);
}

// The part file a PDF file job writes: hidden beside the file asked for,
// so that it takes the file's place in one rename.
std::string partFileFor(const std::string& path) {
    static int counter = 0;
    const std::filesystem::path target(path);
    const std::string leaf = "." + target.filename().string() + "." +
                             std::to_string(QCoreApplication::applicationPid()) + "-" +
                             std::to_string(++counter) + ".part";
    return (target.parent_path() / leaf).string();
}

// The finished part file becomes the file asked for, with the permissions
// of the file it replaces.
bool putPartInPlace(const PrintJob& job) {
    std::error_code ec;
    const auto old = std::filesystem::status(job.filePath, ec);
    if (!ec && std::filesystem::exists(old))
        std::filesystem::permissions(job.pdfPath, old.permissions(), ec);
    ec.clear();
    std::filesystem::rename(job.pdfPath, job.filePath, ec);
    if (!ec) return true;
    std::error_code ignored;
    std::filesystem::remove(job.pdfPath, ignored);
    fail(Err_FromErrno(ec.value()), job.filePath);
    return false;
}

}  // namespace

HDC L20_PrintCreate(PrinterRequest* request) {
    if (request == nullptr || !validSheet(request->sheetWidth, request->sheetHeight, kPdfDpi) ||
        request->scaleAcross <= 0 || request->scaleDown <= 0) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    auto job = std::make_unique<PrintJob>();
    job->title = request->title.empty() ? std::string("jwdw") : request->title;
    job->copies = std::max(1, request->copies);
    job->collate = request->collate;
    job->sheetWidth = request->sheetWidth;
    job->sheetHeight = request->sheetHeight;
    job->scaleAcross = request->scaleAcross;
    job->scaleDown = request->scaleDown;
    // Pages cover the whole sheet: the printable area starts at its corner.
    request->offsetDown = request->offsetAcross = 0;
    std::unique_ptr<DeviceContext> dc;
    if (request->recording) {
        job->kind = JobKind::Recording;
        job->name = request->printer.empty() ? std::string("recording") : request->printer;
        const int w = static_cast<int>(std::int64_t{request->sheetWidth} * 300 / kUnitsPerInch);
        const int h = static_cast<int>(std::int64_t{request->sheetHeight} * 300 / kUnitsPerInch);
        dc = std::make_unique<DeviceContext>(DcTarget::Recording, std::max(w, 1), std::max(h, 1),
                                             300, 300);
    } else if (!request->outputFile.empty()) {
        job->kind = JobKind::PdfFile;
        job->name = job->filePath = request->outputFile;
        // A file already there stays as it was until the job has ended
        // well: a cancelled, failed or empty job leaves it alone.
        job->pdfPath = partFileFor(request->outputFile);
        dc = pdfContext(job->pdfPath, *job);
        if (!dc) {
            std::error_code ignored;
            std::filesystem::remove(job->pdfPath, ignored);
            fail(Err_FromErrno(EACCES), request->outputFile);
            return nullptr;
        }
    } else {
        job->kind = JobKind::Printer;
        std::string why;
        if (!printServer(&why)) {
            fail(kErrMessageText, why);
            return nullptr;
        }
        job->printer = request->printer.empty() ? L20_DefaultPrinter() : request->printer;
        job->name = job->printer;
        if (job->printer.empty() || !queueExists(job->printer)) {
            fail(Err_FromErrno(ENODEV), request->printer);
            return nullptr;
        }
        job->temp = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/jwdw-print-XXXXXX.pdf");
        if (!job->temp->open()) {
            fail(Err_FromErrno(EACCES), QDir::tempPath().toStdString());
            return nullptr;
        }
        job->pdfPath = job->temp->fileName().toStdString();
        job->temp->close();
        dc = pdfContext(job->pdfPath, *job);
        if (!dc) {
            fail(Err_FromErrno(EACCES), job->pdfPath);
            return nullptr;
        }
        job->lastQueueCheck = std::chrono::steady_clock::now();
    }
    HDC h = adopt(std::move(dc), std::move(job));
    applyScale(h, *jobs()[h]);
    return h;
}

HDC L20_PrintCreateImages(const ImageRequest& request) {
    const int dpi = request.resolution;
    const std::int32_t w = request.area ? request.areaRect.w : request.pageWidth;
    const std::int32_t h = request.area ? request.areaRect.h : request.pageHeight;
    if (request.fileName.empty() || dpi <= 0 || dpi > 2400 || request.scale <= 0 ||
        request.scale > 1000) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    const std::int64_t pw = std::int64_t{w} * request.scale / 100 * dpi / kUnitsPerInch;
    const std::int64_t ph = std::int64_t{h} * request.scale / 100 * dpi / kUnitsPerInch;
    if (pw <= 0 || ph <= 0 || pw > kMaxPixels || ph > kMaxPixels) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    auto job = std::make_unique<PrintJob>();
    job->kind = JobKind::Images;
    job->name = request.fileName;
    job->images = request;
    job->nextImage = request.fileName;
    job->scaleAcross = job->scaleDown = request.scale;
    job->sheetWidth = w;
    job->sheetHeight = h;
    auto dc = std::make_unique<DeviceContext>(DcTarget::Image, static_cast<int>(pw),
                                              static_cast<int>(ph), dpi, dpi);
    HDC hdc = adopt(std::move(dc), std::move(job));
    applyScale(hdc, *jobs()[hdc]);
    // An area shows its own corner at the picture's corner.
    if (request.area) L20_DcSetOrigin(hdc, -request.areaRect.x, -request.areaRect.y);
    return hdc;
}

HDC L20_PrintCreateFax(const FaxRequest& request) {
    const std::int64_t rows = std::int64_t{request.sheetHeight} * kFaxDpiDown / kUnitsPerInch;
    if (request.sheetWidth <= 0 || rows <= 0 || rows > kMaxPixels) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    auto job = std::make_unique<PrintJob>();
    job->kind = JobKind::Fax;
    job->name = request.fileName;
    job->sheetWidth = request.sheetWidth;
    job->sheetHeight = request.sheetHeight;
    job->fax = std::make_unique<FaxPageFile>();
    if (!request.fileName.empty() && !job->fax->open(request.fileName)) {
        L20_SetErrorStr(Err_FromErrno(EACCES), request.fileName);
        return nullptr;
    }
    auto dc = std::make_unique<DeviceContext>(DcTarget::Image, kFaxWidthPx, static_cast<int>(rows),
                                              kFaxDpiAcross, kFaxDpiDown);
    return adopt(std::move(dc), std::move(job));
}

int L20_PrintSetOutputFile(HDC dc, const std::string& path) {
    PrintJob* job = jobOf(dc);
    if (!job || job->kind != JobKind::Fax || job->inPage) return 0;
    if (job->fax->isOpen() && !job->fax->close()) {
        fail(Err_FromErrno(EIO), job->name);
        return 0;
    }
    if (!job->fax->open(path)) {
        fail(Err_FromErrno(EACCES), path);
        return 0;
    }
    job->name = path;
    return 1;
}

void L20_PrintDestroy(HDC dc) {
    auto it = jobs().find(dc);
    if (it != jobs().end()) {
        // A job never finished leaves no output behind, started or not.
        if (!it->second->finished && !it->second->aborted) L20_PrintAbort(dc);
        jobs().erase(it);
    }
    L20_DcDestroy(dc);
}

int L20_PrintStartDoc(HDC dc) {
    PrintJob* job = jobOf(dc);
    if (!job) return 0;
    DcCall c(dc);
    c->log("StartDoc " + job->title + " copies " + std::to_string(job->copies) +
           (job->collate ? " collated" : ""));
    job->started = true;
    return job->aborted ? 0 : 1;
}

int L20_PrintBeginPage(HDC dc) {
    PrintJob* job = jobOf(dc);
    if (!job || !job->started || job->inPage || job->aborted) return 0;
    DcCall c(dc);
    if (job->kind == JobKind::Printer &&
        std::chrono::steady_clock::now() - job->lastQueueCheck >= kQueueCheckEvery) {
        job->lastQueueCheck = std::chrono::steady_clock::now();
        if (!queueExists(job->printer)) {
            job->aborted = true;
            fail(Err_FromErrno(ENODEV), job->printer);
            return 0;
        }
    }
    if ((job->kind == JobKind::Printer || job->kind == JobKind::PdfFile) && job->sheets > 0 &&
        !c->newPage()) {
        fail(Err_FromErrno(EIO), job->name);
        return 0;
    }
    if ((job->kind == JobKind::Images || job->kind == JobKind::Fax) && c->image())
        c->image()->fill(Qt::white);
    c->log("BeginPage");
    job->inPage = true;
    job->bandGiven = false;
    return 1;
}

int L20_PrintNextBand(HDC dc, DcRect* band) {
    PrintJob* job = jobOf(dc);
    if (!job || !job->inPage || job->bandGiven) return 0;
    job->bandGiven = true;
    if (band) {
        // The whole sheet, in the units of the page drawn on it.
        band->x = band->y = 0;
        band->w = job->sheetWidth;
        band->h = job->sheetHeight;
    }
    return 1;
}

int L20_PrintBandDone(HDC dc) {
    PrintJob* job = jobOf(dc);
    return job ? 1 : 0;
}

int L20_PrintFinishPage(HDC dc) {
    PrintJob* job = jobOf(dc);
    if (!job || !job->inPage) return 0;
    DcCall c(dc);
    job->inPage = false;
    c->log("FinishPage");
    if (job->kind == JobKind::Images) {
        c->closePainter();
        if (!c->image() || !saveImage(*c->image(), job->nextImage, job->images.bitsPerPixel)) {
            fail(Err_FromErrno(EACCES), job->nextImage);
            return 0;
        }
        job->nextImage = nextImageName(job->nextImage);
    }
    if (job->kind == JobKind::Fax) {
        c->closePainter();
        if (!c->image() || !job->fax->addPage(*c->image())) {
            fail(Err_FromErrno(EIO), job->name);
            return 0;
        }
    }
    ++job->sheets;
    return 1;
}

int L20_PrintFinishDoc(HDC dc) {
    PrintJob* job = jobOf(dc);
    if (!job) return 0;
    if (job->finished || job->aborted) return job->finished ? 1 : 0;
    DcCall c(dc);
    c->log("FinishDoc");
    job->finished = true;
    if (job->kind == JobKind::Recording || job->kind == JobKind::Images) return 1;
    if (job->kind == JobKind::Fax) {
        if (job->fax->close()) return 1;
        fail(Err_FromErrno(EIO), job->name);
        return 0;
    }
    // A PDF needs at least one page: an empty job writes a blank sheet.
    if (!c->painter()) {
        fail(Err_FromErrno(EIO), job->name);
        return 0;
    }
    c->closePainter();
    if (job->sheets == 0) {
        // Nothing was printed: no file, no job.
        std::error_code ignored;
        std::filesystem::remove(job->pdfPath, ignored);
        return 1;
    }
    if (job->kind == JobKind::PdfFile) return putPartInPlace(*job) ? 1 : 0;
    std::vector<std::pair<std::string, std::string>> options{
        {"copies", std::to_string(job->copies)}};
    if (const std::string media = mediaOf(*job); !media.empty())
        options.emplace_back("media", media);
    if (job->copies > 1)
        options.emplace_back("multiple-document-handling",
                             job->collate ? "separate-documents-collated-copies"
                                          : "separate-documents-uncollated-copies");
    std::string error;
    const PrintServerModule* server = printServer(&error);
    const int id =
        server ? server->printFile(job->printer, job->pdfPath, job->title, options, &error) : 0;
    std::error_code ignored;
    std::filesystem::remove(job->pdfPath, ignored);
    if (id == 0) {
        fail(kErrMessageText, job->printer + ": " + error);
        return 0;
    }
    return 1;
}

int L20_PrintAbort(HDC dc) {
    PrintJob* job = jobOf(dc);
    if (!job) return 0;
    DcCall c(dc);
    c->log("Abort");
    job->aborted = true;
    job->inPage = false;
    if (job->kind == JobKind::Printer || job->kind == JobKind::PdfFile) {
        c->closePainter();
        std::error_code ignored;
        std::filesystem::remove(job->pdfPath, ignored);
    }
    // The fax's page files are the fax job's to delete.
    if (job->kind == JobKind::Fax) job->fax->close();
    return 1;
}

int L20_PrintIsAborted(HDC dc) {
    auto it = jobs().find(dc);
    return it != jobs().end() && it->second->aborted ? 1 : 0;
}

std::string L20_PrintGetName(HDC dc) {
    auto it = jobs().find(dc);
    return it != jobs().end() ? it->second->name : std::string();
}

int L20_PrintSheetCount(HDC dc) {
    auto it = jobs().find(dc);
    return it != jobs().end() ? it->second->sheets : 0;
}

std::vector<std::string> L20_PrinterNames() {
    const PrintServerModule* server = printServer();
    std::vector<std::string> names = server ? server->queues() : std::vector<std::string>();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string L20_DefaultPrinter() {
    // $PRINTER and $LPDEST come before the server's default, as lp does.
    for (const char* var : {"PRINTER", "LPDEST"})
        if (const char* v = std::getenv(var); v && *v && queueExists(v)) return v;
    const PrintServerModule* server = printServer();
    return server ? server->defaultQueue() : std::string();
}

int L20_PrinterPaper(const std::string& printer, std::int32_t* width, std::int32_t* height) {
    if (printer.empty() || !queueExists(printer)) return -1;
    const QPrinterInfo info = QPrinterInfo::printerInfo(qs(printer));
    if (info.isNull()) return -1;
    const QSizeF points = info.defaultPageSize().size(QPageSize::Point);
    if (points.isEmpty()) return -1;
    // 25 units a point.
    if (width) *width = static_cast<std::int32_t>(points.width() * 25 + 0.5);
    if (height) *height = static_cast<std::int32_t>(points.height() * 25 + 0.5);
    return 0;
}

int L20_PrinterTakesCopies(const std::string& printer) {
    // The print server makes copies of every queue.
    return !printer.empty() && queueExists(printer) ? 1 : 0;
}

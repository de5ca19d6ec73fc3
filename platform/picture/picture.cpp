// The picture operations over Qt's image readers and our PCX and metafile
// readers, with the cache of decoded pictures.
#include "platform/picture/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <unordered_map>

#include "platform/draw/device_context.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/emf_player.h"
#include "platform/picture/pcx_reader.h"
#include "platform/picture/picture_look.h"
#include "platform/picture/wmf_player.h"

namespace {

// PCX files and metafiles are read whole; no real one comes near this.
constexpr std::int64_t kMaxWholeFileBytes = 64LL * 1024 * 1024;
constexpr int kQtAllocationLimitMb = 400;
// Must not be less than kPcxHeaderBytes, or sniff and measureOpen could never accept a PCX header.
constexpr std::size_t kHeadBytes = 128;
constexpr std::int32_t kUnitsPerInch = 1800;

enum class Kind { kQt, kPcx, kWmf, kEmf };

bool isMetafileKind(Kind k) {
    return k == Kind::kWmf || k == Kind::kEmf;
}

// What tells one state of a picture file from another.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    // Names one state of the file. A rewritten or replaced file normally gets another key, so what
    // was cached for the old state is no longer found.
    std::string key(const std::string& path) const {
        return path + '\n' + std::to_string(dev) + ':' + std::to_string(ino) + ':' +
               std::to_string(size) + ':' + std::to_string(mtimeNs);
    }
};

// Gives an open descriptor that the caller must close, or -1 with a pending error. `id` may be
// null; it is filled only on success.
int openChecked(const std::string& path, FileId* id) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open. The type is then tested on
    // the descriptor, so that test and reading concern the same file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        L20_SetErrorStr(Err_FromErrno(errno), path);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // FIFOs, devices and folders are no pictures.
        L20_SetErrorStr(Err_FromErrno(EINVAL), path);
        return -1;
    }
    if (id) {
        id->dev = st.st_dev;
        id->ino = st.st_ino;
        id->size = st.st_size;
        id->mtimeNs =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return fd;
}

// An open file closed at the end of its scope.
class OpenFile {
  public:
    explicit OpenFile(const std::string& path) : path_(path), fd_(openChecked(path, &id_)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const FileId& id() const { return id_; }
    const std::string& path() const { return path_; }

    // Reads with pread, which leaves the file position alone. `out` shrinks to the bytes that
    // came, so an early end or a read error shows only in its size.
    bool readAt(std::int64_t offset, std::size_t n, std::vector<std::uint8_t>* out) const {
        out->resize(n);
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r =
                ::pread(fd_, out->data() + got, n - got, offset + static_cast<off_t>(got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        out->resize(got);
        return true;
    }
    // Reads up to the size noted at opening; a file above 64 MiB is refused before memory is
    // taken.
    bool readAll(std::vector<std::uint8_t>* out) const {
        if (id_.size > kMaxWholeFileBytes) {
            L20_SetErrorStr(kErrNoMemory, path_);
            return false;
        }
        readAt(0, static_cast<std::size_t>(id_.size), out);
        return true;
    }

  private:
    std::string path_;
    // Must stand before fd_: members are initialised in this order, and openChecked fills id_
    // while fd_ is being set. The other way round, the defaults would wipe it.
    FileId id_;
    int fd_;
};

// Goes by the content; the file's name plays no part. Each length test guards the bytes read after
// it, since a short file gives a short head.
Kind sniff(const OpenFile& file) {
    std::vector<std::uint8_t> head;
    file.readAt(0, kHeadBytes, &head);
    if (head.size() >= 4 && head[0] == 0xD7 && head[1] == 0xCD && head[2] == 0xC6 &&
        head[3] == 0x9A)
        return Kind::kWmf;
    if (head.size() >= 6 && (head[0] == 1 || head[0] == 2) && head[1] == 0 && head[2] == 9 &&
        head[3] == 0 && (head[5] == 1 || head[5] == 3))
        return Kind::kWmf;
    if (Emf_Sniff(head)) return Kind::kEmf;
    if (Pcx_ReadSize(head, nullptr, nullptr)) return Kind::kPcx;
    return Kind::kQt;
}

void damaged(const std::string& path) {
    L20_SetErrorStr(kErrDamagedData, path);
}

// --- Qt's readers -------------------------------------------------------------------------------

class QtReader {
  public:
    // Borrows the descriptor of `file`, which must stay open as long as this reader and closes it
    // itself. An earlier QtReader may have moved the shared file position, so it is set back to
    // the start.
    explicit QtReader(const OpenFile& file) {
        QImageReader::setAllocationLimit(kQtAllocationLimitMb);
        ::lseek(file.fd(), 0, SEEK_SET);
        device_.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        reader_.setDevice(&device_);
        reader_.setAutoTransform(true);
    }
    QImageReader& reader() { return reader_; }
    // The size as shown: a picture turned by its orientation mark shows
    // turned.
    QSize size() {
        // Rotate90 is one bit that the turn by 270 and the mirrored quarter turns also contain, so
        // this test catches each case where the sides swap.
        QSize s = reader_.size();
        if (s.isValid() && (reader_.transformation() & QImageIOHandler::TransformationRotate90))
            s.transpose();
        return s;
    }

  private:
    // Declared before reader_, so that the reader using it is destroyed first.
    QFile device_;
    QImageReader reader_;
};

bool sizeAllowed(QSize s) {
    return s.isValid() && !s.isEmpty() &&
           static_cast<std::int64_t>(s.width()) * s.height() <= kPicMaxPixels;
}

// --- Metafiles ------------------------------------------------------------------------------

struct Metafile {
    std::vector<std::uint8_t> bytes;
    // Says which of the two frames below counts: `emf` when true, `frame` otherwise.
    bool enhanced = false;
    WmfFrame frame;
    EmfFrame emf;
};

// Metafiles that passed their check, by FileId::key; refused files are not kept and are read anew
// each time.
std::unordered_map<std::string, Metafile> g_metafiles;
// At this count the next new file empties the whole map.
constexpr std::size_t kMaxMetafilesKept = 32;

// The pointer goes into g_metafiles and holds until the map is cleared, which loading another file
// may do: use it before that. Null comes with a pending error.
const Metafile* loadMetafile(const OpenFile& file, Kind kind) {
    const std::string key = file.id().key(file.path());
    if (const auto it = g_metafiles.find(key); it != g_metafiles.end()) return &it->second;
    Metafile m;
    m.enhanced = kind == Kind::kEmf;
    if (!file.readAll(&m.bytes)) return nullptr;
    if (m.enhanced ? !Emf_Check(m.bytes, &m.emf) : !Wmf_Check(m.bytes, &m.frame)) {
        damaged(file.path());
        return nullptr;
    }
    if (g_metafiles.size() >= kMaxMetafilesKept) g_metafiles.clear();
    return &g_metafiles.emplace(key, std::move(m)).first->second;
}

// Gives units of 1800 to the inch. A placeable file 2880 wide at 1440 units per inch gives 2880 *
// 1800 / 1440 = 3600; without such a scale one unit counts as one pixel. Negative extents give the
// same size as positive ones.
void metafileSize(const Metafile& m, std::int32_t* w, std::int32_t* h) {
    if (m.enhanced) {
        // Hundredths of a millimetre.
        *w = static_cast<std::int32_t>(std::int64_t{m.emf.widthHmm} * kUnitsPerInch / 2540);
        *h = static_cast<std::int32_t>(std::int64_t{m.emf.heightHmm} * kUnitsPerInch / 2540);
        return;
    }
    const WmfFrame& f = m.frame;
    if (f.placeable) {
        *w = static_cast<std::int32_t>(std::abs(std::int64_t{f.width}) * kUnitsPerInch /
                                       f.unitsPerInch);
        *h = static_cast<std::int32_t>(std::abs(std::int64_t{f.height}) * kUnitsPerInch /
                                       f.unitsPerInch);
    } else {
        *w = std::abs(f.width) * kPicUnitsPerPixel;
        *h = std::abs(f.height) * kPicUnitsPerPixel;
    }
}

void playMetafile(QPainter& p, const Metafile& m, const QRectF& target, const WmfColorMap& colors) {
    if (m.enhanced)
        Emf_Play(p, m.bytes, m.emf, target, colors);
    else
        Wmf_Play(p, m.bytes, m.frame, target, colors);
}

// A metafile has no pixels to change, so the look is handed to the player as a change of colours.
// The lambda holds its own copy of `look`.
WmfColorMap colorMapFor(const PicLook& look) {
    if (look.brightness == 0 && look.contrast == 0 && look.effect == 0) return {};
    return [look](QColor c) { return QColor::fromRgba(Pic_ApplyLook(c.rgba(), look)); };
}

// --- Decoding and the cache ------------------------------------------------------------------

std::int64_t g_decodes = 0;

struct CacheEntry {
    std::string key;
    QImage image;
};
// Latest used first. g_index points into this list, which works because moving or removing other
// nodes leaves list iterators valid.
std::list<CacheEntry> g_lru;
std::unordered_map<std::string, std::list<CacheEntry>::iterator> g_index;
// Sum of bytesOf over g_lru; code that adds or drops an entry must change it too.
std::size_t g_cacheBytes = 0;
std::size_t g_cacheLimit = 256u * 1024 * 1024;

std::size_t bytesOf(const QImage& image) {
    return static_cast<std::size_t>(image.sizeInBytes());
}

void trimCache() {
    while (g_cacheBytes > g_cacheLimit && !g_lru.empty()) {
        g_cacheBytes -= bytesOf(g_lru.back().image);
        // Before pop_back, since the key belongs to the entry being dropped.
        g_index.erase(g_lru.back().key);
        g_lru.pop_back();
    }
}

const QImage* cached(const std::string& key) {
    const auto it = g_index.find(key);
    if (it == g_index.end()) return nullptr;
    // Moves the node itself to the front, so the iterator in g_index stays right and no image is
    // copied.
    g_lru.splice(g_lru.begin(), g_lru, it->second);
    return &it->second->image;
}

// To be called only after cached(key) found nothing: a second entry with the same key would take
// over g_index and leave the first one in the list, still counted. The pointer holds until the
// entry is dropped.
const QImage* keep(const std::string& key, QImage image) {
    g_cacheBytes += bytesOf(image);
    g_lru.push_front({key, std::move(image)});
    g_index[key] = g_lru.begin();
    // The new entry is at the front and goes last. An image over the limit by itself thus empties
    // the cache before it is dropped too.
    trimCache();
    // A picture larger than the whole cache is drawn once and not kept.
    const auto it = g_index.find(key);
    return it != g_index.end() ? &it->second->image : nullptr;
}

QImage fromPixels(const PicPixels& px) {
    QImage image(px.width, px.height, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < px.height; ++y)
        std::copy_n(px.argb.data() + static_cast<std::size_t>(y) * px.width, px.width,
                    reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    return image;
}

// Limits each side by itself and never enlarges: 800 x 600 within 400 x 900 gives 400 x 600. An
// empty or invalid `want` means full size.
QSize fitWithin(QSize natural, QSize want) {
    if (!want.isValid() || want.isEmpty()) return natural;
    return QSize(std::min(natural.width(), want.width()),
                 std::min(natural.height(), want.height()));
}

// Decodes a raster picture at no more than `want` pixels.
QImage decodeRaster(const OpenFile& file, Kind kind, QSize want) {
    QImage image;
    if (kind == Kind::kPcx) {
        std::vector<std::uint8_t> bytes;
        if (!file.readAll(&bytes)) return {};
        PicPixels px;
        if (!Pcx_Decode(bytes, kPicMaxPixels, &px)) {
            L20_ErrorDiscard();
            damaged(file.path());
            return {};
        }
        image = fromPixels(px);
        const QSize size = fitWithin(image.size(), want);
        if (size != image.size())
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        QtReader qt(file);
        const QSize natural = qt.size();
        if (natural.isValid() && !sizeAllowed(natural)) {
            L20_SetErrorStr(kErrNoMemory, file.path());
            return {};
        }
        if (natural.isValid()) {
            // For a picture shown as 600 x 800 and stored as 800 x 600, a box of 300 x 200 becomes
            // 200 x 300 for the reader, and the turn makes it 300 x 200 again.
            QSize size = fitWithin(natural, want);
            // The reader scales before it turns the picture.
            if (qt.reader().transformation() & QImageIOHandler::TransformationRotate90)
                size.transpose();
            if (size != (qt.reader().size())) qt.reader().setScaledSize(size);
        }
        if (!qt.reader().read(&image) || image.isNull()) {
            damaged(file.path());
            return {};
        }
    }
    ++g_decodes;
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Needs the ARGB32 image of decodeRaster: at four bytes a pixel its rows have no padding, so one
// span covers them all. Premultiplying comes last, after the look has changed the plain colour
// values.
QImage withLook(QImage image, const PicLook& look) {
    if (!look.plain()) {
        const auto n =
            static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
        Pic_ApplyLook(std::span(reinterpret_cast<std::uint32_t*>(image.bits()), n), look);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PicLook lookOf(const PicDrawArgs& a) {
    return PicLook{a.brightness, a.contrast, a.effect, a.normal == 0};
}

// Each value that shapes the finished image belongs in here; one left out would let two different
// images share an entry. The size is that of the box.
std::string cacheKey(const OpenFile& file, QSize size, const PicLook& look) {
    return file.id().key(file.path()) + '\n' + std::to_string(size.width()) + 'x' +
           std::to_string(size.height()) + ' ' + std::to_string(look.brightness) + ' ' +
           std::to_string(look.contrast) + ' ' + std::to_string(look.effect) + ' ' +
           std::to_string(look.swapTwoColors);
}

bool measureOpen(const OpenFile& file, Kind kind, std::int32_t* w, std::int32_t* h) {
    if (isMetafileKind(kind)) {
        const Metafile* m = loadMetafile(file, kind);
        if (!m) return false;
        metafileSize(*m, w, h);
        return true;
    }
    QSize s;
    if (kind == Kind::kPcx) {
        std::vector<std::uint8_t> head;
        file.readAt(0, kHeadBytes, &head);
        int pw = 0, ph = 0;
        Pcx_ReadSize(head, &pw, &ph);
        s = QSize(pw, ph);
    } else {
        QtReader qt(file);
        s = qt.size();
        // Formats whose header does not say the size are decoded once.
        if (!s.isValid() && qt.reader().canRead()) {
            // If this fails, the null image has size 0 x 0 and the check below refuses it.
            const QImage whole = decodeRaster(file, kind, QSize());
            s = whole.size();
        }
    }
    if (!sizeAllowed(s)) {
        if (s.isValid() && !s.isEmpty())
            L20_SetErrorStr(kErrNoMemory, file.path());
        else
            damaged(file.path());
        return false;
    }
    *w = s.width() * kPicUnitsPerPixel;
    *h = s.height() * kPicUnitsPerPixel;
    return true;
}

std::string formatOf(const OpenFile& file, Kind kind) {
    if (kind == Kind::kWmf) return "WMF";
    if (kind == Kind::kEmf) return "EMF";
    if (kind == Kind::kPcx) return "PCX";
    QtReader qt(file);
    const QByteArray f = qt.reader().format().toLower();
    if (f == "jpeg" || f == "jpg") return "JPG";
    if (f == "tiff" || f == "tif") return "TIF";
    for (const char* known : {"png", "bmp", "gif", "ico", "webp"})
        if (f == known) return f.toUpper().toStdString();
    return {};
}

}  // namespace

// The caller owns the descriptor and must close it.
int L20_PicOpenRegular(const std::string& path) {
    return openChecked(path, nullptr);
}

int L20_PicMeasure(const std::string& path, std::int32_t* width, std::int32_t* height) {
    OpenFile file(path);
    if (!file.ok()) return 0;
    std::int32_t w = 0, h = 0;
    if (!measureOpen(file, sniff(file), &w, &h)) return 0;
    if (width) *width = w;
    if (height) *height = h;
    return 1;
}

// Answers 0 both when measuring failed and when the size is unchanged; only the first leaves a
// pending error. Outputs are written only for a changed size.
int L20_PicRemeasure(const std::string& path, std::int32_t storedW, std::int32_t storedH,
                     std::int32_t shownW, std::int32_t shownH, std::int32_t* naturalW,
                     std::int32_t* naturalH, std::int32_t* newShownW, std::int32_t* newShownH) {
    std::int32_t w = 0, h = 0;
    if (!L20_PicMeasure(path, &w, &h)) return 0;
    if (w == storedW && h == storedH) return 0;
    // Keeps the scale at which the picture was shown: stored 1000, shown 500 and now 2000 gives
    // 500 * 2000 / 1000 = 1000. Without a usable stored size the new natural size is taken.
    const auto scaled = [](std::int32_t shown, std::int32_t now, std::int32_t before) {
        if (before <= 0) return now;
        return static_cast<std::int32_t>(std::int64_t{shown} * now / before);
    };
    if (naturalW) *naturalW = w;
    if (naturalH) *naturalH = h;
    if (newShownW) *newShownW = scaled(shownW, w, storedW);
    if (newShownH) *newShownH = scaled(shownH, h, storedH);
    return 1;
}

// Raster pictures go through g_lru as finished images for the box's size; metafiles keep only
// their bytes and are played anew at each drawing. Having no painter or an empty box counts as
// success.
int L20_PicDraw(HDC dc, const std::string& path, const PicDrawArgs& args) {
    DcCall c(dc);
    if (!c) return 0;
    OpenFile file(path);
    if (!file.ok()) return 0;
    const Kind kind = sniff(file);
    if (c->recording()) {
        // A recording notes the call once the file is known to be a picture.
        std::int32_t w = 0, h = 0;
        if (!measureOpen(file, kind, &w, &h)) return 0;
        c->log(
            Dc_LogLine("DrawPicture", {args.rect.x, args.rect.y, args.rect.w, args.rect.h,
                                       args.brightness, args.contrast, args.effect, args.normal}));
        return 1;
    }
    const QRect box = c->deviceRect(args.rect);
    const PicLook look = lookOf(args);
    if (isMetafileKind(kind)) {
        const Metafile* m = loadMetafile(file, kind);
        if (!m) return 0;
        QPainter* p = c->prepare(false);
        // Comes after loadMetafile, so a damaged metafile is reported even for an empty box.
        if (p == nullptr || box.isEmpty()) return 1;
        p->setRenderHint(QPainter::Antialiasing, true);
        playMetafile(*p, *m, QRectF(box), colorMapFor(look));
        p->setRenderHint(QPainter::Antialiasing, false);
        return 1;
    }
    if (box.isEmpty()) return 1;
    const std::string key = cacheKey(file, box.size(), look);
    const QImage* image = cached(key);
    // Must live until drawImage: `image` points to it when the cache did not keep the picture.
    // keep gets a copy that shares the pixels.
    QImage once;
    if (!image) {
        QImage decoded = decodeRaster(file, kind, box.size());
        if (decoded.isNull()) return 0;
        once = withLook(std::move(decoded), look);
        image = keep(key, once);
        if (!image) image = &once;
    }
    QPainter* p = c->prepare(false);
    if (p == nullptr) return 1;
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(box, *image);
    return 1;
}

int L20_PicFormatName(const std::string& path, std::string* name) {
    ErrorScope quiet;
    OpenFile file(path);
    if (!file.ok()) return 0;
    std::string f = formatOf(file, sniff(file));
    if (f.empty()) return 0;
    if (name) *name = std::move(f);
    return 1;
}

std::string L20_PicFormatExtension(const std::string& formatName) {
    std::string ext = formatName;
    // Goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext;
}

// Answers without decoding the pixels. PCX pixels get alpha 255 in their reader; GIF and ICO count
// as transparent without a closer look. Elsewhere an alpha channel is enough, even if each pixel
// is solid.
int L20_PicIsOpaque(const std::string& path) {
    ErrorScope quiet;
    OpenFile file(path);
    if (!file.ok()) return 0;
    const Kind kind = sniff(file);
    if (kind == Kind::kPcx) return 1;
    if (isMetafileKind(kind)) return 0;
    const std::string format = formatOf(file, kind);
    if (format == "GIF" || format == "ICO") return 0;
    QtReader qt(file);
    return QImage::toPixelFormat(qt.reader().imageFormat()).alphaUsage() == QPixelFormat::UsesAlpha
               ? 0
               : 1;
}

// Gives full-size pixels, decoded afresh and not taken from g_lru.
int L20_PicLoadBitmap(const std::string& path, PicBitmap* out) {
    OpenFile file(path);
    if (!file.ok()) return 0;
    const Kind kind = sniff(file);
    QImage image;
    if (isMetafileKind(kind)) {
        const Metafile* m = loadMetafile(file, kind);
        if (!m) return 0;
        std::int32_t w = 0, h = 0;
        metafileSize(*m, &w, &h);
        const QSize px(std::max(1, w / kPicUnitsPerPixel), std::max(1, h / kPicUnitsPerPixel));
        if (!sizeAllowed(px)) {
            L20_SetErrorStr(kErrNoMemory, path);
            return 0;
        }
        image = QImage(px, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, and a metafile need not paint all of them.
        image.fill(Qt::white);
        // Ends with this block, before the image is converted and read below.
        QPainter p(&image);
        playMetafile(p, *m, QRectF(QPointF(0, 0), QSizeF(px)), {});
    } else {
        image = decodeRaster(file, kind, QSize());
    }
    if (image.isNull()) return 0;
    image = image.convertToFormat(QImage::Format_ARGB32);
    out->width = image.width();
    out->height = image.height();
    out->argb.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
    for (int y = 0; y < out->height; ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)), out->width,
                    out->argb.data() + static_cast<std::size_t>(y) * out->width);
    return 1;
}

int L20_PicWriteFile(const std::string& path, const PicBitmap& bitmap, const char* format,
                     int quality) {
    // The size of argb must match exactly, as the row copies below read width * height words.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.argb.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height) {
        L20_SetErrorStr(Err_FromErrno(EINVAL), path);
        return 0;
    }
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height; ++y)
        std::copy_n(bitmap.argb.data() + static_cast<std::size_t>(y) * bitmap.width, bitmap.width,
                    reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    if (!image.save(QString::fromStdString(path), format, quality)) {
        L20_SetErrorStr(Err_FromErrno(EIO), path);
        return 0;
    }
    return 1;
}

// For WMF alone; an EMF is refused as damaged data.
int L20_PicMetafileOf(const std::string& path, PicMetafile* out) {
    OpenFile file(path);
    if (!file.ok()) return 0;
    if (sniff(file) != Kind::kWmf) {
        damaged(path);
        return 0;
    }
    const Metafile* m = loadMetafile(file, Kind::kWmf);
    if (!m) return 0;
    std::int32_t w = 0, h = 0;
    metafileSize(*m, &w, &h);
    out->mapMode = 8;
    // Back from units to hundredths of a millimetre: 1800 gives 2540.
    out->widthHmm = static_cast<std::int32_t>(std::int64_t{w} * 2540 / kUnitsPerInch);
    out->heightHmm = static_cast<std::int32_t>(std::int64_t{h} * 2540 / kUnitsPerInch);
    // The 22 bytes in front of a placeable file are not part of the records.
    const std::size_t skip = m->frame.placeable ? 22 : 0;
    out->records.assign(m->bytes.begin() + static_cast<std::ptrdiff_t>(skip), m->bytes.end());
    return 1;
}

// The list, its index and the byte sum must be emptied together. Pointers from cached, keep and
// loadMetafile end here; the limit and g_decodes stay.
void L20_PicCacheClear() {
    g_lru.clear();
    g_index.clear();
    g_cacheBytes = 0;
    g_metafiles.clear();
}

// Takes effect at once, with the images unused for longest going first; 0 keeps none. Metafiles
// are bounded by their count, not by this.
void L20_PicCacheSetLimit(std::size_t bytes) {
    g_cacheLimit = bytes;
    trimCache();
}

std::int64_t L20_PicDecodeCount() {
    return g_decodes;
}

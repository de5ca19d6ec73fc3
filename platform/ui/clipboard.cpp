// The desktop clipboard on QClipboard: an offer is a QMimeData that asks
// the program for a format's data only when someone reads it. The
// program's text formats end lines with CR LF, the desktop's with LF: text
// is given out with LF; text read in keeps its line ends, which the
// program's paste takes in any form.
#include "platform/ui/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStringList>

#include <cctype>
#include <map>

#include "platform/ui/ui_internal.h"

namespace {

// Registered formats count up from here, as in Windows, well above the predefined CF_ numbers.
constexpr UINT kFirstPrivateFormat = 0xC000;
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kPlainText = QStringLiteral("text/plain");
const QString kPng = QStringLiteral("image/png");

// Two views of the same registrations, by name and by number. Entries are added to both together
// and are not removed, so a number stays valid while the program runs.
struct Registry {
    std::map<std::string, UINT> byName;
    std::vector<std::string> names;  // index: format - kFirstPrivateFormat
};

Registry& registry() {
    static Registry r;
    return r;
}

bool isText(UINT format) {
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

// Two well-known names map to their standard types. Others become a private type, with each
// character that is no letter or digit turned into a dash: "My Format 2" gives
// application/x-my-format-2. The unsigned char keeps bytes above 127 within what isalnum accepts.
std::string mimeOfName(const std::string& name) {
    if (name == "Rich Text Format") return "text/rtf";
    if (name == "HTML Format") return "text/html";
    std::string slug;
    for (unsigned char c : name)
        slug.push_back(std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-');
    return "application/x-" + slug;
}

// QClipboard needs the application object; before it exists and after it is gone the callers get
// null and answer that there is nothing.
QClipboard* clipboard() {
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

// Text as the format holds it, from a desktop text.
std::vector<std::uint8_t> textAs(UINT format, const QString& text) {
    std::vector<std::uint8_t> out;
    if (format == CF_UNICODETEXT) {
        // Each UTF-16 unit goes out low byte first, then a zero unit ends the text: "A" becomes 41
        // 00 00 00 in hexadecimal.
        for (QChar c : text) {
            out.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
            out.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
        }
        out.insert(out.end(), {0, 0});
        return out;
    }
    const QByteArray utf8 = text.toUtf8();
    // The one-byte formats carry UTF-8 here and end with a single zero byte.
    out.assign(utf8.begin(), utf8.end());
    out.push_back(0);
    return out;
}

// A desktop text from the data of a text format (up to its zero).
QString textOf(UINT format, const std::vector<std::uint8_t>& data) {
    if (format == CF_UNICODETEXT) {
        QString text;
        // An odd last byte makes no unit and is left out. The low byte comes first: 00 then AC
        // gives U+AC00.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            const char16_t u = static_cast<char16_t>(data[i] | data[i + 1] << 8);
            if (u == 0) break;
            text.append(QChar(u));
        }
        return text;
    }
    // The size bounds the search too, so data without a closing zero is taken whole.
    std::size_t n = 0;
    while (n < data.size() && data[n] != 0) ++n;
    return QString::fromUtf8(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(n));
}

// Holds the offered format numbers and the program's renderer, but no data. Qt reads through
// retrieveData, the program's own paste through renderFormat, and a flush through render; all
// three end in call(), which runs the renderer anew each time.
class LateMimeData : public QMimeData {
  public:
    LateMimeData(std::vector<UINT> formats, ClipboardRenderer render)
        : formats_(std::move(formats)), render_(std::move(render)) {}

    QStringList formats() const override {
        QStringList list;
        // However many text formats are offered, they appear as one pair of MIME types at the end
        // of the list.
        bool text = false;
        for (UINT f : formats_) {
            if (isText(f)) {
                text = true;
                continue;
            }
            const std::string mime = Clipboard_MimeType(f);
            if (!mime.empty()) list << QString::fromStdString(mime);
        }
        if (text) list << kUtf8Text << kPlainText;
        return list;
    }

    // The data of one MIME type, rendered now; empty when it cannot be.
    QByteArray render(const QString& mime, bool flushing) const {
        if (mime == kUtf8Text || mime == kPlainText) {
            const UINT f = textFormat();
            if (f == 0) return {};
            // The desktop ends lines with LF alone.
            return textOf(f, call(f, flushing))
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .toUtf8();
        }
        for (UINT f : formats_) {
            // Text was dealt with above; among the others the first format with this MIME type
            // supplies the data.
            if (isText(f) || QString::fromStdString(Clipboard_MimeType(f)) != mime) continue;
            const std::vector<std::uint8_t> data = call(f, flushing);
            return QByteArray(reinterpret_cast<const char*>(data.data()),
                              static_cast<qsizetype>(data.size()));
        }
        return {};
    }

    std::vector<std::uint8_t> renderFormat(UINT format) const {
        // The program's own paste skips the MIME types and the change of line ends. A text format
        // gets its bytes from the preferred text format: with Unicode text offered, a request for
        // CF_TEXT renders the Unicode data and converts it.
        if (!isText(format)) return call(format, false);
        const UINT f = textFormat();
        if (f == 0) return {};
        return f == format ? call(f, false) : textAs(format, textOf(f, call(f, false)));
    }

    bool offers(UINT format) const {
        // One text format stands for all of them, since renderFormat converts between them.
        for (UINT f : formats_)
            if (f == format || (isText(f) && isText(format))) return true;
        return false;
    }

  protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override {
        const QByteArray data = render(mime, false);
        // An invalid variant tells Qt that there is no data of this type.
        if (data.isEmpty()) return {};
        if (type.id() == QMetaType::QString) return QString::fromUtf8(data);
        return data;
    }

  private:
    // Unicode text when offered, else the one-byte text.
    UINT textFormat() const {
        UINT best = 0;
        // Unicode text wins wherever it stands in the list, otherwise the first text format does:
        // CF_TEXT then CF_UNICODETEXT gives CF_UNICODETEXT, while CF_OEMTEXT then CF_TEXT gives
        // CF_OEMTEXT. Zero means that no text is offered.
        for (UINT f : formats_)
            if (f == CF_UNICODETEXT || (isText(f) && best == 0)) best = f;
        return best;
    }

    // The program's renderer runs here from Qt's frames, so that what it
    // throws must not pass through them: it waits for the window layer's
    // next return from Qt.
    std::vector<std::uint8_t> call(UINT format, bool flushing) const {
        try {
            return render_(format, flushing);
        } catch (...) {
            Ui_DeferException(std::current_exception());
            // The reader sees a failed rendering as a format without data.
            return {};
        }
    }

    std::vector<UINT> formats_;
    ClipboardRenderer render_;
};

// The clipboard owns the offered object and may delete it when its content is replaced; the
// QPointer then turns null by itself.
QPointer<LateMimeData>& offer() {
    static QPointer<LateMimeData> p;
    return p;
}

const LateMimeData* ownOffer() {
    QClipboard* cb = clipboard();
    LateMimeData* o = offer().data();
    // A living offer is not enough: it must also be what the clipboard holds now, for another
    // program may have taken the clipboard since.
    return cb && o && cb->mimeData(QClipboard::Clipboard) == o ? o : nullptr;
}

}  // namespace

UINT RegisterClipboardFormat(const char* name) {
    if (!name || !*name) return 0;
    Registry& r = registry();
    // The same name gets the same number again. The match is exact, including upper and lower
    // case.
    if (auto it = r.byName.find(name); it != r.byName.end()) return it->second;
    const UINT id = kFirstPrivateFormat + static_cast<UINT>(r.names.size());
    r.byName.emplace(name, id);
    r.names.emplace_back(name);
    return id;
}

std::string Clipboard_MimeType(UINT format) {
    if (isText(format)) return kUtf8Text.toStdString();
    if (format == CF_BITMAP) return kPng.toStdString();
    if (format == CF_METAFILEPICT) return "image/x-wmf";
    const Registry& r = registry();
    // The first test keeps the unsigned subtraction from wrapping around. Numbers that were not
    // registered give an empty type.
    if (format < kFirstPrivateFormat || format - kFirstPrivateFormat >= r.names.size()) return {};
    return mimeOfName(r.names[format - kFirstPrivateFormat]);
}

BOOL IsClipboardFormatAvailable(UINT format) {
    QClipboard* cb = clipboard();
    const QMimeData* md = cb ? cb->mimeData(QClipboard::Clipboard) : nullptr;
    if (!md) return FALSE;
    // The own offer is answered from its list of formats, so asking does not run the renderer.
    if (const LateMimeData* own = ownOffer()) return own->offers(format) ? TRUE : FALSE;
    if (isText(format)) return md->hasText() || md->hasFormat(kUtf8Text) ? TRUE : FALSE;
    if (format == CF_BITMAP) return md->hasImage() || md->hasFormat(kPng) ? TRUE : FALSE;
    const std::string mime = Clipboard_MimeType(format);
    return !mime.empty() && md->hasFormat(QString::fromStdString(mime)) ? TRUE : FALSE;
}

std::vector<std::string> Clipboard_MimeTypes() {
    QClipboard* cb = clipboard();
    const QMimeData* md = cb ? cb->mimeData(QClipboard::Clipboard) : nullptr;
    std::vector<std::string> out;
    if (!md) return out;
    for (const QString& f : md->formats()) out.push_back(f.toStdString());
    return out;
}

bool Clipboard_GetData(UINT format, std::vector<std::uint8_t>* out) {
    out->clear();
    // This also assures that a clipboard and its data exist, which the code below relies on when
    // it uses both without a test.
    if (!IsClipboardFormatAvailable(format)) return false;
    if (const LateMimeData* own = ownOffer()) {
        *out = own->renderFormat(format);
        // An offered format can still fail here, when the renderer threw or gave nothing.
        return !out->empty();
    }
    const QMimeData* md = clipboard()->mimeData(QClipboard::Clipboard);
    QByteArray data;
    if (isText(format)) {
        *out = textAs(format, md->text());
        // Even an empty text counts as success, as the result holds at least its closing zero.
        return true;
    }
    // A bitmap is handed out as PNG bytes. An image present in other forms alone is encoded here;
    // otherwise the desktop's own PNG data is taken.
    if (format == CF_BITMAP && !md->hasFormat(kPng)) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        qvariant_cast<QImage>(md->imageData()).save(&buffer, "PNG");
    } else {
        data = md->data(QString::fromStdString(Clipboard_MimeType(format)));
    }
    out->assign(data.begin(), data.end());
    return !out->empty();
}

bool Clipboard_Offer(const std::vector<UINT>& formats, ClipboardRenderer render) {
    QClipboard* cb = clipboard();
    if (!cb) return false;
    // The clipboard takes ownership of the object with setMimeData, so it must not be deleted
    // here.
    auto* data = new LateMimeData(formats, std::move(render));
    offer() = data;
    cb->setMimeData(data, QClipboard::Clipboard);
    return true;
}

bool Clipboard_HoldsOwnOffer() {
    return ownOffer() != nullptr;
}

void Clipboard_FlushOffer() {
    const LateMimeData* own = ownOffer();
    if (!own) return;
    // A plain copy replaces the late offer, so that later reads no longer need the program's
    // renderer. Formats that render to nothing are left out. Afterwards the clipboard no longer
    // holds an own offer, and `own` must not be used any more, since Qt may have deleted it.
    auto* rendered = new QMimeData;
    for (const QString& mime : own->formats()) {
        const QByteArray data = own->render(mime, true);
        if (!data.isEmpty()) rendered->setData(mime, data);
    }
    clipboard()->setMimeData(rendered, QClipboard::Clipboard);
}

void Clipboard_Empty() {
    // This drops an own offer as well, without rendering it; flush first if its data must stay.
    if (QClipboard* cb = clipboard()) cb->clear(QClipboard::Clipboard);
}

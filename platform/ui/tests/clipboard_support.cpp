/*
 * Fills and reads the clipboard through QMimeData and turns its Qt strings and byte arrays into
 * standard ones for the callers.
 */
#include "platform/ui/tests/clipboard_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void UiTest_SetForeignClipboard(const std::vector<std::pair<std::string, std::string>>& data) {
    // The clipboard takes ownership of this object in setMimeData, so it must not be deleted here.
    auto* md = new QMimeData;
    for (const auto& [mime, bytes] : data)
        md->setData(QString::fromStdString(mime),
                    QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(md);
}

std::string UiTest_ReadClipboard(const std::string& mime) {
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    if (!md) return {};
    // A type that is not offered gives an empty array, so callers cannot tell it from empty data.
    const QByteArray d = md->data(QString::fromStdString(mime));
    return std::string(d.constData(), static_cast<std::size_t>(d.size()));
}

std::vector<std::string> UiTest_ClipboardTypes() {
    std::vector<std::string> out;
    if (const QMimeData* md = QGuiApplication::clipboard()->mimeData())
        for (const QString& f : md->formats()) out.push_back(f.toStdString());
    return out;
}

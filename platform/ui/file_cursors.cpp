// Cursors read from files for the program's pointing modes: each gets an
// id above the program's own cursor numbers and is looked up by it when a
// window shows it.
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <fstream>
#include <map>

#include "platform/ui/ui_internal.h"
#include "platform/ui/window.h"

namespace {

constexpr int kFirstFileCursor = 0x40000000;

// The image and its hot spot; the cursor is made when a window shows it
// (the toolkit makes cursors only once its application runs).
struct FileCursor {
    QImage image;
    int hotX = 0, hotY = 0;
};
struct FileCursors {
    std::map<int, FileCursor> cursors;
    int next = kFirstFileCursor;
};
FileCursors& store() {
    static FileCursors s;
    return s;
}

// A Windows cursor file (type 2) keeps the hot spot of its first image in
// its directory entry, bytes 10 to 13 of the file.
bool hotSpotOf(const std::string& path, int* x, int* y) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[14] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    const int type = head[2] | head[3] << 8;
    const int count = head[4] | head[5] << 8;
    if (head[0] != 0 || head[1] != 0 || type != 2 || count == 0) return false;
    *x = head[10] | head[11] << 8;
    *y = head[12] | head[13] << 8;
    return true;
}

int idOf(HCURSOR cursor) { return static_cast<int>(reinterpret_cast<std::intptr_t>(cursor)); }

}  // namespace

HCURSOR Ui_LoadCursorFromFile(const std::string& path) {
    const QImage image(QString::fromStdString(path));
    if (image.isNull()) return nullptr;
    int hx = image.width() / 2, hy = image.height() / 2;
    int fx = 0, fy = 0;
    if (hotSpotOf(path, &fx, &fy) && fx < image.width() && fy < image.height()) {
        hx = fx;
        hy = fy;
    }
    FileCursors& s = store();
    const int id = s.next++;
    s.cursors.emplace(id, FileCursor{image, hx, hy});
    return reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(id));
}

void Ui_FreeFileCursor(HCURSOR cursor) { store().cursors.erase(idOf(cursor)); }

bool Ui_FileCursor(int cursor, QCursor* out) {
    const auto& cursors = store().cursors;
    const auto it = cursors.find(cursor);
    if (it == cursors.end()) return false;
    *out = QCursor(QPixmap::fromImage(it->second.image), it->second.hotX, it->second.hotY);
    return true;
}

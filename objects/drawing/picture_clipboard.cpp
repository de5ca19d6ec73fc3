/*
 * Offers a picture object as a bitmap or a metafile by first finding its file and then loading
 * from that path. A picture without a usable file yields an empty path, which both clipboard calls
 * answer with 0. Measuring a file for the view takes a path directly.
 */
#include "objects/drawing/picture_clipboard.h"

#include <string>

#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "platform/errors.h"

namespace {

std::string fileOf(const FloatObj* obj) {
    if (!Pic_IsPicture(obj)) return {};
    if (obj->pic.source == kPicEmbedded) return Pic_EmbeddedPath(obj);
    if (obj->pic.source == kPicLinked && !Pic_IsMissing(obj))
        return Pic_FindLinkedFile(Pic_SourceName(obj));
    return {};
}

}  // namespace

int Pic_ClipboardBitmap(const FloatObj* obj, PicBitmap* out) {
    const std::string path = fileOf(obj);
    // No error scope here, so a failed load leaves its error pending.
    return !path.empty() && L20_PicLoadBitmap(path, out) ? 1 : 0;
}

int Pic_ClipboardMetafile(const FloatObj* obj, PicMetafile* out) {
    const std::string path = fileOf(obj);
    if (path.empty()) return 0;
    ErrorScope quiet;  // a picture of another kind simply offers no metafile
    return L20_PicMetafileOf(path, out);
}

int Pic_LoadForView(const std::string& path, std::int32_t* width, std::int32_t* height) {
    ErrorScope scope;
    const int ok = L20_PicMeasure(path, width, height);
    if (!ok) scope.keep();
    return ok;
}

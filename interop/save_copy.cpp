/*
 * Writes the copy through the ordinary save-as, after refusing a tag that cannot be saved, and
 * restores info.saved on success and failure alike.
 */
#include "interop/save_copy.h"

#include "files/actions/file_actions.h"
#include "files/native/file_names.h"
#include "model/document.h"
#include "platform/errors.h"

int Interop_SaveCopy(Document& doc, const std::string& path, const std::string& tag) {
    if (!DocFile_CanSaveTag(tag)) {
        L20_SetErrorStr(kErrFeatureUnavailable, tag);
        return 0;
    }
    const int keptSaved = doc.info.saved;
    const int ok = DocFile_SaveAs(path, tag, 0);
    doc.info.saved = keptSaved;
    return ok;
}

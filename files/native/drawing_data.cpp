/*
 * Turns a drawing into its data block and back by handing the work to DrawObj_WriteControlData and
 * DrawObj_ReadControlData, which call back here for shape texts and hyperlink records. On a write,
 * PushingForm first pushes a memory output, and the inner NativeDrawingForm fills it and pops it
 * into the caller's vector. On a read, the given bytes are pushed as a memory input and popped
 * once parsed. The streams belong to the shared NativeFile, so each successful push needs exactly
 * one pop, or later transfers would hit the wrong stream.
 */
#include "files/native/drawing_data.h"

#include <cstring>

#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/control_records.h"
#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_records.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"

namespace {

// Shape texts are paragraph rings of this format, and the link record is
// this format's, both written into and read from memory while the
// document's own stream stays open underneath.
class NativeDrawingForm final : public DrawFileForm {
  public:
    explicit NativeDrawingForm(NativeFile& file) : file_(file) {}
    bool writeText(Paragraph* list, std::vector<std::uint8_t>* out) override {
        return written(DocFile_WriteRing(file_, list) != 0, out);
    }
    Paragraph* readText(std::span<const std::uint8_t> bytes) override {
        // The pop below must run whatever the ring reader returns, so the result is held in a
        // variable and not returned directly.
        file_.in.pushMemory(std::as_bytes(bytes));
        Paragraph* list = DocFile_ReadRing(file_);
        file_.in.popMemory();
        return list;
    }
    bool writeLink(const std::vector<std::byte>& record, std::vector<std::uint8_t>* out) override {
        // The transfer function serves both directions through a non-const pointer, so it works on
        // a copy of the caller's const record.
        std::vector<std::byte> copy = record;
        return written(DocFile_XferHyperlinkRecord(file_, 0, &copy) != 0, out);
    }
    bool readLink(std::span<const std::uint8_t> bytes, std::vector<std::byte>* record) override {
        file_.in.pushMemory(std::as_bytes(bytes));
        const int ok = DocFile_XferHyperlinkRecord(file_, 1, record);
        file_.in.popMemory();
        return ok != 0;
    }
    // Has to succeed right before each writeText or writeLink, because written() pops what was
    // pushed here.
    bool opened() { return file_.out.pushMemory() != 0; }

  private:
    // Runs after the write into a pushed memory output.
    bool written(bool ok, std::vector<std::uint8_t>* out) {
        std::vector<std::byte> bytes;
        // The pop stands first in the condition: after a failed write, the other order would skip
        // it and leave the memory output on top of the document's stream. The caller's vector
        // changes only on success.
        ok = file_.out.popMemory(&bytes) && ok;
        if (ok) {
            out->resize(bytes.size());
            std::memcpy(out->data(), bytes.data(), bytes.size());
        }
        return ok;
    }

    NativeFile& file_;
};

// Every write of the form goes into its own memory output.
class PushingForm final : public DrawFileForm {
  public:
    explicit PushingForm(NativeFile& file) : form_(file) {}
    bool writeText(Paragraph* list, std::vector<std::uint8_t>* out) override {
        // If the push fails, the write is skipped, and with it the pop that would have had nothing
        // of its own to remove.
        return form_.opened() && form_.writeText(list, out);
    }
    Paragraph* readText(std::span<const std::uint8_t> bytes) override {
        return form_.readText(bytes);
    }
    bool writeLink(const std::vector<std::byte>& record, std::vector<std::uint8_t>* out) override {
        return form_.opened() && form_.writeLink(record, out);
    }
    bool readLink(std::span<const std::uint8_t> bytes, std::vector<std::byte>* record) override {
        return form_.readLink(bytes, record);
    }

  private:
    NativeDrawingForm form_;
};

}  // namespace

int Native_WriteDrawing(NativeFile& file, const FloatObj& obj, std::vector<std::uint8_t>* block) {
    PushingForm form(file);
    // On failure, an error already pending is kept as the more exact cause; the general text is
    // set only when there is none.
    if (DrawObj_WriteControlData(obj, form, block)) return 1;
    // The save fails rather than dropping a shape or its text.
    if (!L20_GetError())
        L20_SetErrorText(DocFile_FormatText(RES_TEXT(7181),
                                            "A drawing of the document, or the text of one of its "
                                            "shapes, could not be written; the document was not "
                                            "saved.",
                                            {}));
    return 0;
}

int Native_ReadDrawing(NativeFile& file, FloatObj* obj, std::span<const std::uint8_t> block) {
    PushingForm form(file);
    return DrawObj_ReadControlData(obj, block, form) ? 1 : DocFile_Damaged(file);
}

// Copy, cut, delete and paste of a block through the scrap document, and
// the undelete ring. The scrap document is made at start-up; its body ring
// holds the copied text after an empty anchor paragraph. Deleted text is
// kept in three undelete slots per document, from which it can be shown
// and inserted again.
#pragma once

#include <cstdint>
#include <string>

#include "model/document.h"
#include "model/paragraph.h"

extern Document* g_scrapDoc;
// The block kind the scrap's content came from: 1 text block, 2 column block.
extern std::int32_t g_scrapKind;
// Bit 0: the copied range held more than paragraph ends and floating drawings.
extern std::uint32_t g_scrapHasText;

inline constexpr std::uint32_t kErrFieldProtected = 0x20000137;

// Start-up: the scrap document with the default style file's styles (the
// built-in defaults while no style file can be read); 0 with the pending
// error when the document cannot be made (start-up cannot go on then).
int Scrap_Init(const std::string& styleFile);
// Shutdown: destroys the scrap document.
void Scrap_Shutdown();

void Scrap_SetKind(std::int32_t kind);
std::int32_t Scrap_GetKind();

enum ScrapOp : int {
    kScrapCopy = 1,
    kScrapCut = 2,
    kScrapDelete = 4,
    kScrapKeepBlock = 0x4000,  // keep the block after a copy
    kScrapEmptyFirst = 0x8000,
};

// Copy, cut or delete of the block. 0 with the pending error when nothing
// changed, and also when part of it could not be done (a paragraph not
// copied, a join refused): text that could not go to the scrap stays in
// the document, and a join refused leaves a paragraph break.
[[nodiscard]] int Scrap_TransferBlock(int op, int keepBlock);
int Scrap_CutCopyBlock(int flags, int publish);
// Copies the text block into the scrap and, for copy and cut, exports the
// scrap as text in `code` (2: 16-bit units) into buffer; answers its length.
std::int32_t Scrap_CopyCmd(int flags, std::string* buffer, int code);
// 0 with the pending error when nothing was pasted, and also when the text
// is in but could not be joined to the text before it.
[[nodiscard]] int Scrap_PasteAtCaret(int columnMode, TextPos* start, TextPos* end);
int Scrap_PasteCmd(int special, TextPos* start, TextPos* end, int useClipboard);
int Scrap_PasteExternal(HStringView text, TextPos* start, TextPos* end);
int Scrap_PasteText(HStringView units, int append, int publish);
// 0 when not every piece came in joined: what came in stays, in paragraphs
// of its own, and the pending error says why.
[[nodiscard]] int Scrap_InsertList(Paragraph* ring, Paragraph* head, Paragraph* para,
                                   std::int32_t index, int markBlock);
// The scrap's body and kind, saved while another ring stands in for it.
struct ScrapSave {
    Paragraph* body = nullptr;
    std::int32_t kind = 0;
};
void Scrap_SwapList(Paragraph* ring, ScrapSave* save);

// A paste buffer of one's own while an operation moves text through the
// scrap: the user's scrap, and whether it held text, come back however
// the operation ends.
class ScrapAside {
  public:
    ScrapAside();
    ~ScrapAside();
    ScrapAside(const ScrapAside&) = delete;
    ScrapAside& operator=(const ScrapAside&) = delete;
    bool ok() const;

  private:
    Paragraph* ring_ = nullptr;
    ScrapSave save_;
    std::uint32_t hasText_ = 0;
};
// The scrap's text as 16-bit units, paragraphs separated by 13 10.
HString Scrap_Text();
// Whether nothing was copied into the scrap (an object copied alone has
// no text, yet is something to paste).
bool Scrap_IsEmpty();

// --- The undelete ring ---------------------------------------------------------------

// Deletes the block, or the selected objects, into a new undelete slot,
// so that Undo can bring them back; an undelete candidate being shown is
// only a copy and just goes.
int Scrap_DeleteBlockSaved();

// fieldMarks: bits of Field_RangeMarks; unpaired marks are dropped from
// the saved copy.
int Doc_UndeleteSave(Paragraph* para, std::int32_t index, std::int32_t n, std::uint32_t fieldMarks);
void Doc_UndeleteRotate();
[[nodiscard]] int Doc_UndeleteRestore(std::int32_t i);
void Doc_UndeleteShow(std::int32_t i);

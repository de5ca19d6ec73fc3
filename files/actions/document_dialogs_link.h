// The records of the document's summary (action 89) and of the document
// that continues it (action 560), and the dialogs that edit them, which
// the dialogs install at start-up; until then every dialog answers as if
// cancelled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/document.h"
#include "platform/hstring.h"
#include "platform/wiring.h"

// Action 89: the nine summary texts (the title first), whether they are
// only shown, and the file the caption names.
struct SummaryRecord {
    HChar texts[kSummaryTexts][kSummaryUnits] = {};
    std::int32_t readOnly = 0;
    char fileName[260] = {};
    std::byte rest[56] = {};
};
static_assert(sizeof(SummaryRecord) == 1328);
// A summary text holds at most this many characters and its ending zero.
inline constexpr int kSummaryChars = kSummaryUnits - 1;

// Action 560: laid out as the print settings record it shares; the name
// of the document that continues this one, and whether this document's
// page and footnote numbers go on from the document before it.
struct DocLinkRecord {
    std::byte head[500] = {};
    char name[80] = {};
    std::int32_t continuePages = 0;
    std::int32_t continueNotes = 0;
    std::byte tail[16] = {};
};
static_assert(sizeof(DocLinkRecord) == 604);
// The longest name the document's link field keeps whole.
inline constexpr std::size_t kLinkNameMax = 38;

class DocumentDialogs {
  public:
    virtual ~DocumentDialogs() = default;
    // Each answers 1 on OK (the record edited) and 0 otherwise.
    virtual int askSummary(SummaryRecord* /*rec*/) { return 0; }
    virtual int askDocLink(DocLinkRecord* /*rec*/) { return 0; }
};
extern Wire<DocumentDialogs> g_documentDialogs;

// The document summary (89) and the linked document (560).
void FileCmd_InstallDocumentInfoHandlers();

// The name the link field keeps of a chosen name: the name itself when it
// fits, else its file name alone; empty when neither fits.
std::string DocLink_KeptName(const std::string& name);

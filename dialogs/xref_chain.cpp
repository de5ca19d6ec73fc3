#include "dialogs/xref_chain.h"

#include <algorithm>

#include "dialogs/dialog_conventions.h"
#include "dialogs/xref_dialogs.h"
#include "files/actions/file_actions.h"
#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "files/open_dispatch.h"
#include "layout/text/column_geometry.h"
#include "layout/text/pagination.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

namespace {

constexpr int kSaveQuestion = RES_TEXT(6304);
constexpr int kCaption = RES_TEXT(5873);
constexpr int kYesButton = RES_TEXT(5945);
constexpr int kNoButton = RES_TEXT(5946);
constexpr int kFirstButton = 101;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The numbers a document hands on to the one linked after it.
struct Carried {
    std::int32_t page = 1;
    std::int32_t footnote = 1;
};

// The file keeps first numbers in 16 bits.
constexpr std::int32_t kNumberMax = 0xFFFF;

// The page after the current document's last one, and the footnote
// number after its last footnote; it is laid out to its end.
Carried carriedFromCurrent() {
    Carried c;
    const std::int32_t pages = Layout_PageCount();
    if (const PageRec* last = pages > 0 ? Page_GetRecord(pages - 1) : nullptr)
        c.page = last->pageNumber + 1;
    c.footnote = g_docInfo->pageSetup[kPsFootnoteStart] + g_pageState->footnoteCount;
    c.page = std::clamp(c.page, 1, kNumberMax);
    c.footnote = std::clamp(c.footnote, 1, kNumberMax);
    return c;
}

class LinkedDocuments final : public XrefChain {
  public:
    explicit LinkedDocuments(std::vector<std::string> paths)
        : paths_(std::move(paths)), allowed_(paths_.size(), false) {
        DlgGenProgress_Control(XrefProgressOp::kCreate, nullptr);
    }
    ~LinkedDocuments() override {
        closeLinked();
        DlgGenProgress_Control(XrefProgressOp::kDestroy, nullptr);
    }

    int count() override { return static_cast<int>(paths_.size()); }

    // The current document stays as it is; a linked one is read into a
    // document of its own for the time of its turn.
    bool enter(int i) override {
        renumbered_ = false;
        const Carried carried = i > 0 ? carriedFromCurrent() : Carried{};
        closeLinked();
        if (i > 0) {
            if (!Doc_PushTemp()) return false;
            linkedOpen_ = true;
            if (!DocFile_Open(paths_[static_cast<std::size_t>(i)], "JWD", nullptr, kLoadOpen))
                return false;
            takeNumbers(carried);
        }
        Layout_Paginate(-1, Interruptible::kNo);
        return true;
    }

    bool renumbered() override { return renumbered_; }

    void leave() override { closeLinked(); }

    void relayout(std::uint32_t) override {
        Doc_Relayout();
        Layout_Paginate(-1, Interruptible::kNo);
    }

    // Another document is written only when the user allows it, once for
    // the whole generation; a refusal stops the generation rather than
    // lose the document's new texts on the next pass.
    bool saveChanged(int i) override {
        const auto at = static_cast<std::size_t>(i);
        if (g_docInfo->saved != 0) return true;
        if (!allowed_[at]) {
            std::string question = resText(kSaveQuestion);
            if (const auto p = question.find("%s"); p != std::string::npos)
                question.replace(p, 2, File_ShortenPath(paths_[at]));
            const int buttons[] = {kYesButton, kNoButton};
            const MessageBoxRequest request = Dlg_BoxRequest(buttons);
            if (L20_MessageBox(nullptr, question.c_str(), resText(kCaption).c_str(),
                               MB_ICONQUESTION, &request) != kFirstButton)
                return false;
            allowed_[at] = true;
        }
        return DocFile_SaveAs(paths_[at], "JWD", 0) == 1;
    }

    bool progress(int pass, int doc, int docs) override {
        XrefProgressRecord rec;
        rec.pass = DlgGenProgress_PassText(pass);
        rec.doc = doc + 1;
        rec.docs = docs;
        const std::string& path = paths_[static_cast<std::size_t>(doc)];
        rec.path = path.empty() ? std::string() : File_ShortenPath(path);
        DlgGenProgress_Control(XrefProgressOp::kShow, &rec);
        return DlgGenProgress_PumpMessages();
    }

  private:
    // A linked document that goes on from the one before it starts its
    // page and footnote numbers where that one ended, as printing the
    // chain numbers them; one that does not keeps its own first numbers.
    void takeNumbers(const Carried& carried) {
        PageSetup& ps = g_docInfo->pageSetup;
        const std::int32_t page = Info_ContinuesPageNumbers(ps) ? carried.page : ps[kPsPageStart];
        const std::int32_t footnote =
            Info_ContinuesFootnoteNumbers(ps) ? carried.footnote : ps[kPsFootnoteStart];
        if (page == ps[kPsPageStart] && footnote == ps[kPsFootnoteStart]) return;
        ps[kPsPageStart] = page;
        ps[kPsFootnoteStart] = footnote;
        // Numbers the notes again and lays the pages out anew; the
        // document counts as changed.
        Doc_Relayout();
        renumbered_ = true;
    }

    void closeLinked() {
        if (!linkedOpen_) return;
        Doc_PopTemp();
        linkedOpen_ = false;
    }

    std::vector<std::string> paths_;
    std::vector<bool> allowed_;
    bool linkedOpen_ = false;
    bool renumbered_ = false;
};

}  // namespace

std::unique_ptr<XrefChain> DlgXref_MakeChain(std::vector<std::string> paths) {
    if (paths.empty()) paths.emplace_back();
    return std::make_unique<LinkedDocuments>(std::move(paths));
}

/*
 * Checks the life of a document: its creation with default styles, the switch of the current one,
 * re-initialisation, and destruction from various states. A document carries its parts inside
 * itself, and Doc_SetCurrent points globals such as g_docInfo and g_caret at them, so these must
 * change together and become null when nothing is current. Several tests destroy or replace the
 * current document and then make doc_ current again. Live counts and pool references, taken before
 * and after, show whether a failed creation gave back what it took.
 */
#include "model/document.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "model/subtext.h"
#include "model/tests/model_fixture.h"
#include "platform/memory.h"

namespace {

using test::ModelTest;

class DocumentTest : public ModelTest {};

TEST_F(DocumentTest, PartsLieInOneAllocationInTheirOrder) {
    const DocParts& p = doc_->parts;
    const void* parts[] = {p.info,   p.pageState, p.caret, p.view,   p.screen,
                           p.edit,   p.styles,    p.block, p.idle,   p.pageGeom,
                           p.curObj, p.print,     p.extra, p.subDoc, p.savedCtx};
    const auto* begin = reinterpret_cast<const std::byte*>(doc_);
    const auto* end = begin + sizeof(Document);
    const std::byte* previous = begin;
    // Each address must be higher than the one before and lie below the end of the object. The
    // walk starts from the document's own address, so even the first part has to lie past its
    // beginning.
    for (const void* part : parts) {
        const auto* at = static_cast<const std::byte*>(part);
        EXPECT_GT(at, previous);
        EXPECT_LT(at, end);
        previous = at;
    }
    // The current-document pointers are the document's own parts.
    EXPECT_EQ(g_docInfo, p.info);
    EXPECT_EQ(g_caret, p.caret);
    EXPECT_EQ(g_styles, p.styles);
    EXPECT_EQ(g_savedCtx, p.savedCtx);
}

TEST_F(DocumentTest, NewDocumentIsOneEmptyParagraphWithTheDefaultStyles) {
    // An empty paragraph still has length 1, because its end unit is counted. As the only one, it
    // is its own successor in the ring.
    EXPECT_EQ(body()->length, 1);
    EXPECT_EQ(Para_Text(body())[0], kCtrlParaEnd);
    EXPECT_EQ(body()->next, body());
    EXPECT_EQ(g_edit->textHead, body());
    EXPECT_EQ(g_view->shownText, body());
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(g_docInfo->saved, 1);
    ASSERT_EQ(g_styles->count, g_defStyleCount);
    for (int i = 0; i < g_defStyleCount; ++i) {
        EXPECT_STREQ(g_styles->entries[i].name, g_defStyles[i].name);
        EXPECT_EQ(g_styles->entries[i].paraShape, g_defStyles[i].paraShape);
    }
    // The summary holds today's date and nothing else.
    EXPECT_NE(g_docInfo->summary[kSumDate][0], 0);
    EXPECT_EQ(g_docInfo->summary[kSumTitle][0], 0);
    EXPECT_EQ(g_docInfo->summary[kSumSubject][0], 0);
    EXPECT_EQ(g_docExtra->undeleteCount, 0);
    for (const UndeleteSlot& slot : g_docExtra->undelete) {
        ASSERT_NE(slot.ring, nullptr);
        // An empty undelete slot is a ring whose single element points to itself, not a null
        // pointer.
        EXPECT_EQ(slot.ring->next, slot.ring);
    }
    EXPECT_EQ(g_docInfo->pageSetup, g_defPageSetup);
    EXPECT_GT(g_pageGeom->columnWidth, 0);
    EXPECT_EQ(g_caret->para, body());
    EXPECT_EQ(g_caret->charShape, g_styles->entries[0].charShape);
}

TEST_F(DocumentTest, MakingADocumentCurrentSetsEveryPartPointer) {
    Document* other = extraDoc();
    // Doc_SetCurrent returns the document that was current before: doc_ when nothing changes, and
    // null after a spell with none.
    EXPECT_EQ(Doc_SetCurrent(doc_), doc_);
    EXPECT_EQ(g_docInfo, &doc_->info);
    EXPECT_EQ(Doc_SetCurrent(other), doc_);
    EXPECT_EQ(g_docInfo, &other->info);
    EXPECT_EQ(g_pageGeom, &other->pageGeom);
    // Nothing current: no part pointer is left to a document.
    EXPECT_EQ(Doc_SetCurrent(nullptr), other);
    for (const void* part :
         {static_cast<const void*>(g_docInfo), static_cast<const void*>(g_pageState),
          static_cast<const void*>(g_caret), static_cast<const void*>(g_view),
          static_cast<const void*>(g_screen), static_cast<const void*>(g_edit),
          static_cast<const void*>(g_styles), static_cast<const void*>(g_block),
          static_cast<const void*>(g_idle), static_cast<const void*>(g_pageGeom),
          static_cast<const void*>(g_curObj), static_cast<const void*>(g_print),
          static_cast<const void*>(g_docExtra), static_cast<const void*>(g_subDoc),
          static_cast<const void*>(g_savedCtx)})
        EXPECT_EQ(part, nullptr);
    EXPECT_EQ(Doc_RequireCurrent(), 0);
    // Doc_RequireCurrent records an error when it refuses, so the list is emptied before the test
    // goes on.
    test::drainErrorCodes();
    EXPECT_EQ(Doc_SetCurrent(doc_), nullptr);
    EXPECT_EQ(g_docInfo, &doc_->info);
}

// A scope makes a document current and gives back the one before it, but
// never one destroyed meanwhile, and never over a document made current
// inside it on purpose.
TEST_F(DocumentTest, AScopeGivesBackThePreviousDocumentIfItStillCan) {
    Document* other = extraDoc();
    {
        CurrentDocScope scope(other);
        EXPECT_EQ(g_curDoc, other);
        EXPECT_EQ(g_caret, &other->caret);
    }
    EXPECT_EQ(g_curDoc, doc_);
    EXPECT_EQ(g_caret, &doc_->caret);

    // The previous document destroyed inside: nothing is current after.
    Document* previous = Doc_Create(nullptr, nullptr);
    ASSERT_NE(previous, nullptr);
    Doc_SetCurrent(previous);
    {
        CurrentDocScope scope(other);
        // Destroying a document that is not current leaves the current one in place. When the
        // scope ends, its previous document no longer exists, so it sets null instead of a
        // dangling pointer.
        Doc_Destroy(previous);
        EXPECT_EQ(g_curDoc, other);
    }
    EXPECT_EQ(g_curDoc, nullptr);
    EXPECT_EQ(g_caret, nullptr);

    // The scope's own document destroyed inside: the previous one is back.
    Doc_SetCurrent(doc_);
    Document* temporary = Doc_Create(nullptr, nullptr);
    ASSERT_NE(temporary, nullptr);
    {
        CurrentDocScope scope(temporary);
        Doc_Destroy(temporary);
        // Destroying the scope's document left nothing current. The scope does not take that for a
        // deliberate switch and brings doc_ back.
        EXPECT_EQ(g_curDoc, nullptr);
    }
    EXPECT_EQ(g_curDoc, doc_);

    // Another document made current inside stays current.
    {
        // Traced through: outer makes other current, inner makes doc_ current, and the call inside
        // switches to other, which stays when inner ends. For outer its own document is then still
        // current, so it gives back doc_.
        CurrentDocScope outer(other);
        {
            CurrentDocScope inner(doc_);
            Doc_SetCurrent(other);
        }
        EXPECT_EQ(g_curDoc, other);
    }
    EXPECT_EQ(g_curDoc, doc_);
}

TEST_F(DocumentTest, DestroyingTheCurrentDocumentLeavesNothingCurrent) {
    Document* other = extraDoc();
    Doc_SetCurrent(other);
    // The fixture's list must not keep a document that the test destroys itself.
    extraDocs_.clear();
    EXPECT_EQ(Doc_Destroy(other), 1);
    EXPECT_EQ(g_curDoc, nullptr);
    EXPECT_EQ(g_docInfo, nullptr);
    EXPECT_EQ(g_caret, nullptr);
    EXPECT_EQ(g_styles, nullptr);
    EXPECT_EQ(g_savedCtx, nullptr);
    // Everything that needs a current document refuses cleanly.
    EXPECT_EQ(Ctrl_InsertAtCaret(kCtrlTab), 0);
    EXPECT_EQ(Text_InsertString(u"a", 0), 0);
    EXPECT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 0);
    // The refused calls above recorded errors; draining them proves that and also leaves none
    // behind for the fixture.
    EXPECT_FALSE(test::drainErrorCodes().empty());
    EXPECT_EQ(Style_Get(0), nullptr);
    EXPECT_EQ(Doc_Destroy(nullptr), 0);
    Doc_SetCurrent(doc_);
}

TEST_F(DocumentTest, DestroyingAnotherDocumentKeepsTheCurrentOne) {
    Document* other = extraDoc();
    extraDocs_.clear();
    EXPECT_EQ(Doc_Destroy(other), 1);
    EXPECT_EQ(g_curDoc, doc_);
    EXPECT_EQ(g_docInfo, &doc_->info);
}

TEST_F(DocumentTest, DestroyingTheScrapDocumentForgetsIt) {
    Document* scrap = g_scrapDoc;
    Doc_Destroy(scrap);
    // The global pointer to the scrap document is cleared with it, so later code finds null and
    // not freed memory.
    EXPECT_EQ(g_scrapDoc, nullptr);
    EXPECT_EQ(g_curDoc, doc_);
}

TEST_F(DocumentTest, FailedCreationLeavesNothingBehind) {
    const int docs = Doc_LiveCount();
    const std::int32_t blocks = CtrlData_LiveCount();
    const std::int32_t refs = Pool_RefCount(PoolKind::kParaShape, 0);
    int failures = 0;
    // Allocation n is made to fail, with n rising until a creation succeeds; that document is
    // destroyed and the loop ends.
    for (long n = 0; n < 60; ++n) {
        Document* made = nullptr;
        {
            MemFailureScope fail(n);
            made = Doc_Create(nullptr, nullptr);
        }
        // Holds on success as well as on failure: creating a document does not make it current.
        ASSERT_EQ(g_curDoc, doc_) << "after failing allocation " << n;
        if (!made) {
            ++failures;
            EXPECT_EQ(Doc_LiveCount(), docs);
            EXPECT_EQ(Pool_RefCount(PoolKind::kParaShape, 0), refs)
                << "after failing allocation " << n;
            // Clears the recorded error so that the next attempt starts without it.
            L20_SetError(0);
            L20_ErrorDiscard();
            continue;
        }
        Doc_Destroy(made);
        break;
    }
    // Guards the test itself: if creation succeeded at once, the checks in the failure branch
    // would hardly have run.
    EXPECT_GT(failures, 3);
    EXPECT_EQ(Doc_LiveCount(), docs);
    EXPECT_EQ(CtrlData_LiveCount(), blocks);
    EXPECT_EQ(Pool_RefCount(PoolKind::kParaShape, 0), refs);
}

TEST_F(DocumentTest, ReinitialisingEmptiesTheDocumentAndKeepsItsViewSettings) {
    setBody({"abc", "def"});
    insertControl(body(), 1, kCtrlFootnote);
    g_view->displayFlags = kDisplayControlMarks;
    Edit_SetModified();
    // The document is its own template here, so its view settings must survive the emptying of the
    // text, while saved goes back to 1 after the modification above.
    ASSERT_EQ(Doc_Init(doc_, doc_), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{""});
    EXPECT_EQ(g_view->displayFlags, kDisplayControlMarks);
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_EQ(g_curDoc, doc_);
}

TEST_F(DocumentTest, NewDocumentTakesTheTemplatesViewSettings) {
    g_view->displayFlags = kDisplayControlMarks;
    g_screen->margins[2] = 77;
    Document* made = Doc_Create(nullptr, doc_);
    ASSERT_NE(made, nullptr);
    // Hands the new document to the fixture's list, since the test does not destroy it.
    extraDocs_.push_back(made);
    EXPECT_EQ(made->view.displayFlags, kDisplayControlMarks);
    EXPECT_EQ(made->screen.margins[2], 77);
    EXPECT_EQ(g_curDoc, doc_);
}

TEST_F(DocumentTest, ScrapDocumentExistsWithTheDefaultStyles) {
    ASSERT_NE(g_scrapDoc, nullptr);
    EXPECT_NE(g_scrapDoc, doc_);
    // The scrap document has all its style slots in use, whereas an ordinary new document has
    // g_defStyleCount entries.
    EXPECT_EQ(g_scrapDoc->styles.count, kStyleSlots);
    EXPECT_GE(g_defStyleCount, 1);
    EXPECT_STREQ(g_scrapDoc->styles.entries[0].name, g_defStyles[0].name);
    EXPECT_NE(g_defStyles[0].name[0], 0);
    // A missing style file is not an error.
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST_F(DocumentTest, DestroyingADocumentInsideAnInnerTextFreesItsContexts) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlFootnote);
    Document* other = extraDoc();
    Doc_SetCurrent(other);
    setBody({"x"});
    insertControl(body(), 0, kCtrlFootnote);
    const CtrlHandle note = Ctrl_HandleAt(Para_Text(body()));
    ASSERT_EQ(Doc_SubEditSwitch(2, note, nullptr, 1), 1);
    // After the switch the caret lies in the footnote, so the hidden comment goes into the note's
    // text and the next switch nests a second level.
    insertControl(g_caret->para, 0, kCtrlHiddenComment);
    const CtrlHandle comment = Ctrl_HandleAt(Para_Text(g_caret->para));
    ASSERT_EQ(Doc_SubEditSwitch(7, comment, nullptr, 1), 1);
    EXPECT_EQ(Doc_SubEditDepth(), 2);
    extraDocs_.clear();
    // Destroyed while two levels deep, without switching back out first, so the destruction itself
    // has to deal with the saved contexts.
    Doc_Destroy(other);
    EXPECT_EQ(g_curDoc, nullptr);
    Doc_SetCurrent(doc_);
}

}  // namespace

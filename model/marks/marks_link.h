// What the model's control machinery tells the marks that live in the
// text (bookmarks, cross references, fields) as it copies, pastes, deletes
// and rescans them, and what it asks them. Each kind keeps lists and texts
// of its own that these calls keep up to date. Bookmarks with cross
// references, and fields, are two parts with a wire each; a part installs
// its implementation once it is built. Until then its controls are copied,
// moved and freed as plain data, fields keep the text they were stored
// with, and a new document's author is empty.
#pragma once

#include <cstdint>

#include "model/paragraph.h"
#include "platform/hstring.h"
#include "platform/wiring.h"

struct BookmarkData;
struct FieldObj;
struct Paragraph;
struct TableCell;
struct XrefData;

class ModelMarks {
  public:
    virtual ~ModelMarks() = default;

    // Bookmarks. A freed one leaves the current document's list; a copied
    // one joins it; the bookmarks of a pasted or copied run of paragraphs
    // join the list of the current document (or of the scrap, forScrap 1).
    virtual void bookmarkFreed(const BookmarkData*) {}
    virtual void bookmarkCopied(BookmarkData*) {}
    virtual void bookmarksArrived(Paragraph* /*first*/, Paragraph* /*last*/, int /*forScrap*/) {}
    // Before [start, end) leaves the text: halves of block bookmarks whose
    // other halves stay are taken out and kept; the units taken out of
    // end's paragraph.
    virtual int extractBookmarkHalves(TextPos /*start*/, TextPos /*end*/) { return 0; }
    // After a deletion at (para, index): block-bookmark ends the deletion
    // left without their partner are inserted there again.
    virtual void reinsertBookmarkHalves(Paragraph* /*para*/, std::int32_t /*index*/) {}
    // A lone bookmark deleted at the caret leaves the list instead of the
    // undelete ring; 1 when it was one.
    virtual int deleteLoneBookmark(Paragraph* /*para*/, std::int32_t /*index*/,
                                   std::int32_t /*n*/) {
        return 0;
    }

    // A freed cross-reference target leaves the document's targets.
    virtual void referenceTargetFreed(const XrefData*) {}
};

extern Wire<ModelMarks> g_modelMarks;

class ModelFields {
  public:
    virtual ~ModelFields() = default;

    // Fields. The rescan's refresh of the field at (para, index) for its
    // event flags (1 when the paragraph changed); a copied field block is
    // completed (its texts came with the copy). Names of click-here fields
    // and table cells live in a dictionary of each document: a copy takes
    // its name into the dictionary of the scrap (toScrap 1) or of the
    // current document (0); a freed one gives its name back (scrap 1: the
    // scrap's dictionary).
    virtual int refreshField(Paragraph* /*para*/, std::int32_t /*index*/, std::uint32_t /*flags*/) {
        return 0;
    }
    virtual void fieldCopied(FieldObj*, int /*toScrap*/) {}
    virtual void fieldFreed(FieldObj*, int /*scrap*/) {}
    virtual void cellCopied(TableCell&, int /*toScrap*/) {}
    virtual void cellFreed(TableCell&, int /*scrap*/) {}
    // The company, division, position and user name of the user
    // information joined by blanks: a new document's author.
    virtual HString userInfoLine() { return {}; }
};

extern Wire<ModelFields> g_modelFields;

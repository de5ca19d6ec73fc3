// A document to save and load: the model's fixture with a private home,
// font tables of known faces, and helpers that compare two documents.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/native/byte_io.h"
#include "files/native/dialogs_link.h"
#include "files/native/loader.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "files/native/print_link.h"
#include "files/native/tools_link.h"
#include "files/native/trailer.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/page_geometry.h"
#include "model/tests/model_fixture.h"
#include "platform/folders.h"
#include "platform/font_table.h"
#include "platform/stream/byte_stream.h"
#include "platform/tests/test_support.h"

namespace test {

// Answers the password question as a test says, and counts the questions.
class PasswordAnswers final : public FileQuestions {
  public:
    // The answer stays in force for later questions too, until cancel() is called, so one call
    // serves a document that is opened several times.
    void give(HStringView password) {
        password_.assign(password);
        given_ = true;
    }
    void cancel() { given_ = false; }

    // The count goes up before the answer is chosen, so a refused question is counted as well. A
    // refusal clears the caller's password and returns false, even if an earlier give() left text
    // in password_. The unnamed first argument plays no part in the answer.
    bool askPassword(const std::string&, PasswordText& password) override {
        ++asked;
        if (given_)
            password = password_;
        else
            password.clear();
        return given_;
    }

    int asked = 0;

  private:
    PasswordText password_;
    bool given_ = false;
};

// The first page's picture, as the page renderer would give it.
class FixedFirstPage final : public PagePictures {
  public:
    // The bytes are moved in here, while firstPage() hands out a copy, so the picture can be asked
    // for more than once and stays the same.
    explicit FixedFirstPage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::vector<std::uint8_t> firstPage() override { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// A test can save the current document, call freshDocument() and load the file into the new one.
// The using lines make the three model helpers public, because RichDocument is not derived from
// this class and calls them from outside.
class NativeTest : public ModelTest {
  public:
    using ModelTest::fill;
    using ModelTest::insertControl;
    using ModelTest::setBody;

  protected:
    // The base class sets up the model first, since the font tables, hooks and options here are
    // global state laid on top of it. What is installed here or by a test must be undone in
    // TearDown, or the next test would start with it.
    void SetUp() override {
        ModelTest::SetUp();
        // Short names: the 2.00 form keeps only four bytes of a group's
        // second name.
        for (int g = 0; g < kFontGroups; ++g) {
            // Group 2, for example, gets the faces F2A, F2B and F2C. Three faces per group match
            // the remainder by 3 in shapeWith, whose face indexes therefore run from 0 to 2 for a
            // face that is not negative.
            const std::string group = "F" + std::to_string(g);
            L20_SetFontTable(g, {group + "A", group + "B", group + "C"});
        }
        // The loader and the writers call layout itself: the model's
        // calls go to it as well, so that both see the same lines.
        Layout_InstallModelHooks();
        Files_InstallModelHooks();
        // The global gets the address of a member of this fixture, so it must be cleared before
        // the fixture is destroyed; TearDown does that.
        g_fileQuestions.install(&passwords_);
        Stream_SetKeyCost(StreamKeyCost::Minimum);
        // The save options outlive a test. Without this reset, a test that turns compression off
        // would change how the following tests save.
        DocFile_SaveOptions() = SaveOptions{};
        // The closing slash is needed because file() joins the folder and the name by plain
        // concatenation.
        dir_ = home_.path("docs") + "/";
        std::filesystem::create_directories(dir_);
    }

    // The hooks are cleared before the base class takes the model down. Page pictures, saved
    // documents and the write hook are cleared although SetUp does not install them, so a test may
    // install its own without cleaning up.
    void TearDown() override {
        g_fileQuestions.install(nullptr);
        g_pagePictures.install(nullptr);
        g_savedDocuments.install(nullptr);
        DocFile_SetWriteHook({});
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {});
        ModelTest::TearDown();
    }

    std::string file(const std::string& name) const { return dir_ + name; }

    // The body's lines broken as an opened document's are.
    static void breakLines() {
        // The page geometry comes first, because the next line reads the column width from it. A
        // failed ASSERT leaves this function but not the test that called it, which is also why
        // the function returns void.
        ASSERT_TRUE(Doc_UpdatePageGeom());
        LayoutText_ReflowParaList(g_docInfo->body, g_pageGeom->columnWidth, NoWrap::kNo);
    }

    // A fresh current document in place of the fixture's, as the open
    // action gives the loader.
    void freshDocument() {
        // The document that was current before is not freed here, so a test can go on reading its
        // objects and compare them with those that were loaded. The new one is noted in extraDocs_
        // before it becomes current.
        Document* d = Doc_Create(nullptr, nullptr);
        ASSERT_NE(d, nullptr);
        extraDocs_.push_back(d);
        Doc_SetCurrent(d);
    }

    TestHome home_;
    std::string dir_;
    PasswordAnswers passwords_;
};

// Character shape i of a test: faces and values that differ per group.
inline CharShape shapeWith(int face, int size, int attrs) {
    CharShape cs;
    cs.size = size;
    for (int g = 0; g < kFontGroups; ++g) {
        // With face 1, group 2 gets face (1 + 2) % 3 = 0, ratio 92 and spacing -1. Neighbouring
        // groups differ in all three values, so a save that mixes up groups shows in the
        // description.
        cs.face[g] = (face + g) % 3;
        cs.ratio[g] = 90 + g;
        cs.spacing[g] = g - 3;
    }
    cs.color = 3;
    cs.shadeColor = 5;
    cs.shade = 20;
    cs.attrs = attrs;
    return cs;
}

// --- A canonical description of a document ----------------------------------------------------
//
// Everything a save must keep, with shapes by value rather than by pool
// index, so that two documents compare as texts.

void describeRing(std::string& out, Paragraph* head, int depth);

inline void describeShape(std::string& out, const CharShape& cs) {
    out += "cs(";
    // The comma after each value keeps neighbours apart: 1 and 23 would otherwise read the same as
    // 12 and 3.
    for (int i = 0; i < kCharShapeValues; ++i) out += std::to_string(CharShape_Value(cs, i)) + ",";
    out += ")";
}

// The tab set is held as a pool index, which may differ between two equal documents, so its stops
// are written out instead. A column count of 0 and one of 1 both come out as 1.
inline void describeParaShape(std::string& out, const ParaShape& ps) {
    out += "ps(";
    for (int i = 0; i < kParaShapeValues; ++i) {
        // Pools keep one to eight columns; the default shape's 0 means one.
        if (i == 9)
            out += std::to_string(std::max(1, ps.columns)) + ",";
        else if (i != 8)
            out += std::to_string(ParaShape_Value(ps, i)) + ",";
    }
    out += std::to_string(ps.reserved16) + " tabs";
    // A stop at position 0 counts as an unused slot, so its kind and leader do not make two
    // documents differ. For giveParaShape's variant 1 the last stop written ends in 0/3601.
    for (const TabStop& t : TabSet_Get(ps.tabSet)->stops)
        if (t.pos)
            out += " " + std::to_string(t.kind) + "/" + std::to_string(t.leader) + "/" +
                   std::to_string(t.pos);
    out += ")";
}

// The first part is common to all objects; the code then selects the rest: 14 adds a line's
// values, 10 a box with its cells, 11 a picture. The fields x, y and fileHead are not written, so
// two documents may differ there and still compare as equal.
inline void describeObject(std::string& out, const FloatObj& o, int depth) {
    out += " obj{" + std::to_string(o.anchor) + "," + std::to_string(o.flow) + "," +
           std::to_string(o.xOffset) + "," + std::to_string(o.yOffset) + "," +
           std::to_string(o.flags) + "," + std::to_string(o.code) + " geom";
    const ObjGeom& g = o.geom;
    // The braces form an initializer list whose element type is deduced, so a field added here
    // must have the same type as the others.
    for (const std::int32_t v :
         {g.outerLeft, g.outerRight, g.outerTop, g.outerBottom, g.innerLeft, g.innerRight,
          g.innerTop, g.innerBottom, g.cellLeft, g.cellRight, g.cellTop, g.cellBottom, g.innerWidth,
          g.innerHeight, g.captionWidth, g.captionHeight, g.textHeight, g.outerWidth,
          g.outerHeight})
        out += " " + std::to_string(v);
    out += " cap" + std::to_string(o.captionPos);
    if (o.code == 14)
        out += " line" + std::to_string(o.number) + "," + std::to_string(o.x2) + "," +
               std::to_string(o.y2) + "," + std::to_string(o.lineWidth) + "," +
               std::to_string(o.keepSpacing) + "," + std::to_string(o.line.colour);
    if (o.code == 10) {
        out += " box" + std::to_string(o.box.kind) + "," + std::to_string(o.box.lock) + "," +
               std::to_string(o.box.tableId) + " cells";
        // Cells are written in their stored order, so the same cells in another order count as a
        // difference. The four borders follow one another without separators, which reads clearly
        // as long as each is a single digit.
        for (const TableCell& c : o.box.cells) {
            out += " [" + std::to_string(c.col) + "," + std::to_string(c.row) + "," +
                   std::to_string(c.shadeColour) + "," + std::to_string(c.x) + "," +
                   std::to_string(c.y) + "," + std::to_string(c.width) + "," +
                   std::to_string(c.height) + "," + std::to_string(c.neededHeight) + "," +
                   std::to_string(c.keptHeight) + "," + std::to_string(c.vAlign) + "," +
                   std::to_string(c.borders[0]) + std::to_string(c.borders[1]) +
                   std::to_string(c.borders[2]) + std::to_string(c.borders[3]) + "," +
                   std::to_string(c.shadePercent) + "," + std::to_string(c.cellFlags) + "," +
                   std::to_string(c.skip) + " ";
            describeRing(out, c.text, depth + 1);
            out += "]";
        }
    }
    if (o.code == 11) {
        // Of the link just the length is compared, while the picture's data is compared byte by
        // byte below: the bytes 1, 2, 3 give "1.2.3.".
        out += " pic" + std::to_string(o.pic.source) + " data" + std::to_string(o.pic.data.size()) +
               " link" + std::to_string(o.pic.link.size());
        for (std::size_t i = 0; i < o.pic.data.size(); ++i)
            out += std::to_string(static_cast<int>(o.pic.data[i])) + ".";
    }
    // Code 14 is left out because a line has no text to describe here. For the others a missing
    // text is no error: describeRing writes "(none)".
    if (o.code != 14) {
        out += " text:";
        describeRing(out, o.text, depth + 1);
    }
    out += "}";
}

// The data is a variant, so at most one of the tests below matches. A kind that none of them names
// adds nothing, and a control without data gives "nodata" instead of a failure.
inline void describeControl(std::string& out, const HChar* unit, int depth) {
    CtrlData* data = Ctrl_Data(unit);
    if (!data) {
        out += " nodata";
        return;
    }
    if (const auto* o = std::get_if<FloatObj>(data)) describeObject(out, *o, depth);
    if (const auto* f = std::get_if<FieldObj>(data)) {
        // The name, text and data are compared by length alone. The field built by addExtended
        // comes out as " field3,1,9,1,4,5,2", the last three being the lengths of "name", "shown"
        // and two bytes.
        out += " field" + std::to_string(f->kind) + "," + std::to_string(f->subKind) + "," +
               std::to_string(f->flags) + "," + std::to_string(f->position) + "," +
               std::to_string(f->name.size()) + "," + std::to_string(f->text.size()) + "," +
               std::to_string(f->data.size());
    }
    // Just the first unit of a bookmark's name is written: the one from addExtended gives "
    // mark1,66", 66 being the letter B.
    if (const auto* m = std::get_if<BookmarkData>(data))
        out += " mark" + std::to_string(m->kind) + "," + std::to_string(m->name[0]);
    if (const auto* x = std::get_if<XrefData>(data))
        out += " xref" + std::to_string(x->role) + "," + x->name + "," + std::to_string(x->what) +
               "," + std::to_string(x->text.size());
    if (const auto* b = std::get_if<OpaqueBlock>(data))
        out += " opaque" + std::to_string(b->data.size());
    if (const auto* c = std::get_if<CommentBlock>(data)) {
        out += " comment" + std::to_string(c->values[0]) + ":";
        describeRing(out, c->text, depth + 1);
    }
    if (const auto* h = std::get_if<HeadFootBlock>(data)) {
        out += " headfoot" + std::to_string(h->kind) + "," + std::to_string(h->scope) + ":";
        describeRing(out, h->text, depth + 1);
    }
    if (const auto* n = std::get_if<NoteBlock>(data)) {
        out += " note" + std::to_string(n->number) + "," + std::to_string(n->kind) + "," +
               std::to_string(n->width) + ":";
        describeRing(out, n->text, depth + 1);
    }
}

inline void describePara(std::string& out, const Paragraph* p, int depth) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "para style" +
           std::to_string(p->style) + " breaks" + std::to_string(p->breakFlags) + " ";
    describeParaShape(out, *Para_GetParaShape(p));
    out += "\n";
    const HChar* text = Para_Text(p);
    // No shape has been written yet. The shape is then written where a run begins and not for each
    // unit; its index merely tells when the run changes, and the values are what enter the text.
    std::int32_t lastShape = -1;
    for (std::int32_t i = 0; i < p->length;) {
        const std::int32_t shape = Para_CharShapeAt(p, i);
        if (shape != lastShape) {
            out += " ";
            describeShape(out, *CharShape_Get(shape));
            lastShape = shape;
        }
        const HChar u = text[i];
        if (!Ctrl_IsControl(u)) {
            out += " " + std::to_string(u);
            ++i;
            continue;
        }
        // The lower bound of 1 makes sure the loop moves on even if a unit length of 0 is
        // reported.
        const std::int32_t len = std::max(1, Ctrl_UnitLength(u));
        out += " {" + std::to_string(u);
        // A control without data has all its further units written. For one with data, units 1 and
        // 2 are left out and describeControl writes the data itself, so a control of four units
        // shows just the unit at i + 3 here.
        for (std::int32_t k = 1; k < len; ++k)
            if (Ctrl_DataSize(u) == 0 || k > 2) out += "," + std::to_string(text[i + k]);
        if (Ctrl_DataSize(u) != 0) describeControl(out, text + i, depth);
        out += "}";
        i += len;
    }
    out += "\n";
}

// Paragraphs form a closed ring, so the walk ends on coming back to the head, and a ring of one is
// described once. Cells, captions, notes and comments lead back here one level deeper, which is
// why the function is declared ahead of its callers.
inline void describeRing(std::string& out, Paragraph* head, int depth) {
    if (!head) {
        out += "(none)";
        return;
    }
    Paragraph* p = head;
    do {
        describePara(out, p, depth);
        p = p->next;
    } while (p != head);
}

// The first line where two descriptions differ, with the line before it.
inline std::string firstDifference(const std::string& a, const std::string& b) {
    // Up to the differing character both texts are equal, so one line start serves both. For
    // "ab\ncd" and "ab\ncx" the difference is at 4 and the line starts at 3, giving "cd" and "cx".
    // Long lines are cut 200 characters after the difference.
    std::size_t start = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            const std::size_t end = std::min(i + 200, std::min(a.size(), b.size()));
            return "at " + std::to_string(i) + ":\n  " + a.substr(start, end - start) + "\n  " +
                   b.substr(start, end - start);
        }
        if (a[i] == '\n') start = i + 1;
    }
    // Without a differing character the texts are either equal, which gives an empty string, or
    // one is the beginning of the other, and then the two lengths are reported.
    return a.size() == b.size()
               ? std::string()
               : "lengths " + std::to_string(a.size()) + " " + std::to_string(b.size());
}

// The current document: styles, page set-up, summary, body.
inline std::string describeDocument() {
    // Everything is read from the globals of the current document, so the text of a saved document
    // must be taken before another one is made current.
    std::string out = "styles";
    for (int i = 0; i < g_styles->count; ++i) {
        const StyleEntry& e = g_styles->entries[i];
        out += std::string(" ") + e.name + ":";
        describeShape(out, *CharShape_Get(e.charShape));
        describeParaShape(out, *ParaShape_Get(e.paraShape));
    }
    out += "\nsetup";
    for (const std::int32_t v : g_docInfo->pageSetup.v) out += " " + std::to_string(v);
    out += "\nsummary";
    for (const auto& text : g_docInfo->summary)
        for (const HChar u : text) out += " " + std::to_string(u);
    out += "\n";
    describeRing(out, g_docInfo->body, 0);
    return out;
}

// --- A document with something of every kind ------------------------------------------------

inline std::int32_t internShape(int face, int size, int attrs, Form form) {
    CharShape cs = shapeWith(face, size, attrs);
    // For the 2.00 form the groups from kGroupSpecial on get no values of their own: they take
    // face 0 and the ratio and spacing of kGroupEtc, in place of the pattern from shapeWith.
    if (form == Form::k200)
        for (int g = kGroupSpecial; g < kFontGroups; ++g) {
            cs.face[g] = 0;
            cs.ratio[g] = cs.ratio[kGroupEtc];
            cs.spacing[g] = cs.spacing[kGroupEtc];
        }
    return Pool_Intern(cs);
}

inline void giveParaShape(Paragraph* p, int variant) {
    ParaShape ps = *Para_GetParaShape(p);
    ps.leftMargin = 100 * variant;
    ps.rightMargin = -20 * variant;
    ps.indent = -300;
    // Odd variants set the high bit on 500, which as a signed number is -2147483148; even ones use
    // the plain 170. Together with the negative right margin and indent this checks that signs
    // survive a save.
    ps.lineSpacing = variant % 2 ? static_cast<std::int32_t>(0x80000000u | 500u) : 170;
    ps.spaceBefore = 40;
    ps.spaceAfter = 60;
    ps.blankBorrow = 7;
    ps.align = variant % 8;
    ps.columns = 2;
    ps.columnSeparator = 1;
    ps.columnGap = 360;
    ps.borderShade = 10;
    ps.borderLine = 2;
    ps.borderBits = 0x15;
    TabSet tabs;
    tabs.stops[0] = {kTabRight, 2, 1800};
    // The variant moves this stop, to 3601 or 3602 for instance, so each variant has a tab set of
    // its own in the pool.
    tabs.stops[1] = {kTabDecimal, 0, 3600 + variant};
    ps.tabSet = Pool_Intern(tabs);
    Para_SetParaShape(p, ps);
}

// All the work is done in the constructor, on whatever document is current, so the object need not
// be kept afterwards. The form decides what is left out: a k200 document has no picture data and
// no fields, bookmarks or references.
class RichDocument {
  public:
    explicit RichDocument(NativeTest& t, Form form) : t_(t), form_(form) {
        // The styles are added before the body, whose first two paragraphs refer to styles by
        // number.
        addStyles();
        setPage();
        // The 2.00 form has no control of code 0.
        Paragraph* head = t_.setBody(
            {"Hello world", "", "x", "{9}tab {7}date", form == Form::k200 ? "zero" : "{0}zero"});
        Paragraph* p1 = head->next;
        shapeText(head);
        giveParaShape(head, 1);
        head->style = 1;
        head->breakFlags = kBreakPage | kKeepWidowOrphan;
        giveParaShape(p1, 2);
        p1->style = 2;
        // The third paragraph takes the objects, the fourth the notes and other inner texts, and
        // the fifth the controls made for k300 alone.
        addObjects(head->next->next);
        addInnerTexts(head->next->next->next);
        if (form_ == Form::k300) addExtended(head->next->next->next->next);
        Para_Renumber(head, head);
    }

  private:
    void addStyles() {
        for (int i = 1; i <= 2; ++i) {
            StyleEntry e;
            std::snprintf(e.name, sizeof e.name, "Style %d", i);
            e.charShape = internShape(i, 200 + i, i, form_);
            // giveParaShape works on a paragraph, so a temporary one is used to get a shape into
            // the pool. Variants 4 and 5 keep the styles' shapes apart from variants 1 and 2 in
            // the body.
            Paragraph* tmp = Para_NewEmpty();
            giveParaShape(tmp, i + 3);
            e.paraShape = tmp->paraShape;
            // This reference keeps the shape alive when the temporary paragraph is freed on the
            // next line. It is given back once the style has been added.
            ParaShape_AddRef(e.paraShape);
            Para_FreeList(tmp, 0);
            Style_AddOrReplace(g_curDoc, e, StyleAddMode::kOverwrite);
            ParaShape_Release(e.paraShape);
        }
    }

    void setPage() {
        PageSetup& ps = g_docInfo->pageSetup;
        ps[kPsPaperKind] = 3;
        ps[kPsOrientation] = 1;
        // Each field gets a different value, so two that are swapped in a record show up in the
        // description.
        for (int i = kPsLength; i <= kPsGutter; ++i) ps[i] = 1000 + 10 * i;
        for (int i = 40; i < 55; ++i) ps[i] = i - 38;
        // The loop above gave entries 40 to 54 the values 2 to 16; here the last two, 15 and 16,
        // are replaced by 1.
        ps[53] = 1;
        ps[54] = 1;
        const char* title = "Title";
        for (int i = 0; title[i]; ++i)
            g_docInfo->summary[kSumTitle][i] = static_cast<HChar>(title[i]);
        g_docInfo->summary[kSumAuthor][0] = 0xB765;
    }

    void shapeText(Paragraph* p) {
        // The paragraph needs a shape for each character before single ones can be set below.
        ASSERT_EQ(Para_EnsureShapeArray(p), 1);
        const std::int32_t a = internShape(1, 300, kAttrBold, form_);
        const std::int32_t b = internShape(2, 250, kAttrItalic | kAttrUnderline, form_);
        // In "Hello world" the five letters of the first word get shape a, and the space and all
        // after it shape b. The units replaced below are the w, o and r, so the length and the
        // shapes stay as they are.
        for (std::int32_t i = 0; i < p->length; ++i) Para_SetCharShapeAt(p, i, i < 5 ? a : b);
        Para_Text(p)[6] = 0xB765;  // a Korean syllable
        Para_Text(p)[7] = 0x2F41;  // units the 2.00 form stores under another high byte
        Para_Text(p)[8] = 0x3341;
    }

    static Paragraph* ringOf(const std::string& text) {
        Paragraph* r = Para_NewEmpty();
        NativeTest::fill(r, text);
        return r;
    }

    void addObjects(Paragraph* p) {
        // The positions 0, 4 and 8 step over the units of the controls already inserted, so the
        // three objects stand in a row before the x. Each returned pointer is used to fetch its
        // object before the next insertion changes the text.
        HChar* box = t_.insertControl(p, 0, kCtrlBox);
        FloatObj* table = Ctrl_Obj(box);
        table->anchor = kAnchorPara;
        table->flow = kFlowBeside;
        table->xOffset = kAlignCentred;
        table->yOffset = 120;
        table->flags = 0x41;
        table->geom.innerWidth = 3000;
        table->geom.innerHeight = 900;
        table->geom.outerLeft = 30;
        table->captionPos = 2;
        table->box.kind = kBoxTable;
        table->box.tableId = 3;
        // The two cells stand side by side, at 0 and 1500, and together fill the table's inner
        // width of 3000; both have its full height of 900.
        for (int k = 0; k < 2; ++k) {
            TableCell c;
            c.text = ringOf(k ? "second cell" : "first");
            c.col = static_cast<std::uint8_t>(k);
            c.x = k ? 1500 : 0;
            c.width = 1500;
            c.height = 900;
            c.neededHeight = 400;
            c.keptHeight = 10;
            c.vAlign = 1;
            // Two different borders, the first and the last, make a changed order of the four
            // visible.
            c.borders[0] = 1;
            c.borders[3] = 2;
            c.shadePercent = 30;
            c.shadeColour = 4;
            c.cellFlags = 2;
            table->box.cells.push_back(c);
        }
        NativeTest::fill(table->text, "caption");

        HChar* pic = t_.insertControl(p, 4, kCtrlImage);
        FloatObj* image = Ctrl_Obj(pic);
        image->anchor = kAnchorPage;
        image->geom.innerWidth = 1200;
        image->geom.innerHeight = 800;
        image->pic.source = kPicLinked;
        if (form_ == Form::k300) image->pic.data = {std::byte{1}, std::byte{2}, std::byte{3}};
        NativeTest::fill(image->text, "figure");

        HChar* ln = t_.insertControl(p, 8, kCtrlLine);
        FloatObj* line = Ctrl_Obj(ln);
        line->captionPos = 100;
        line->number = 900;
        line->x2 = 40;
        line->y2 = 1300;
        line->lineWidth = 8;
        line->keepSpacing = kLineStyleSolid;
        line->line.colour = 5;
        // The line is normalized last, once all its values are in place. It gets no text, and
        // describeObject writes none for it.
        Ctrl_ObjNormalizeLine(line);
    }

    void addInnerTexts(Paragraph* p) {
        HChar* note = t_.insertControl(p, 0, kCtrlFootnote);
        auto* n = Ctrl_DataAs<NoteBlock>(note);
        n->number = 3;  // the rescan after loading numbers notes from the set-up's start
        n->width = 5000;
        NativeTest::fill(n->text, "note text");
        HChar* hf = t_.insertControl(p, 4, kCtrlHeadFoot);
        auto* h = Ctrl_DataAs<HeadFootBlock>(hf);
        h->kind = 2;
        h->scope = 1;
        NativeTest::fill(h->text, "header");
        HChar* cm = t_.insertControl(p, 8, kCtrlHiddenComment);
        NativeTest::fill(Ctrl_DataAs<CommentBlock>(cm)->text, "hidden");
    }

    void addExtended(Paragraph* p) {
        HChar* fu = t_.insertControl(p, 0, kCtrlField);
        auto* f = Ctrl_DataAs<FieldObj>(fu);
        f->kind = 3;
        f->subKind = 1;
        f->flags = 9;
        f->position = 1;
        f->name = u"name";
        f->text = u"shown";
        f->data = {std::byte{7}, std::byte{8}};
        HChar* mu = t_.insertControl(p, 4, kCtrlBookmark);
        auto* m = Ctrl_DataAs<BookmarkData>(mu);
        m->name[0] = 'B';
        m->kind = 1;
        HChar* xu = t_.insertControl(p, 8, kCtrlReference);
        auto* x = Ctrl_DataAs<XrefData>(xu);
        x->role = 1;
        std::snprintf(x->name, sizeof x->name, "target");
        x->what = 2;
        x->text = u"p. 3";
    }

    NativeTest& t_;
    Form form_;
};

// A 2 x 2 device-independent bitmap file (a red and a green column), as
// the page renderer gives one for a file's preview.
inline std::vector<std::uint8_t> smallBitmapFile() {
    std::vector<std::uint8_t> b = {'B', 'M'};
    auto put = [&b](std::uint32_t v, int bytes) {
        // The lowest byte goes first, as the bitmap format wants it: 54 in four bytes becomes 54,
        // 0, 0, 0.
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The pixels start after 14 bytes of file header and 40 of info header. They take 16 bytes: a
    // row of two pixels has 6 bytes and is padded to 8, a multiple of four, and there are two
    // rows.
    put(54 + 16, 4), put(0, 4), put(54, 4);                   // file header
    put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2);  // info header
    put(0, 4), put(16, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    // Pixels are stored as blue, green, red. 0x00FF0000 written lowest byte first gives 0, 0, 255,
    // which is red, and 0x0000FF00 gives green; the two zero bytes pad the row.
    for (int row = 0; row < 2; ++row) put(0x00FF0000, 3), put(0x0000FF00, 3), put(0, 2);
    return b;
}

}  // namespace test

// Marks and fields as a person makes them, through the X server under
// openbox, by keys and by the menu's actions: today's date as a date code,
// a page number, an outline-numbered list three levels deep, a footnote, a
// bookmark, a cross
// reference that shows the page of a target named there, and a click-here
// field whose guide goes when typed into and comes back when emptied;
// saved, closed and opened again, all of it is back and looks the same.
// And a hyperlink to another document, which opens that document in the
// same window and comes back to where the link was followed.
#include <gtest/gtest.h>

#include <cstdio>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/bookmark_dialogs.h"
#include "dialogs/date_dialogs.h"
#include "dialogs/field_dialogs.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/number_dialogs.h"
#include "dialogs/outline_dialogs.h"
#include "files/actions/file_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/mouse_modes.h"
#include "layout/text/line_positions.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/marks/click_here.h"
#include "model/marks/date_texts.h"
#include "model/marks/field_names.h"
#include "model/marks/fields.h"
#include "model/marks/hyperlinks.h"
#include "model/marks/outline_numbers.h"
#include "model/marks/xrefs.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "model/view_link.h"
#include "objects/tables/hypertext_box.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "shell/table_settings.h"
#include "shell/tests/frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;

// The desktop comes up once for the program, in desktop_test.cpp.

// What a paragraph shows, controls written as the reader sees them: a
// date code as its date, an outline number as its text, a reference as
// its text in brackets, a bookmark as '#', a target as '@' and its name, a
// field's ends as '<' and '>'.
std::string shown(Paragraph* p) {
    std::string out;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(text[i])) {
        const HChar u = text[i];
        if (u >= 32) {
            out += Code_HStrToUtf8(HStringView(text + i, 1));
            continue;
        }
        switch (u) {
            case kCtrlDateCode:
                out += Code_HStrToUtf8(Num_DateCodeText(text + i));
                break;
            case kCtrlOutline:
                out += Code_HStrToUtf8(Num_OutlineText(text + i));
                break;
            case kCtrlBookmark:
                out += '#';
                break;
            case kCtrlField:
                out += Field_IsBegin(text + i) ? '<' : '>';
                break;
            case kCtrlReference:
                if (const auto* x = Ctrl_DataAs<XrefData>(text + i)) {
                    if (x->role == 1)
                        out += "[" + Code_HStrToUtf8(x->text) + "]";
                    else
                        out += "@" + std::string(x->name);
                }
                break;
            case kCtrlAutoNum:
                // Its kind, and its number (for a page number, the page's
                // that drew it last).
                out += "(" + std::to_string(text[i + 1]) + ":" + std::to_string(text[i + 2]) + ")";
                break;
            case kCtrlFootnote:
                if (const auto* note = Ctrl_DataAs<NoteBlock>(text + i)) {
                    out += "{note " + std::to_string(note->number) + ":";
                    Paragraph* q = note->text;
                    do {
                        out += " " + shown(q);
                        q = q->next;
                    } while (q != note->text);
                    out += "}";
                }
                break;
            default:
                out += "{" + std::to_string(u) + "}";
        }
    }
    return out;
}

std::vector<std::string> shownBody() {
    std::vector<std::string> out;
    Paragraph* p = g_docInfo->body;
    do {
        out.push_back(shown(p));
        p = p->next;
    } while (p != g_docInfo->body);
    return out;
}

// Keys as xdotool names them, a letter at a time for words.
std::vector<std::string> letters(std::string_view word) {
    std::vector<std::string> out;
    for (char c : word) out.push_back(c == ' ' ? "space" : std::string(1, c));
    return out;
}

bool typeWord(std::string_view word) {
    return desktop::type(letters(word));
}

// The click-here field of the body: whether it shows its guide, and what
// stands between its ends.
struct FieldSeen {
    bool found = false;
    bool guide = false;
    std::string text;
    std::string name;
};

FieldSeen clickHereField() {
    FieldSeen seen;
    Paragraph* p = g_docInfo->body;
    do {
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(text[i])) {
            if (text[i] != kCtrlField || !Field_IsBegin(text + i)) continue;
            FieldObj* f = Field_Object(text + i);
            if (!f || f->kind != 4) continue;
            seen.found = true;
            seen.guide = ClickHere_ShowsGuide(*f);
            seen.name = Code_HStrToUtf8(Field_DictName(0, *f));
            for (std::int32_t j = i + Ctrl_UnitLength(text[i]); j < p->length - 1 && text[j] >= 32;
                 ++j)
                seen.text += Code_HStrToUtf8(HStringView(text + j, 1));
            return seen;
        }
        p = p->next;
    } while (p != g_docInfo->body);
    return seen;
}

class DesktopMarksTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        App_InstallCommandHandlers();
        Dlg_InstallMarkDialogs();
        Dlg_InstallDateDialogs();
        Dlg_InstallOutlineDialogs();
        Dlg_InstallNumberDialogs();
        Dlg_InstallFieldDialogs();
        imeMode_ = L20_ImeGetMode();
        L20_ImeSetMode(kImeModeEnglish);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        L20_ImeSetMode(imeMode_);
        FrameTest::TearDown();
    }

    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }

    // A menu's action, as the menu runs it.
    static int menu(int action) {
        Cmd_Execute(action, kRunWithDialog, nullptr, 0);
        desktop::runUntil([] { return false; }, 250);
        return Cmd_GetLastResult();
    }

    // The whole window drawn afresh, the caret at the start of the text.
    static std::vector<std::uint32_t> picture() {
        Block_ClearAll(0);
        desktop::type({"ctrl+Prior"});
        View_DoInvalidate(kRedrawFull, nullptr, 0);
        View_DoFlushRedraw(Interruptible::kNo);
        return shelltest::windowPicture();
    }

    int imeMode_ = 0;
};

TEST_F(DesktopMarksTest, MarksAndFieldsMadeByKeysSavedAndReopenedTheSame) {
    JW_REQUIRE_DESKTOP();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;
    // No step puts up a message, but for the one that says the references
    // are up to date.
    std::size_t seenBoxes = 0;
    auto noNewBox = [&](const char* step) {
        for (; seenBoxes < boxes.calls().size(); ++seenBoxes)
            ADD_FAILURE() << step << ": " << boxes.calls()[seenBoxes].text;
    };

    // Today's date as a date code (Ctrl+K, Ctrl+C).
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    ASSERT_TRUE(typeWord("Today "));
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+c"}));
    {
        const HChar* text = Para_Text(g_docInfo->body);
        ASSERT_EQ(text[6], kCtrlDateCode) << shown(g_docInfo->body);
        EXPECT_EQ(text[6 + kDateYear], today.tm_year + 1900);
        EXPECT_EQ(text[6 + kDateMonth], today.tm_mon + 1);
        EXPECT_EQ(text[6 + kDateDay], today.tm_mday);
        DateParts d;
        d.year = today.tm_year + 1900;
        d.month = today.tm_mon + 1;
        d.day = today.tm_mday;
        d.weekday = today.tm_wday;
        EXPECT_EQ(Num_DateCodeText(text + 6), Num_FormatDate(Num_DefaultDateFormat(), d));
        EXPECT_FALSE(Num_DateCodeText(text + 6).empty());
    }
    noNewBox("the date");

    // The page's number (Input > Insert Number, the page's chosen).
    ASSERT_TRUE(typeWord(" page "));
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 519);
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(menu(274), 1);
    L20_SetDialogHook({});
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_EQ(shown(g_docInfo->body).substr(6 + Num_DateCodeText(Para_Text(g_docInfo->body) + 6).size()),
              " page (0:1)");
    ASSERT_TRUE(desktop::type({"Return"}));
    noNewBox("the page number");

    // An outline-numbered list three levels deep: the number at each
    // paragraph's start, the second a level below the first, the third
    // below the second.
    for (int level = 0; level < 3; ++level) {
        ASSERT_EQ(menu(169), 1);  // Format > Outline > Apply
        // A new number takes the level of the one before it.
        if (level > 0) {
            ASSERT_TRUE(desktop::type({"ctrl+KP_Add"}));
        }
        ASSERT_TRUE(typeWord(level == 0 ? "one" : level == 1 ? "two" : "three"));
        ASSERT_TRUE(desktop::type({"Return"}));
    }
    {
        Paragraph* p = g_docInfo->body->next;
        for (int level = 0; level < 3; ++level, p = p->next) {
            ASSERT_EQ(Para_Text(p)[0], kCtrlOutline) << shown(p);
            EXPECT_EQ(Num_Level(Para_Text(p)), level) << shown(p);
        }
    }

    noNewBox("the outline numbers");

    // A footnote (Ctrl+N, Ctrl+N): the caret goes into its text after its
    // number; Shift+Esc comes back behind it.
    ASSERT_TRUE(typeWord("Noted"));
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+n"}));
    ASSERT_TRUE(Doc_InInnerText());
    ASSERT_TRUE(typeWord("first"));
    ASSERT_TRUE(desktop::type({"shift+Escape"}));
    ASSERT_FALSE(Doc_InInnerText());
    ASSERT_TRUE(typeWord(" "));
    EXPECT_EQ(shown(g_caret->para), "Noted{note 1: (1:1)) first} ");
    noNewBox("the footnote");

    // A bookmark (Ctrl+Q, Ctrl+B), and a cross-reference target named at the
    // same place (Insert > Cross-Reference).
    ASSERT_TRUE(typeWord("Here "));
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 509);
        EXPECT_TRUE(d.type(1001, "place"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+q", "ctrl+b"}));
    ASSERT_EQ(Mark_Count(), 1);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 565);
        EXPECT_TRUE(d.type(1004, "spot"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(menu(394), 1);
    noNewBox("the bookmark and the target");

    // A reference to it showing its page (Ctrl+K, Ctrl+R), then every
    // reference brought up to date (Insert > Update Cross-References).
    ASSERT_TRUE(typeWord(" see page "));
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 566);
        // The named target, then the bookmark, which a reference may show too.
        ASSERT_EQ(d.itemCount(1007), 2);
        EXPECT_EQ(d.itemText(1007, 0), "spot");
        EXPECT_EQ(d.itemText(1007, 1), "place");
        EXPECT_TRUE(d.select(1007, 0));
        EXPECT_TRUE(d.select(1008, kXrefPage));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+r"}));
    L20_SetDialogHook({});
    noNewBox("the reference");
    ASSERT_EQ(menu(398), 1);
    ASSERT_EQ(boxes.calls().size(), seenBoxes + 1);
    EXPECT_NE(boxes.calls().back().text.find("up to date"), std::string::npos);
    ++seenBoxes;
    ASSERT_TRUE(desktop::type({"End", "Return"}));
    EXPECT_EQ(shown(g_docInfo->body->next->next->next->next),
              "Noted{note 1: (1:1)) first} Here #@spot see page [1]");

    // A click-here field (Input > Click-Here Field): its guide shows until
    // a letter is typed, and comes back when the field is emptied and left.
    ASSERT_TRUE(typeWord("Name "));
    // The field information sheet's click-here page.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 41500);
        ASSERT_TRUE(d.selectPage(0));
        DialogDriver page = d.page(0);
        EXPECT_FALSE(page.text(101).empty());  // the guide last used, or the default one
        EXPECT_TRUE(page.type(103, "name"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(menu(432), 1);
    L20_SetDialogHook({});
    FieldSeen field = clickHereField();
    ASSERT_TRUE(field.found);
    EXPECT_TRUE(field.guide);
    EXPECT_EQ(field.name, "name");
    const std::string guide = field.text;
    EXPECT_FALSE(guide.empty());
    ASSERT_TRUE(typeWord("x"));
    field = clickHereField();
    EXPECT_FALSE(field.guide);
    EXPECT_EQ(field.text, "x");
    ASSERT_TRUE(desktop::type({"BackSpace"}));
    EXPECT_EQ(clickHereField().text, "");
    ASSERT_TRUE(desktop::type({"Up"}));
    field = clickHereField();
    EXPECT_TRUE(field.guide);
    EXPECT_EQ(field.text, guide);
    // Typed into again, it keeps what was typed.
    ASSERT_TRUE(desktop::type({"Down", "End", "Left"}));
    ASSERT_TRUE(typeWord("Kim"));
    field = clickHereField();
    EXPECT_FALSE(field.guide);
    EXPECT_EQ(field.text, "Kim");
    noNewBox("the click-here field");

    // Saved, closed and opened again: the same text and marks, looking the
    // same.
    const std::vector<std::string> before = shownBody();
    const auto shownBefore = picture();
    EXPECT_GT(shelltest::inkOf(shownBefore), 0u);
    const fs::path path = fs::path(home_.path("home")) / "marks.jwd";
    noNewBox("the picture");
    ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    noNewBox("saving");
    shelltest::closeCurrent();
    ASSERT_TRUE(shelltest::openFile(path));
    ASSERT_TRUE(desktop::waitShown(DocWnd_OfDocument(g_curDoc)));
    EXPECT_EQ(shownBody(), before);
    EXPECT_EQ(Mark_Count(), 1);
    EXPECT_TRUE(picture() == shownBefore);
    noNewBox("opening again");
}

// The hypertext box of the caret's paragraph: its index, -1 for none.
std::int32_t linkBoxIndex() {
    const HChar* text = Para_Text(g_caret->para);
    for (std::int32_t i = 0; i < g_caret->para->length - 1; i += Ctrl_UnitLength(text[i])) {
        if (text[i] != kCtrlBox) continue;
        const FloatObj* box = Ctrl_Obj(text + i);
        if (box && box->box.kind == kBoxHyperText) return i;
    }
    return -1;
}

std::int32_t caretParaNumber() {
    std::int32_t n = 0;
    for (Paragraph* p = g_docInfo->body; p != g_caret->para; p = p->next) ++n;
    return n;
}

TEST_F(DesktopMarksTest, AHyperlinkToAnotherDocumentOpensItAndComesBack) {
    JW_REQUIRE_DESKTOP();
    // Hypertext boxes are boxes of the table code.
    App_InstallTables();
    shelltest::MessageBoxRecorder boxes;
    const fs::path second = fs::path(home_.path("home")) / "second.jwd";
    const fs::path first = fs::path(home_.path("home")) / "first.jwd";

    // The document the link leads to, with a bookmark in its second
    // paragraph, saved and closed.
    ASSERT_NE(openShown(), nullptr);
    ASSERT_TRUE(typeWord("Second document"));
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeWord("Chapter "));
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 509);
        EXPECT_TRUE(d.type(1001, "chapter"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+q", "ctrl+b"}));
    L20_SetDialogHook({});
    ASSERT_EQ(Mark_Count(), 1);
    ASSERT_EQ(DocFile_SaveAs(second.string(), "JWD", 0), 1);
    shelltest::closeCurrent();

    // The first document: a line, then the link (Ctrl+K, Ctrl+H) to the
    // bookmark of the second, whose file is chosen with the dialog's file
    // button, in the button look.
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(typeWord("First line"));
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeWord("Go "));
    ASSERT_EQ(shelltest::saveAs(first), "");
    int asked = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 1000) {  // the file button's open dialog
            EXPECT_TRUE(d.type(kFdFileName, second.string()));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        ++asked;
        ASSERT_EQ(d.templateId(), 516);
        EXPECT_TRUE(d.checkState(1000) == 1);
        EXPECT_TRUE(d.visible(1032));
        EXPECT_TRUE(d.click(1013));
        EXPECT_NE(d.itemText(1012, 0).find("second.jwd"), std::string::npos);
        // The chosen document's bookmarks, read from its file, and last
        // its start.
        ASSERT_EQ(d.itemCount(1015), 2);
        EXPECT_EQ(d.itemText(1015, 0), "chapter");
        EXPECT_EQ(d.itemText(1015, 1), L20_LoadResString(L20_CurrentResModule(), 6040));
        EXPECT_TRUE(d.select(1015, 0));
        EXPECT_TRUE(d.click(1032));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+h"}));
    ASSERT_TRUE(desktop::runUntil([] { return Doc_InInnerText() != 0; }, 5000));
    L20_SetDialogHook({});
    EXPECT_EQ(asked, 1);
    // The box's text, then back out of it: the caret after the box, and
    // from the line's start onto it.
    ASSERT_TRUE(typeWord("Next"));
    ASSERT_TRUE(desktop::type({"shift+Escape"}));
    ASSERT_FALSE(Doc_InInnerText());
    const std::int32_t box = linkBoxIndex();
    ASSERT_GE(box, 0);
    EXPECT_EQ(g_caret->index, box + Ctrl_UnitLength(kCtrlBox));
    ASSERT_TRUE(desktop::type({"Home"}));
    for (int n = 0; n < 4 && g_caret->index < box; ++n) ASSERT_TRUE(desktop::type({"Right"}));
    ASSERT_FALSE(Doc_InInnerText());
    ASSERT_EQ(g_caret->index, box);
    const std::int32_t para = caretParaNumber();
    {
        LinkRec link;
        ASSERT_TRUE(Mark_LinkOf(*Ctrl_Obj(Para_Text(g_caret->para) + box), &link));
        EXPECT_EQ(link.path, second.string());
    }

    // Enter follows it: the changed first document is offered for saving
    // (and saved), the second shows in the same window, the caret at its
    // bookmark.
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(desktop::runUntil([&] { return g_docInfo && g_docInfo->path == second.string(); },
                                  10000));
    EXPECT_EQ(DocWnd_OfDocument(g_curDoc), window);
    EXPECT_EQ(shownBody(), (std::vector<std::string>{"Second document", "Chapter #"}));
    EXPECT_EQ(caretParaNumber(), 1);
    EXPECT_EQ(g_caret->index, 8 + Ctrl_UnitLength(kCtrlBookmark));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_NE(boxes.calls()[0].text.find("first.jwd"), std::string::npos);

    // Back (Ctrl+K, Ctrl+B): the first document again, caret on the link.
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+b"}));
    ASSERT_TRUE(desktop::runUntil([&] { return g_docInfo && g_docInfo->path == first.string(); },
                                  10000));
    EXPECT_EQ(DocWnd_OfDocument(g_curDoc), window);
    EXPECT_EQ(caretParaNumber(), para);
    EXPECT_EQ(g_caret->index, box);
    EXPECT_EQ(shownBody().at(0), "First line");
    EXPECT_EQ(boxes.calls().size(), 1u);
}

// The screen point over the left part of a character of the current text.
POINT screenPointAt(Paragraph* para, std::int32_t index) {
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(para, index, &x, &y, &page, 1);
    y += Para_GetLine(para, Line_OfIndex(para, index))->height / 2;
    x += Edit_PixelsToUnits(2);
    auto* dc = static_cast<HDC>(g_screen->surface);
    POINT p{L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y)};
    ClientToScreen(static_cast<HWND>(g_screen->window), &p);
    return p;
}

// A word dragged with the mouse onto a line that holds a hyperlink button:
// the line shows as drawing it afresh shows it (no word missing, the
// button not inverted), without being edited again. The button moved right
// by the dropped word once cleared its whole old place, over the text
// before it drawn just earlier.
TEST_F(DesktopMarksTest, AWordDraggedOntoALineWithALinkButtonShowsTheLineWhole) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    shelltest::MessageBoxRecorder boxes;
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(typeWord("alpha beta gamma"));
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeWord("Go "));
    HyperTextRecord rec{};
    rec.look = 1;
    std::snprintf(rec.target, sizeof rec.target, "%s", "https://example.org/");
    rec.kind = 2;
    ASSERT_NE(HyperText_InsertAtCaret(rec), nullptr);
    ASSERT_TRUE(typeWord("Link"));
    ASSERT_TRUE(desktop::type({"shift+Escape"}));
    ASSERT_FALSE(Doc_InInnerText());
    ASSERT_TRUE(desktop::type({"End"}));
    ASSERT_TRUE(typeWord(" end"));
    Paragraph* first = g_docInfo->body;
    Paragraph* second = first->next;
    ASSERT_NE(second, first);
    // "beta " marked, the window drawn whole: the button's place is known.
    Block_Begin(kBlockLinear, first, 6, 0);
    Block_Extend(first, 11, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    ASSERT_TRUE(Block_HasTextBlock());

    const POINT word = screenPointAt(first, 8), drop = screenPointAt(second, 0);
    auto mouse = [](std::vector<std::string> args) { return desktop::xdotool(args); };
    auto at = [](POINT p, int dx = 0) {
        return std::vector<std::string>{"mousemove", std::to_string(p.x + dx),
                                        std::to_string(p.y)};
    };
    ASSERT_TRUE(mouse(at(word)));
    ASSERT_TRUE(mouse({"mousedown", "1"}));
    ASSERT_TRUE(desktop::runUntil([] { return Mouse_DragState() != 0; }, 5000));
    ASSERT_TRUE(mouse(at(drop, 5)));
    ASSERT_TRUE(mouse(at(drop)));
    ASSERT_TRUE(desktop::runUntil([] { return Mouse_DragState() == 2; }, 5000));
    ASSERT_TRUE(mouse({"mouseup", "1"}));
    ASSERT_TRUE(desktop::runUntil(
        [&] { return Mouse_DragState() == 0 && shown(first) == "alpha gamma" && !g_view->redraw; },
        5000))
        << shown(first) << " / " << shown(second);
    EXPECT_EQ(shown(second).rfind("beta Go ", 0), 0u) << shown(second);
    const std::vector<std::uint32_t> after = shelltest::windowPicture();
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    const std::vector<std::uint32_t> fresh = shelltest::windowPicture();
    EXPECT_TRUE(after == fresh) << "the window differs from a fresh drawing";
}

}  // namespace

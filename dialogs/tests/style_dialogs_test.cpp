// The style dialogs on a document, driven through their control ids: the
// list and what it shows, adding, defining, deleting with a replacement,
// moving, applying on OK and nothing on Cancel; the style-file dialog and
// the gallery.
#include "dialogs/style_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/tests/document_dialog_fixture.h"
#include "files/actions/file_actions.h"
#include "dialogs/style_file_dialogs.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "platform/charcode/convert.h"
#include "platform/folders.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/menus/menu.h"

namespace {

using namespace dlgtest;

// Ids 111 to 10021 belong to the style dialog itself, template 521.
constexpr int kStyleList = 111;
constexpr int kLeftValue = 114;
constexpr int kSizeValue = 121;
constexpr int kAddButton = 10011;
constexpr int kDefineButton = 10012;
constexpr int kDeleteButton = 10013;
constexpr int kRedefineButton = 10015;
constexpr int kUpButton = 10020;
constexpr int kDownButton = 10021;
// The name box is used in the dialogs for adding (525) and defining (522) a style; the character
// button sits in the defining dialog and opens template 550.
constexpr int kNameEdit = 202;
constexpr int kCharButton = 205;

// Every test starts with three styles: the document's own at 0, Heading at 1 and Quote at 2.
// Message boxes are not shown but collected in `boxes_` and answered with `answer_`.
class StyleDialogsTest : public DocumentDialogTest {
  protected:
    void SetUp() override {
        DocumentDialogTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
        startModel();
        // An ASSERT inside a helper only leaves the helper, so the wrapper is needed to stop SetUp
        // as well when the document does not open.
        ASSERT_NO_FATAL_FAILURE(openDocument());
        // Each style differs from the defaults in one value, 400 for the size or 900 for the left
        // margin, by which the tests can tell them apart.
        addStyle("Heading", [](CharShape& c, ParaShape&) { c.size = 400; });
        addStyle("Quote", [](CharShape&, ParaShape& p) { p.leftMargin = 900; });
        test::drainErrors();
        // The hook reads `answer_` at the time of the call, so a test can change the answer
        // between two dialogs.
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return answer_;
        });
    }
    void TearDown() override {
        // The hook holds `this`, so it is taken out before the fixture goes away. The document and
        // model are closed before the base class tears down what they were started on.
        L20_SetMessageBoxHook(nullptr);
        closeDocumentAndModel();
        DocumentDialogTest::TearDown();
    }

    // Starts from the default shapes, lets `change` alter them and passes them through the
    // dialog's record form, because Style_CmdNew takes the record a dialog would fill in. New
    // styles go to the end of the list, so the order of the calls fixes their numbers.
    void addStyle(const char* name, const std::function<void(CharShape&, ParaShape&)>& change) {
        CharShape c = g_defCharShape;
        ParaShape p = g_defParaShape;
        change(c, p);
        StyleParamRec rec;
        std::strcpy(rec.name, name);
        CharShape_ToDialog(c, &rec.charDlg);
        ParaShape_ToDialog(p, &rec.paraDlg);
        ASSERT_EQ(Style_CmdNew(kPhasePerform, rec), 1) << name;
    }

    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < Style_Count(); ++i) out.push_back(Style_Name(i));
        return out;
    }

    // Runs the style dialog; nested dialogs go to `nested_` by template.
    int runStyles(const std::function<void(DialogDriver&)>& person) {
        // One hook serves every dialog that opens, also those opened from within `person` by a
        // click. The template id tells the style dialog from the nested ones. While `nested_` is
        // empty, a nested dialog is left without any input.
        L20_SetDialogHook([&](DialogDriver& d) {
            if (d.templateId() == 521)
                person(d);
            else if (nested_)
                nested_(d);
        });
        return DlgStyle_Run();
    }

    static void typeName(DialogDriver& d, const std::string& name) {
        EXPECT_TRUE(d.type(kNameEdit, name));
    }

    // Stays set from one run to the next until a test replaces it.
    std::function<void(DialogDriver&)> nested_;
    std::vector<std::string> boxes_;
    int answer_ = kMessageBoxFirst;
};

TEST_F(StyleDialogsTest, TheListShowsTheStylesKeysAndTheSelectedValues) {
    // Set before the dialog runs, because the line chosen at the start is taken from the caret's
    // paragraph.
    g_caret->para->style = 2;  // the caret stands in a Quote paragraph
    ASSERT_EQ(runStyles([](DialogDriver& d) {
                  ASSERT_EQ(d.itemCount(kStyleList), 3);
                  // A line of the list holds the name, a tab and the shortcut key, so names are
                  // compared only after DlgStyle_NameOfLine has cut the line at the tab.
                  EXPECT_EQ(DlgStyle_NameOfLine(d.itemText(kStyleList, 1)), "Heading");
                  EXPECT_NE(d.itemText(kStyleList, 1).find('\t'), std::string::npos);
                  EXPECT_EQ(d.selection(kStyleList), 2) << "the caret's style";
                  EXPECT_FALSE(d.text(kLeftValue).empty());
                  EXPECT_TRUE(d.select(kStyleList, 1));
                  // The stored size is 400 and the dialog shows 16, that is, 25 units to one
                  // shown.
                  EXPECT_EQ(d.text(kSizeValue), "16");
                  EXPECT_TRUE(d.click(IDCANCEL));
              }),
              2);
    EXPECT_EQ(DlgStyle_NameOfLine("Name\tCtrl+2"), "Name");
}

TEST_F(StyleDialogsTest, OkAppliesTheChosenStyleAndCancelNone) {
    ASSERT_EQ(runStyles([](DialogDriver& d) {
                  EXPECT_TRUE(d.select(kStyleList, 1));
                  EXPECT_TRUE(d.click(IDOK));
              }),
              1);
    EXPECT_EQ(g_caret->para->style, 1);
    EXPECT_EQ(Para_GetCharShape(g_caret->para, 0)->size, 400);

    ASSERT_EQ(runStyles([](DialogDriver& d) {
                  EXPECT_TRUE(d.select(kStyleList, 1));
                  EXPECT_TRUE(d.click(kDownButton));
                  EXPECT_EQ(d.selection(kStyleList), 2);
                  EXPECT_TRUE(d.click(IDCANCEL));
              }),
              2);
    EXPECT_EQ(names()[1], "Quote") << "a command of the dialog stays done";
    // The move changed Heading's number from 1 to 2, and the paragraph has to follow it. That is
    // why the name is compared here: the number 1 would now mean Quote.
    EXPECT_EQ(std::string(Style_Name(g_caret->para->style)), "Heading") << "no style applied";
}

TEST_F(StyleDialogsTest, AddingNamesANewStyleCutAndUnique) {
    // A Korean name of eleven syllables: its stored form keeps nine.
    const std::string longName = "가나다라마바사아자차카";
    // The two leading blanks stay visible in the box but do not use up the name's room, as nine
    // syllables still fit after them. They are dropped when the name is stored.
    nested_ = [&](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 525);
        typeName(d, "  " + longName + "  ");
        // The box stops at what the name keeps: the name kept is the one shown.
        EXPECT_EQ(d.text(kNameEdit), "  가나다라마바사아자");
        EXPECT_TRUE(d.click(IDOK));
    };
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.click(kAddButton));
        // The nested dialog has opened and closed by the time the click returns, so the list can
        // be checked at once.
        EXPECT_EQ(d.itemCount(kStyleList), 4);
        EXPECT_EQ(d.selection(kStyleList), 3) << "the new style is chosen";
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_EQ(Style_Count(), 4);
    EXPECT_EQ(std::string(Style_Name(3)), "가나다라마바사아자") << "never half a character";

    // A name that exists adds nothing and says so; blanks add nothing.
    for (const char* name : {"Heading", "   "}) {
        boxes_.clear();
        nested_ = [&](DialogDriver& d) {
            typeName(d, name);
            EXPECT_TRUE(d.click(IDOK));
        };
        runStyles([](DialogDriver& d) {
            EXPECT_TRUE(d.click(kAddButton));
            EXPECT_TRUE(d.click(IDCANCEL));
        });
        EXPECT_EQ(Style_Count(), 4) << name;
        // The name that is taken brings up one message. The three blanks are trimmed to an empty
        // name, which is turned down without a message.
        EXPECT_EQ(boxes_.size(), std::string(name) == "Heading" ? 1u : 0u) << name;
    }
}

TEST_F(StyleDialogsTest, DefiningRenamesAndChangesTheShapes) {
    // Three dialogs are open at the deepest point: the style dialog, the defining dialog (522) and
    // the character dialog (550). The last is opened by the click inside the 522 branch and comes
    // back to this same function, so the new shape is in place before that branch clicks OK.
    nested_ = [&](DialogDriver& d) {
        if (d.templateId() == 522) {
            typeName(d, "Title of a rather long style");
            // Of the 28 letters typed, 19 are kept. The Korean name in the adding test stops at
            // nine syllables, so the room is not a fixed number of characters.
            EXPECT_EQ(d.text(kNameEdit), "Title of a rather l");
            typeName(d, "Title");
            EXPECT_TRUE(d.click(kCharButton));
            EXPECT_TRUE(d.click(IDOK));
        } else if (d.templateId() == 550) {
            EXPECT_TRUE(d.setCheck(1008, 1));  // bold
            EXPECT_TRUE(d.click(IDOK));
        }
    };
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kStyleList, 1));
        EXPECT_TRUE(d.click(kDefineButton));
        EXPECT_EQ(DlgStyle_NameOfLine(d.itemText(kStyleList, d.selection(kStyleList))), "Title");
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    // Renaming keeps the style in its place; the list is neither sorted nor added to.
    EXPECT_EQ(names(), (std::vector<std::string>{names()[0], "Title", "Quote"}));
    CharShape c;
    ASSERT_EQ(Style_CharShapeOf(&c, 1), 1);
    EXPECT_TRUE(c.attrs & kAttrBold);
    EXPECT_EQ(c.size, 400) << "what was not touched stays";
}

TEST_F(StyleDialogsTest, DeletingAskedForAStyleInUseMovesItsParagraphs) {
    g_caret->para->style = 0;
    ASSERT_EQ(Para_SetStyle(g_caret->para, 2), 1);
    // The first style cannot go.
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kStyleList, 0));
        EXPECT_TRUE(d.click(kDeleteButton));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(Style_Count(), 3);
    // The refusal is told in a single message box. `nested_` is still empty here, as no
    // replacement is asked for.
    EXPECT_EQ(boxes_.size(), 1u);

    nested_ = [](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 523);
        EXPECT_EQ(d.itemCount(101), 2) << "every style but the one going";
        EXPECT_TRUE(d.select(101, 1));  // Heading
        EXPECT_TRUE(d.click(IDOK));
    };
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kStyleList, 2));
        EXPECT_TRUE(d.click(kDeleteButton));
        EXPECT_EQ(d.itemCount(kStyleList), 2);
        EXPECT_EQ(d.selection(kStyleList), 1) << "the last line when the list got shorter";
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(Style_Count(), 2);
    // Heading stands before the deleted style, so its number stays 1.
    EXPECT_EQ(g_caret->para->style, 1) << "its paragraph took Heading";

    // Unused: deleted without a question.
    ASSERT_EQ(Para_SetStyle(g_caret->para, 0), 1);
    // The refusal for the first style is still in the record and would spoil the check below.
    // `nested_` is also still set: should the replacement dialog come up now, it could offer only
    // one style and the expected count of two would fail.
    boxes_.clear();
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kStyleList, 1));
        EXPECT_TRUE(d.click(kDeleteButton));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(Style_Count(), 1);
    EXPECT_TRUE(boxes_.empty());
}

// A right click on the list offers add, define and delete, named as their
// buttons; what is chosen is done.
TEST_F(StyleDialogsTest, TheListsContextMenuDoesWhatTheButtonsDo) {
    std::vector<std::string> offered;
    // The hook takes the place of the user: it gets the menu just before it would be shown, notes
    // its lines, and what it returns counts as the chosen command.
    Ui_SetMenuTrackHook([&](HMENU menu) -> UINT {
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            offered.push_back(Ui_MenuItemText(menu, static_cast<UINT>(i), MF_BYPOSITION));
        return 20003;  // delete
    });
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kStyleList, 2));
        // SendMessage returns only after the message has been handled, so the menu has been
        // answered and the style deleted before the next line counts.
        SendMessage(d.dialog(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d.item(kStyleList)), 0);
        EXPECT_EQ(d.itemCount(kStyleList), 2);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    // The hook writes into the local `offered`, so it must be gone before the test ends.
    Ui_SetMenuTrackHook(nullptr);
    // The texts keep their & marks, so a changed access key fails here too.
    EXPECT_EQ(offered, (std::vector<std::string>{"&Add", "&Define", "De&lete"}));
    EXPECT_EQ(names(), (std::vector<std::string>{names()[0], "Heading"}));
}

TEST_F(StyleDialogsTest, MovingNeverTouchesTheFirstStyle) {
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kStyleList, 1));
        EXPECT_TRUE(d.click(kUpButton));
        EXPECT_EQ(d.selection(kStyleList), 1) << "nothing moves above the first";
        EXPECT_TRUE(d.select(kStyleList, 0));
        EXPECT_TRUE(d.click(kDownButton));
        EXPECT_TRUE(d.select(kStyleList, 2));
        EXPECT_TRUE(d.click(kUpButton));
        EXPECT_EQ(d.selection(kStyleList), 1);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(names()[1], "Quote");
    EXPECT_EQ(names()[2], "Heading");
}

TEST_F(StyleDialogsTest, RedefiningFromTheCaretTakesTheCaretsShapes) {
    // The shape is copied, changed and set again through Para_SetParaShape instead of being
    // written through the returned pointer. The margin of 777 appears in none of the styles set up
    // here, so finding it in Heading later proves where it came from.
    ParaShape p = *Para_GetParaShape(g_caret->para);
    p.rightMargin = 777;
    ASSERT_EQ(Para_SetParaShape(g_caret->para, p), 1);
    runStyles([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kStyleList, 1));
        // The question that follows is answered with the first button, the default of `answer_`,
        // which accepts the change.
        EXPECT_TRUE(d.click(kRedefineButton));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Heading"), std::string::npos) << "the question names the style";
    ParaShape style;
    ASSERT_EQ(Style_ParaShapeOf(&style, 1), 1);
    EXPECT_EQ(style.rightMargin, 777);
}

TEST_F(StyleDialogsTest, AFaceOutsideTheTableShowsAsAQuestionMark) {
    StyleParamRec rec;
    // One index far beyond the table and one below zero: both ends of the range must give the mark
    // instead of a lookup. The values are worked out from the record alone, so no dialog has to be
    // open.
    rec.charDlg.fields[kCdFace + int{kGroupKor}] = 1 << 20;
    EXPECT_EQ(DlgStyle_Values(rec)[6], "?");
    rec.charDlg.fields[kCdFace + int{kGroupKor}] = -1;
    EXPECT_EQ(DlgStyle_Values(rec)[6], "?");
}

TEST_F(StyleDialogsTest, TheStyleFileDialogNeedsADescriptionAndAStyleName) {
    StyleSaveParams params{};
    // A bare name with a foreign extension, to show both corrections on OK: the program folder is
    // put in front and the extension becomes .sty.
    std::strcpy(params.path, "mine.txt");
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 710);
        EXPECT_TRUE(d.click(IDOK));  // no description: stays open
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.type(101, "My styles"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgStyleFile_Run(nullptr, &params), 1);
    // The one message is the complaint about the missing description; the second OK went through
    // without any.
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(std::string(params.path), L20_GetDir(kDirProgram) + "mine.sty");
    EXPECT_EQ(Code_HStrToUtf8(params.description), "My styles");
    // The extension is compared without regard to case, so .STY stays as written, and a path that
    // already has a folder keeps it.
    EXPECT_EQ(DlgStyleFile_PathOf("/tmp/a.STY"), "/tmp/a.STY");
    EXPECT_EQ(DlgStyleFile_PathOf("/tmp/a.doc"), "/tmp/a.sty");

    // An existing file is replaced only when the user says so.
    { std::ofstream(params.path) << "x"; }
    // The second button declines. `params.path` holds the full path from the first run, so the
    // question is about the file just written there.
    answer_ = kMessageBoxFirst + 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(101, "Again"));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen()) << "not replaced";
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    // Cancel answers 0 in this dialog, whereas the style dialog answers 2.
    EXPECT_EQ(DlgStyleFile_Run(nullptr, &params), 0);
}

TEST_F(StyleDialogsTest, TheGalleryPassesOverFilesItCannotRead) {
    // The first letters place the good file between the bad ones by name, so neither a bad file
    // before it nor one after it may end the search.
    const std::string folder = home_.path("styles") + "/";
    std::filesystem::create_directories(folder);
    // A style file of this document, then files that are no style files.
    const std::string good = folder + "b-good.sty";
    const HString title = Code_Utf8ToHStr("Office styles");
    // The gallery takes its description from the document's title, so the title has to be set
    // before the file is saved.
    std::copy(title.begin(), title.end(), g_docInfo->summary[kSumTitle]);
    ASSERT_EQ(DocFile_SaveAs(good, "STY", 0), 1);
    { std::ofstream(folder + "a-short.sty") << "JWD Style"; }
    { std::ofstream(folder + "c-text.sty") << std::string(2000, 'x'); }
    // A folder can carry the extension as well, so a matching name alone must not get it listed.
    std::filesystem::create_directories(folder + "d-folder.sty");
    const auto listed = DlgStyleGallery_List(folder);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, good);
    EXPECT_EQ(listed[0].description, "Office styles");
    // A folder that does not exist gives an empty list, the same as one without style files.
    EXPECT_TRUE(DlgStyleGallery_List(folder + "none/").empty());
}

}  // namespace

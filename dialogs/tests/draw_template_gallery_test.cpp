// The drawing-template gallery driven as a user would: choosing a category
// and a template, inserting it into the document, the category commands,
// the copy dialog's copying and deleting, and registering a drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/draw_template_gallery.h"
#include "dialogs/tests/document_dialog_fixture.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/draw_templates.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_style.h"
#include "objects/tests/drawing_samples.h"
#include "platform/ini_access.h"
#include "platform/picture/picture.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/message_box.h"

namespace {

using namespace dlgtest;

// Tests the gallery against small category files written for each test and listed in SetUp. The
// gallery stays open while the test body drives it directly; the dialogs it opens are driven by a
// hook, which must be set before the click that opens them. Message boxes and file questions are
// answered by functions the fixture or the test installs. Inserting takes two steps: the gallery
// arms the frame tool, then placePending runs the command that makes the drawing. Results are
// mostly checked by reading the category files back or by walking the body text.
constexpr int kCategoryCombo = 1000;
constexpr int kTemplateList = 1002;
constexpr int kPreview = 1004;

// A tree of one shape of a type.
DrawTree* oneShape(int type, std::int32_t w, std::int32_t h) {
    // The caller owns the tree and frees it with DrawObj_FreeDrawing. The bounds are computed last
    // because they depend on the root shape being in place.
    DrawTree* tree = DrawObj_NewTree();
    tree->root = test::SampleShape(type, {0, 0}, {w, h}, DrawObj_BuiltInDefaults());
    DrawObj_ComputeTreeBounds(tree);
    return tree;
}

// The drawings of the body text, in text order.
std::vector<FloatObj*> bodyDrawings() {
    std::vector<FloatObj*> out;
    Paragraph* p = g_docInfo->body;
    // The paragraph chain may end in null or lead back to the first paragraph, and the loop stops
    // on either. Testing at the end lets the first paragraph be visited before it is compared with
    // itself.
    do {
        const HChar* units = Para_Text(p);
        for (std::int32_t i = 0; i < p->length;) {
            if (units[i] == kCtrlImage) {
                FloatObj* obj = Ctrl_Obj(units + i);
                if (obj && obj->pic.source == kPicDrawing) out.push_back(obj);
            }
            // Units below 32 are control codes that can take up several units, so the whole length
            // is skipped and the data inside is not read as further codes. The minimum of 1 keeps
            // the loop moving if a length comes back as 0.
            i += units[i] < 32 ? std::max<std::int32_t>(Ctrl_UnitLength(units[i]), 1) : 1;
        }
        p = p->next;
    } while (p && p != g_docInfo->body);
    return out;
}

class DrawTemplateGalleryTest : public DocumentDialogTest {
  protected:
    void SetUp() override {
        DocumentDialogTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
        startModel();
        DrawObj_InstallModelHooks();
        // A fatal assertion inside openDocument only leaves that function, so the wrapper is
        // needed to stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(openDocument());
        DrawTpl_InstallActions();
        Dlg_InstallDrawTemplates();
        DrawTpl_ForgetLists();
        // A fresh machine with no shipped files: the tests' own categories.
        home_.setEnv("JWDW_DATA_DIR", home_.path("nodata"));
        // The tests address templates by row, so this order is part of what they expect: Box 0,
        // Ring 1, Stick 2, Wide 3, Tall 4, Dot 5. Adding or moving an item means changing the rows
        // and counts below.
        shapes_ = category("shapes.dtm", "Shapes",
                           {{"Box", kShapeRect, 1800, 900}, {"Ring", kShapeEllipse, 900, 900},
                            {"Stick", kShapeLine, 1800, 0}, {"Wide", kShapeRect, 3600, 600},
                            {"Tall", kShapeRect, 600, 3600}, {"Dot", kShapeEllipse, 200, 200}});
        lines_ = category("lines.dtm", "Lines", {{"Rule", kShapeLine, 3600, 0}});
        ASSERT_EQ(DrawTpl_AddCategory(0, shapes_), 1);
        ASSERT_EQ(DrawTpl_AddCategory(1, lines_), 1);
        boxes_.clear();
        // The texts are gathered so that a test can check how many boxes came up and what they
        // said. The answer is read at each call, so a test can change boxAnswer_ between two
        // clicks.
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return kMessageBoxFirst + boxAnswer_;
        });
    }
    // The gallery is closed while the templates and the document still exist, and the model goes
    // only after both. The file question is dropped because the function a test installed refers
    // to that test's local variables.
    void TearDown() override {
        DlgDrawTpl_CloseGallery();
        DlgDrawTpl_SetFileQuestion(nullptr);
        DrawTpl_FreeAll();
        closeDocumentAndModel();
        DocumentDialogTest::TearDown();
    }

    struct Item {
        const char* name;
        int type;
        std::int32_t w, h;
    };
    // Writes a category file with one single-shape template for each item and returns its path. It
    // does not put the file into the gallery's list: SetUp does that for its two files, and a test
    // can add another through the dialog.
    std::string category(const std::string& file, const std::string& description,
                         const std::vector<Item>& items) {
        DrawTplFile store;
        store.description = description;
        for (const Item& it : items) {
            DrawTree* tree = oneShape(it.type, it.w, it.h);
            DrawTplEntry e;
            // EXPECT is used because the fatal ASSERT macros cannot return from a function that
            // has a value to give back.
            EXPECT_EQ(DrawTpl_EntryFromTree(*tree, it.name, 0, &e), 1);
            // The entry keeps its own data, so the tree can go before the entry is serialized.
            DrawObj_FreeDrawing(tree);
            store.entries.push_back(e);
        }
        const std::vector<std::uint8_t> b = DrawTpl_Serialize(store);
        const std::string path = home_.path(file);
        home_.write(path, std::string(b.begin(), b.end()));
        return path;
    }
    // Reads the file itself, not the gallery's list. An unreadable file and a category without
    // templates both give an empty vector, so a test that expects none should check something else
    // of the file too.
    static std::vector<std::string> namesOf(const std::string& path) {
        std::vector<std::string> out;
        auto store = DrawTpl_OpenFile(path);
        if (!store) return out;
        for (int i = 0; i < DrawTpl_Count(*store); ++i) out.push_back(DrawTpl_EntryName(*store, i));
        return out;
    }
    DialogDriver gallery() {
        HWND d = DlgDrawTpl_OpenGallery();
        EXPECT_NE(d, nullptr);
        return DialogDriver(d);
    }

    std::string shapes_, lines_;
    std::vector<std::string> boxes_;
    // Counted from the first button: 0 presses the first, 1 the second, 2 the third.
    int boxAnswer_ = 0;
};

// The chosen template put in as its frame tool's insertion puts it, at
// the caret here (the frame drawn with the mouse has its own tests).
void placePending() {
    // Runs the command that puts in the template the gallery left waiting, then clears the tool
    // state so that the next insertion starts with no tool armed.
    ASSERT_EQ(Cmd_Execute(479, kRunWithoutDialog, nullptr, 0), 1);
    g_drawTool = DrawToolState{};
}

TEST_F(DrawTemplateGalleryTest, ChoosingATemplateAndInsertingPutsItsDrawingIntoTheDocument) {
    DialogDriver g = gallery();
    ASSERT_EQ(g.itemCount(kCategoryCombo), 2);
    EXPECT_EQ(g.itemText(kCategoryCombo, 0), "Shapes");
    ASSERT_EQ(g.itemCount(kTemplateList), 6);
    EXPECT_EQ(g.itemText(kTemplateList, 1), "Ring");
    EXPECT_EQ(g.selection(kTemplateList), 0);
    EXPECT_TRUE(g.enabled(IDOK));

    // The second category, then its only template.
    ASSERT_TRUE(g.select(kCategoryCombo, 1));
    ASSERT_EQ(g.itemCount(kTemplateList), 1);
    EXPECT_EQ(g.itemText(kTemplateList, 0), "Rule");
    ASSERT_TRUE(g.select(kCategoryCombo, 0));
    ASSERT_TRUE(g.select(kTemplateList, 1));
    // The answer carries the picture's width in its low word and the height in its high word.
    const LRESULT picture = SendDlgItemMessage(g.dialog(), kPreview, STM_GETIMAGE, 0, 0);
    EXPECT_EQ(LOWORD(picture), 32) << "the template's picture is shown";
    EXPECT_EQ(HIWORD(picture), 32);

    ASSERT_TRUE(bodyDrawings().empty());
    ASSERT_TRUE(g.click(IDOK));
    EXPECT_EQ(DlgDrawTpl_Gallery(), nullptr) << "Insert closes the gallery";
    // The template waits for its frame, drawn with the tool now armed.
    EXPECT_TRUE(bodyDrawings().empty());
    EXPECT_TRUE(DrawTool_Creates(g_drawTool));
    EXPECT_EQ(g_drawTool.shapeType, kFrameToolTemplate);
    placePending();
    const std::vector<FloatObj*> made = bodyDrawings();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(DrawObj_TreeOf(made[0])->root->type, kShapeEllipse);
    // Ring was made 900 wide; the tolerance of 2 allows for rounding on the way through the file
    // and the frame.
    EXPECT_NEAR(made[0]->geom.innerWidth, 900, 2);
    std::string path;
    int entry = -1;
    // Slot 0 is the latest template used, kept as the category's path and the row in it, here row
    // 1 for Ring.
    ASSERT_EQ(DrawTpl_GetRecent(0, &path, &entry), 1);
    EXPECT_EQ(path, shapes_);
    EXPECT_EQ(entry, 1);

    // The gallery opens again on the template chosen last.
    DialogDriver again = gallery();
    EXPECT_EQ(again.selection(kCategoryCombo), 0);
    EXPECT_EQ(again.selection(kTemplateList), 1);
    // A double click inserts too.
    ASSERT_TRUE(again.doubleClick(kTemplateList, 3));
    placePending();
    ASSERT_EQ(bodyDrawings().size(), 2u);
    EXPECT_EQ(DlgDrawTpl_Gallery(), nullptr);
}

// The file choosers name their files and say what they ask in the
// interface language, Korean included.
TEST_F(DrawTemplateGalleryTest, TheFileChoosersSpeakTheInterfaceLanguage) {
    struct Want {
        ResLanguage language;
        DrawTplFileKind kind;
        const char* title;
        const char* kindName;
    };
    for (const Want& w :
         {Want{ResLanguage::English, DrawTplFileKind::kCategory, "Add a Category File",
               "Drawing templates (*.dtm)"},
          Want{ResLanguage::Korean, DrawTplFileKind::kCategory, "분류 파일 더하기",
               "그리기 마당 (*.dtm)"},
          Want{ResLanguage::Korean, DrawTplFileKind::kNewCategory, "새 분류 파일",
               "그리기 마당 (*.dtm)"},
          Want{ResLanguage::Korean, DrawTplFileKind::kIcon, "", "아이콘 (*.ico)"}}) {
        Res_SetLanguage(w.language);
        const OneKindFileQuestion q = DlgDrawTpl_FileQuestion(w.kind);
        EXPECT_EQ(q.title, w.title);
        EXPECT_EQ(q.kind, w.kindName);
        // Only a new category asks for a name to save under; the other two kinds choose a file to
        // open.
        EXPECT_EQ(q.save, w.kind == DrawTplFileKind::kNewCategory);
    }
    Res_SetLanguage(ResLanguage::English);
}

TEST_F(DrawTemplateGalleryTest, OpeningTwiceKeepsOneGalleryAndAMissingLastCategoryShowsTheFirst) {
    L20_WriteIniString("DrawTemplate Dialog 97", "LastCategory", "Gone", kTplIniFile);
    // Row 4 exists in Shapes, so a gallery that used the remembered row without its category would
    // open on Tall. Row 0 is expected because the row counts only together with the category it
    // was stored for.
    L20_WriteIniInt("DrawTemplate Dialog 97", "LastItem", 4, kTplIniFile);
    HWND first = DlgDrawTpl_OpenGallery();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DlgDrawTpl_OpenGallery(), first);
    DialogDriver g(first);
    EXPECT_EQ(g.selection(kCategoryCombo), 0);
    EXPECT_EQ(g.selection(kTemplateList), 0);
    // Close remembers where the user was.
    ASSERT_TRUE(g.select(kCategoryCombo, 1));
    ASSERT_TRUE(g.click(IDCANCEL));
    EXPECT_EQ(DlgDrawTpl_Gallery(), nullptr);
    EXPECT_EQ(L20_GetIniString("DrawTemplate Dialog 97", "LastCategory", "", kTplIniFile), "Lines");
    EXPECT_TRUE(bodyDrawings().empty());
}

TEST_F(DrawTemplateGalleryTest, ACategoryWhoseFileIsDamagedShowsNoTemplates) {
    // The file is spoiled after SetUp has listed it, so the category still shows in the combo and
    // only reading its templates fails.
    home_.write(lines_, "JWD Drawing Template File V1.00 but cut short");
    DialogDriver g = gallery();
    ASSERT_TRUE(g.select(kCategoryCombo, 1));
    EXPECT_EQ(g.itemCount(kTemplateList), 0);
    EXPECT_FALSE(g.enabled(IDOK));
    EXPECT_FALSE(g.click(IDOK));
    EXPECT_TRUE(bodyDrawings().empty());
}

TEST_F(DrawTemplateGalleryTest, CategoriesAreAddedRenamedAndRemovedFromTheExpandedGallery) {
    Dlg_SetExtendState("DrawTemplate", 1);
    const std::string extra = category("extra.dtm", "Extra", {{"One", kShapeRect, 900, 900}});
    DialogDriver g = gallery();

    // A listed file is refused; a new one is added under the description given.
    std::string answer = shapes_;
    // The answer is captured by reference, so assigning to it later changes what the next file
    // question returns without installing the function again.
    DlgDrawTpl_SetFileQuestion([&](HWND, bool) { return answer; });
    ASSERT_TRUE(g.click(10001));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("already in the list"), std::string::npos);
    EXPECT_EQ(g.itemCount(kCategoryCombo), 2);
    answer = extra;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "Extra");
        d.type(1001, "More shapes");
        d.click(IDOK);
    });
    ASSERT_TRUE(g.click(10001));
    ASSERT_EQ(g.itemCount(kCategoryCombo), 3);
    EXPECT_EQ(g.selection(kCategoryCombo), 2);
    EXPECT_EQ(g.itemText(kCategoryCombo, 2), "More shapes");
    EXPECT_EQ(g.itemCount(kTemplateList), 1);

    // Renaming to its own name in other letters changes nothing; to another
    // category's name is refused; a new name goes into the file too.
    const auto before = std::filesystem::last_write_time(extra);
    L20_SetDialogHook([](DialogDriver& d) {
        d.type(1001, "MORE SHAPES");
        d.click(IDOK);
    });
    ASSERT_TRUE(g.click(10003));
    EXPECT_EQ(g.itemText(kCategoryCombo, 2), "More shapes");
    EXPECT_EQ(std::filesystem::last_write_time(extra), before);
    int round = 0;
    // The hook runs once for each time the dialog opens. The first answer, "lines", matches the
    // category Lines regardless of case and is refused with a message, so the dialog comes up
    // again and gets "Squares".
    L20_SetDialogHook([&round](DialogDriver& d) {
        d.type(1001, round++ == 0 ? "lines" : "Squares");
        d.click(IDOK);
    });
    // The refusal of the listed file left a text here; without clearing, the count of 1 below
    // would be wrong.
    boxes_.clear();
    ASSERT_TRUE(g.click(10003));
    EXPECT_EQ(round, 2) << "asked again after the name in use";
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(g.itemText(kCategoryCombo, 2), "Squares");
    EXPECT_EQ(DrawTpl_ReadDescription(extra), "Squares");

    // Removing with the file: the second button.
    boxAnswer_ = 1;
    ASSERT_TRUE(g.select(kCategoryCombo, 2));
    ASSERT_TRUE(g.click(10005));
    EXPECT_EQ(g.itemCount(kCategoryCombo), 2);
    EXPECT_FALSE(std::filesystem::exists(extra));
    // The third button keeps everything.
    boxAnswer_ = 2;
    ASSERT_TRUE(g.click(10005));
    EXPECT_EQ(g.itemCount(kCategoryCombo), 2);
    // The list is read again from the ini file, so this checks what was stored and not just what
    // the combo shows.
    EXPECT_EQ(DrawTpl_LoadCategories(kTplIniFile).size(), 2u);
}

TEST_F(DrawTemplateGalleryTest, ANewCategoryCopiesTheCurrentOneOrStartsEmpty) {
    Dlg_SetExtendState("DrawTemplate", 1);
    DialogDriver g = gallery();
    const std::string copy = home_.path("copy.dtm"), empty = home_.path("empty.dtm");
    std::string answer = copy;
    // Both new-category clicks use this function, so each is also checked to ask for a file to
    // save.
    DlgDrawTpl_SetFileQuestion([&](HWND, bool save) {
        EXPECT_TRUE(save);
        return answer;
    });
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1000), 1) << "copying the current category is offered";
        d.type(1002, "Shapes too");
        d.click(IDOK);
    });
    ASSERT_TRUE(g.click(10002));
    ASSERT_EQ(g.itemCount(kCategoryCombo), 3);
    EXPECT_EQ(g.selection(kCategoryCombo), 2);
    EXPECT_EQ(g.itemCount(kTemplateList), 6);
    EXPECT_EQ(namesOf(copy), namesOf(shapes_));

    answer = empty;
    L20_SetDialogHook([](DialogDriver& d) {
        d.type(1002, "Nothing yet");
        d.setCheck(1001, 1);
        d.click(IDOK);
    });
    ASSERT_TRUE(g.click(10002));
    EXPECT_EQ(g.itemCount(kCategoryCombo), 4);
    EXPECT_EQ(g.itemCount(kTemplateList), 0);
    EXPECT_FALSE(g.enabled(IDOK));
    EXPECT_TRUE(namesOf(empty).empty());
    // Reading the description back shows that the empty category's file was written, which the
    // empty name list alone would not.
    EXPECT_EQ(DrawTpl_ReadDescription(empty), "Nothing yet");
}

TEST_F(DrawTemplateGalleryTest, TheCopyDialogCopiesAndDeletesExactlyTheChosenTemplates) {
    Dlg_SetExtendState("DrawTemplate", 1);
    DialogDriver g = gallery();
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_FALSE(d.enabled(1006)) << "both sides show the same category";
        EXPECT_FALSE(d.enabled(1007));
        // Templates 2 and 5 of the left side.
        ASSERT_TRUE(d.selectMany(1004, {2, 5}));
        EXPECT_TRUE(d.enabled(10001));
        ASSERT_TRUE(d.click(10001));
        EXPECT_EQ(d.itemCount(1004), 4);
        EXPECT_EQ(d.itemCount(1005), 4) << "the same category on the other side follows";
        // Two to the other category.
        ASSERT_TRUE(d.select(1002, 1));
        // The rows have moved up after the deletion: 0 is Box and 3 is now Tall, and these two
        // join Rule in the other category.
        ASSERT_TRUE(d.selectMany(1004, {0, 3}));
        ASSERT_TRUE(d.click(1006));
        EXPECT_EQ(d.itemCount(1005), 3);
        d.click(IDCANCEL);
    });
    ASSERT_TRUE(g.click(10004));
    EXPECT_EQ(namesOf(shapes_), (std::vector<std::string>{"Box", "Ring", "Wide", "Tall"}));
    EXPECT_EQ(namesOf(lines_), (std::vector<std::string>{"Rule", "Box", "Tall"}));
    EXPECT_EQ(g.itemCount(kTemplateList), 4) << "the gallery shows the change";
    ASSERT_EQ(boxes_.size(), 1u) << "the deletion was confirmed";
}

TEST_F(DrawTemplateGalleryTest, TheCopyDialogRenamesATemplateThroughTheEditDialog) {
    Dlg_SetExtendState("DrawTemplate", 1);
    DialogDriver g = gallery();
    // One hook serves both dialogs: 659 is the copy dialog and 651 the edit dialog it opens. The
    // click on 10002 returns after the inner dialog has closed, so the new name can be checked in
    // the list straight away.
    L20_SetDialogHook([](DialogDriver& d) {
        if (d.templateId() == 659) {
            ASSERT_TRUE(d.select(1004, 1));
            ASSERT_TRUE(d.click(10002));
            EXPECT_EQ(d.itemText(1004, 1), "Circle");
            d.click(IDCANCEL);
            return;
        }
        EXPECT_EQ(d.templateId(), 651);
        EXPECT_EQ(d.text(1003), "Ring");
        d.type(1003, "Circle");
        d.setCheck(10005, 1);
        d.click(IDOK);
    });
    ASSERT_TRUE(g.click(10004));
    EXPECT_EQ(namesOf(shapes_)[1], "Circle");
    // The file is opened afresh, so the option bit set by box 10005 is checked as stored.
    auto store = DrawTpl_OpenFile(shapes_);
    ASSERT_TRUE(store);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 1, kTplOptions)->options, kTplTakeLine);
    EXPECT_EQ(g.itemText(kTemplateList, 1), "Circle");
}

// The register dialog's Icon button: an icon file's first picture becomes
// the template's preview (a file without one says so and changes nothing);
// a preview not taken from an icon stays as it was.
TEST_F(DrawTemplateGalleryTest, AnIconFileGivesTheTemplatesPreview) {
    const std::string icon = home_.path("red.ico");
    // A 16 by 16 picture, 256 pixels, each opaque red with the alpha in the top byte.
    PicBitmap red{16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000u)};
    ASSERT_EQ(L20_PicWriteFile(icon, red, "ICO", -1), 1);
    const std::string notIcon = home_.path("note.ico");
    home_.write(notIcon, "no picture here");
    std::string answer;
    DlgDrawTpl_SetFileQuestion([&](HWND, bool) { return answer; });
    // Returns a copy of the preview bytes as stored in the file, because the entry belongs to a
    // store that is gone when the function ends. A file or entry that cannot be read gives an
    // empty vector.
    const auto previewOf = [&](int entry) {
        auto store = DrawTpl_OpenFile(shapes_);
        const DrawTplEntry* e = store ? DrawTpl_LoadEntry(*store, entry, kTplPreview) : nullptr;
        return e ? e->preview : std::vector<std::uint8_t>();
    };
    const std::vector<std::uint8_t> before = previewOf(1);
    Dlg_SetExtendState("DrawTemplate", 1);
    DialogDriver g = gallery();
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 659) {
            ASSERT_TRUE(d.select(1004, 1));
            ASSERT_TRUE(d.click(10002));
            d.click(IDCANCEL);
            return;
        }
        EXPECT_EQ(d.templateId(), 651);
        // The bad file comes first: its message has to leave the dialog open and usable, so that
        // the second click can still take the real icon.
        answer = notIcon;
        EXPECT_TRUE(d.click(10003));
        answer = icon;
        EXPECT_TRUE(d.click(10003));
        d.click(IDOK);
    });
    ASSERT_TRUE(g.click(10004));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("note.ico"), std::string::npos) << boxes_[0];
    const std::vector<std::uint8_t> after = previewOf(1);
    EXPECT_NE(after, before);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = DrawTpl_PreviewPixels(after, &w, &h);
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 32);
    // Row 16, column 16 is index 528, at the middle of the 32 by 32 preview. The mask drops the
    // top byte, so only the colour is compared.
    EXPECT_EQ(pixels[16 * 32 + 16] & 0xFFFFFFu, 0xFF0000u);
    // Renamed only, another template keeps its picture.
    const std::vector<std::uint8_t> ring = previewOf(2);
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 659) {
            ASSERT_TRUE(d.select(1004, 2));
            ASSERT_TRUE(d.click(10002));
            d.click(IDCANCEL);
            return;
        }
        d.type(1003, "Line");
        d.click(IDOK);
    });
    ASSERT_TRUE(g.click(10004));
    EXPECT_EQ(previewOf(2), ring);
}

TEST_F(DrawTemplateGalleryTest, ASelectedDrawingIsRegisteredAsANewTemplate) {
    // A drawing in the document, selected.
    DialogDriver g = gallery();
    ASSERT_TRUE(g.click(IDOK));  // chooses "Box"
    placePending();
    const std::vector<FloatObj*> made = bodyDrawings();
    ASSERT_EQ(made.size(), 1u);
    // The selection decides what the command run below does: with a drawing selected it opens the
    // register dialog.
    Block_ObjSelect(made[0]);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 651);
        // Row 1 is the category Lines, so the template should land after Rule, as entry 1 of that
        // file.
        ASSERT_TRUE(d.select(1001, 1));
        d.type(1003, "My box");
        d.click(IDOK);
    });
    ASSERT_EQ(Cmd_Execute(472, kRunWithoutDialog, nullptr, 0), 1);
    EXPECT_EQ(DlgDrawTpl_Gallery(), nullptr) << "the register dialog, not the gallery";
    ASSERT_EQ(namesOf(lines_), (std::vector<std::string>{"Rule", "My box"}));
    auto store = DrawTpl_OpenFile(lines_);
    ASSERT_TRUE(store);
    // All parts are loaded because both the drawing data and the preview of this entry are read
    // below.
    const DrawTplEntry* e = DrawTpl_LoadEntry(*store, 1, kTplAllParts);
    ASSERT_TRUE(e);
    // The tree is built from the stored bytes and belongs to the test, which frees it once the
    // shape's type has been checked.
    DrawTree* tree = DrawTpl_TreeFromData(e->data);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root->type, kShapeRect);
    DrawObj_FreeDrawing(tree);
    int w = 0, h = 0;
    EXPECT_FALSE(DrawTpl_PreviewPixels(e->preview, &w, &h).empty());
}

}  // namespace

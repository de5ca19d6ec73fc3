// Browser bookmarks: the bookmark file's folders and links (with its
// ISO-2022 runs), the Favorites folder's shortcuts, and the bookmark list
// document, whose names and addresses cannot inject markup.
#include "interop/bookmarks.h"

#include "interop/tests/interop_fixture.h"
#include "files/markup/jml_format.h"
#include "platform/charcode/convert.h"
#include "platform/folders.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/dialogs/tree_control.h"

namespace {

// In the last link the bytes '<a' between ESC $ B and ESC ( B are one two-byte character. A parser
// that ignored the escapes would take them for the start of an anchor tag. The entities in the
// first folder and link have to come out decoded.
const char kBookmarkFile[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">News &amp; Weather</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"http://news.example/?a=1&amp;b=2\" ADD_DATE=\"2\">Daily &lt;News&gt;</A>\n"
    "        <DT><H3>Deeper</H3>\n"
    "        <DL><p>\n"
    "            <DT><A HREF=\"https://deep.example/\">Deep</A>\n"
    "        </DL><p>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"http://jp.example/\">\x1b$B<a\x1b(B name</A>\n"
    "    <HR>\n"
    "</DL><p>\n";

// Flattens the list to one line an entry, indented two blanks per depth, so order and nesting can
// be compared as one string. A kFolderEnd entry carries the depth of the folder it closes, which
// puts "end" under that folder's own name.
std::string describe(const std::vector<BookmarkEntry>& list) {
    std::string out;
    for (const BookmarkEntry& e : list) {
        out += std::string(static_cast<std::size_t>(e.depth) * 2, ' ');
        switch (e.kind) {
            case BookmarkEntry::Kind::kFolder:
                out += "[" + e.name + "]\n";
                break;
            case BookmarkEntry::Kind::kLink:
                out += e.name + " -> " + e.address + "\n";
                break;
            case BookmarkEntry::Kind::kFolderEnd:
                out += "end\n";
                break;
        }
    }
    return out;
}

// Tests write the two bookmark sources below program_, the program folder, before they ask for the
// list. The actions are installed here because the list document is made through Cmd_Execute.
class BookmarksTest : public test::InteropTest {
  protected:
    void SetUp() override {
        InteropTest::SetUp();
        Inet_InstallBookmarkActions();
        program_ = L20_GetDir(kDirProgram);
    }
    // Binary mode keeps the escape bytes and line ends as given. The stream is a temporary, so the
    // file is closed before the next statement reads it.
    void bookmarkFile(const std::string& bytes) { std::ofstream(program_ + "bookmark.htm", std::ios::binary) << bytes; }
    // `relative` may name subfolders, which are made as needed; each becomes a folder entry in the
    // list.
    void shortcut(const std::string& relative, const std::string& url) {
        const std::filesystem::path path = program_ + "Favorites/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "[InternetShortcut]\nURL=" << url << "\n";
    }
    std::string program_;
};

TEST_F(BookmarksTest, TheFileAndTheFavoritesInOrder) {
    // With neither a bookmark file nor shortcuts the list is empty, not an error.
    EXPECT_TRUE(Inet_BookmarkList().empty());
    bookmarkFile(kBookmarkFile);
    shortcut("Work/Wiki.url", "http://wiki.example/");
    // The upper-case extension must be accepted too.
    shortcut("Search.URL", "https://search.example/");
    // It holds a URL line but lacks the shortcut extension, so it must not appear.
    std::ofstream(program_ + "Favorites/not a shortcut.txt") << "URL=x";
    // The bookmark file's entries come first, then the Favorites. There the folder Work precedes
    // the link Search, although S sorts before W.
    EXPECT_EQ(describe(Inet_BookmarkList()),
              "[News & Weather]\n"
              "  Daily <News> -> http://news.example/?a=1&b=2\n"
              "  [Deeper]\n"
              "    Deep -> https://deep.example/\n"
              "  end\n"
              "end\n"
              "\x1b$B<a\x1b(B name -> http://jp.example/\n"
              "[Work]\n"
              "  Wiki -> http://wiki.example/\n"
              "end\n"
              "Search -> https://search.example/\n");
}

TEST_F(BookmarksTest, TheChooserShowsBothSourcesInATreeAndGivesTheChosenAddress) {
    bookmarkFile(kBookmarkFile);
    // 23 + 60 = 83 characters, long enough for the dialog to shorten it.
    const std::string longAddress = "https://search.example/" + std::string(60, 'q');
    shortcut("Work/Wiki.url", "http://wiki.example/");
    shortcut("Search.URL", longAddress);
    struct Seen {
        std::vector<std::string> texts;
        std::vector<int> parents;
    } seen;
    // Copies the tree (control 130) out while the dialog is open; the items can no longer be asked
    // for once the run returns.
    auto look = [&](DialogDriver& d) {
        for (int i = 0; i < d.itemCount(130); ++i) {
            seen.texts.push_back(d.itemText(130, i));
            seen.parents.push_back(static_cast<int>(SendDlgItemMessage(d.dialog(), 130, kTreeGetParent, i, 0)));
        }
    };
    // The hook runs inside Inet_RunBookmarkDialog, so it is set first and has to close the dialog
    // itself.
    L20_SetDialogHook([&](DialogDriver& d) {
        look(d);
        EXPECT_TRUE(d.enabled(IDOK));
        // A folder shows no address; a link its own, a long one shortened.
        ASSERT_TRUE(d.select(130, 4));
        EXPECT_EQ(d.text(131), "");
        ASSERT_TRUE(d.select(130, 9));
        EXPECT_NE(d.text(131), longAddress);
        EXPECT_NE(d.text(131).find("..."), std::string::npos);
        ASSERT_TRUE(d.select(130, 5));
        EXPECT_EQ(d.text(131), "https://deep.example/");
        // OK takes the item selected last, number 5, and not the ones looked at before it.
        d.click(IDOK);
    });
    std::string address;
    EXPECT_EQ(Inet_RunBookmarkDialog(&address), 1);
    EXPECT_EQ(address, "https://deep.example/");
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"Favorites", "Netscape Bookmarks", "News & Weather", "Daily <News>",
                                                    "Deeper", "Deep", "\x1b$B<a\x1b(B name", "Work", "Wiki", "Search"}));
    // Parents are item numbers, -1 for the two roots. Deep (5) lies in Deeper (4), that in News &
    // Weather (2), that in Netscape Bookmarks (1); Work (7) and Search (9) hang from Favorites
    // (0).
    EXPECT_EQ(seen.parents, (std::vector<int>{-1, -1, 1, 2, 2, 4, 1, 0, 7, 0}));

    // A double click on a link takes it at once, the long address whole;
    // Cancel gives nothing.
    L20_SetDialogHook([&](DialogDriver& d) { d.doubleClick(130, 9); });
    EXPECT_EQ(Inet_RunBookmarkDialog(&address), 1);
    EXPECT_EQ(address, longAddress);
    L20_SetDialogHook([&](DialogDriver& d) {
        d.doubleClick(130, 2);
        EXPECT_TRUE(d.isOpen()) << "a folder is not chosen";
        d.click(IDCANCEL);
    });
    // A value set beforehand shows that Cancel leaves the caller's string alone.
    address = "kept";
    EXPECT_EQ(Inet_RunBookmarkDialog(&address), 0);
    EXPECT_EQ(address, "kept");
    L20_SetDialogHook({});
}

TEST_F(BookmarksTest, ACallbackAnsweringZeroEndsTheWalk) {
    int links = 0;
    BookmarkWalker w;
    // The first link answers 1 and the second 0, so the file's third link is never reported.
    // Stopping early still counts as success: the parser returns 1.
    w.link = [&](const std::string&, const std::string&, bool) { return ++links < 2 ? 1 : 0; };
    EXPECT_EQ(Inet_ParseBookmarkFile(kBookmarkFile, w), 1);
    EXPECT_EQ(links, 2);
    // Damaged files end quietly.
    for (const std::string& damaged : std::vector<std::string>{"<DL><DT><A HREF=\"x", "<DT><", "</DL></DL></DL>", std::string(5000, '<')})
        EXPECT_EQ(Inet_ParseBookmarkFile(damaged, BookmarkWalker{}), 1);
}

TEST_F(BookmarksTest, TheListDocumentShowsHostileNamesAsText) {
    EXPECT_EQ(Inet_BookmarksMarkup(), "");
    // The name as it reads once its entities are decoded. The file below holds the encoded form,
    // so the markup characters appear only after parsing.
    const std::string hostile = "x</FI></TEXT></P><P><TEXT>injected \" & ' <b>";
    bookmarkFile("<DL><DT><A HREF=\"http://a.example/?q=&quot;&gt;\">" + std::string("x&lt;/FI&gt;&lt;/TEXT&gt;&lt;/P&gt;&lt;P&gt;&lt;TEXT&gt;injected &quot; &amp; ' &lt;b&gt;") +
                 "</A></DL>");
    Cmd_Execute(kActBrowserBookmarkList, kRunWithoutDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    const std::string markup = Inet_BookmarksMarkup();
    EXPECT_EQ(markup.find("<TEXT>injected"), std::string::npos);
    // The address holds a quote and '>' as well; written raw they would close the attribute.
    EXPECT_EQ(markup.find("?q=\">"), std::string::npos);
    // The name must still be there in full, in its encoded form; dropping it would satisfy the two
    // checks above.
    EXPECT_NE(markup.find(Jml_EncodeText(Code_Utf8ToHStr(hostile), 1)), std::string::npos);
    EXPECT_NE(markup.find("Netscape Bookmark"), std::string::npos);
}

}  // namespace

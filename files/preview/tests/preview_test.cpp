// The open dialog's previews: rendered once and then taken from the cache
// until the document changes, taken from a file's own tail, refused with
// the reason for protected, older and missing files; the cache's index
// read back and its number of entries kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/native/tests/native_fixture.h"
#include "files/preview/preview_cache.h"
#include "files/preview/preview_lookup.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

namespace fs = std::filesystem;

class PreviewTest : public test::NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        Dlg20_PreviewCacheClose();
        g_fileQuestions.install(&noQuestions_);
    }
    void TearDown() override {
        Dlg20_PreviewCacheClose();
        NativeTest::TearDown();
    }

    std::string save(const std::string& name, const std::string& text, bool previews,
                     std::u16string password = u"") {
        DocFile_SaveOptions().previews = previews;
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        CurrentDocScope scope(d);
        setBody({text});
        g_docInfo->password.assign(password);
        EXPECT_EQ(DocFile_SaveByTag(file(name), "JWD", Overwrite::kNoQuestion, 0), 1);
        return file(name);
    }

    static std::string previewText(const std::string& path) {
        std::string text;
        EXPECT_EQ(DocFile_FetchPreviewText(path, &text), 1) << L20_GetErrorStr();
        return text;
    }

  private:
    // Previews never ask for a password.
    class NoQuestions final : public FileQuestions {
      public:
        bool askPassword(const std::string&, PasswordText&) override {
            ADD_FAILURE() << "a preview asked for a password";
            return false;
        }
    };
    NoQuestions noQuestions_;
};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

TEST_F(PreviewTest, ADocumentWithoutPreviewsIsRenderedOnceAndAgainOnlyWhenItChanges) {
    const std::string path = save("plain.jwd", "Sales rose in spring.", false);
    std::string cached;
    ASSERT_EQ(DocFile_PreviewLookup(path, PreviewKind::kText, &cached), PreviewSource::kCached);
    EXPECT_EQ(cached.rfind(Dlg20_PreviewCacheFolder(), 0), 0u);
    EXPECT_EQ(previewText(path), "Sales rose in spring.");

    // The body damaged behind the cache's back, size and time kept: the
    // preview still comes from the cache, so nothing was loaded again.
    const auto time = fs::last_write_time(path);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(1200);
        const std::string junk(static_cast<std::size_t>(fs::file_size(path) - 1200), 'U');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    fs::last_write_time(path, time);
    EXPECT_EQ(previewText(path), "Sales rose in spring.");

    // The index is read back by the next run.
    Dlg20_PreviewCacheClose();
    std::string again;
    EXPECT_EQ(DocFile_PreviewLookup(path, PreviewKind::kText, &again), PreviewSource::kCached);
    EXPECT_EQ(again, cached);

    // A changed document is rendered again, and its old preview is gone.
    save("plain.jwd", "Autumn was better.", false);
    fs::last_write_time(path, time + std::chrono::seconds(5));
    EXPECT_EQ(previewText(path), "Autumn was better.");
    EXPECT_FALSE(fs::exists(cached));
}

TEST_F(PreviewTest, ADocumentSavedWithPreviewsAnswersFromItsTail) {
    const std::string path = save("tail.jwd", "Kept in the tail.", true);
    std::string file;
    ASSERT_EQ(DocFile_PreviewLookup(path, PreviewKind::kText, &file), PreviewSource::kTemporary);
    EXPECT_EQ(file.rfind(L20_GetDir(kDirTemp), 0), 0u);
    EXPECT_EQ(previewText(path), "Kept in the tail.");
    EXPECT_FALSE(fs::exists(L20_GetDir(kDirTemp) + "prvtext.2b"));  // fetched and deleted
}

TEST_F(PreviewTest, APictureComesFromTheTailOrFromTheRenderThatMadeTheText) {
    test::FixedFirstPage firstPage(test::smallBitmapFile());
    g_pagePictures.install(&firstPage);
    const std::string withTail = save("tail.jwd", "With a picture.", true);
    std::vector<std::uint8_t> picture;
    ASSERT_EQ(DocFile_FetchPreviewPicture(withTail, &picture), 1);
    EXPECT_EQ(picture, test::smallBitmapFile());

    // Without previews in the file, the text's render also caches the
    // picture; the renderer is gone by the time the picture is asked for.
    const std::string plain = save("plain.jwd", "Without.", false);
    EXPECT_EQ(previewText(plain), "Without.");
    g_pagePictures.install(nullptr);
    std::string file;
    EXPECT_EQ(DocFile_PreviewLookup(plain, PreviewKind::kPicture, &file), PreviewSource::kCached);
    ASSERT_EQ(DocFile_FetchPreviewPicture(plain, &picture), 1);
    EXPECT_EQ(picture, test::smallBitmapFile());

    // A document that renders to no picture is not loaded a second time
    // for it, and says it has none.
    const std::string none = save("none.jwd", "No picture.", false);
    EXPECT_EQ(previewText(none), "No picture.");
    EXPECT_EQ(DocFile_FetchPreviewPicture(none, &picture), 0);
    EXPECT_EQ(L20_GetErrorStr(), resText(RES_TEXT(9829)));
    L20_SetError(0);
}

TEST_F(PreviewTest, FilesWithoutAPreviewSayWhy) {
    const std::string locked = save("locked.jwd", "secret words", false, u"pw");
    std::ofstream(file("notes.txt")) << "plain text, not a document";
    struct Case {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {locked, resText(RES_TEXT(6144))},
        {file("notes.txt"), resText(RES_TEXT(6145))},
        {file("gone.jwd"), file("gone.jwd")},
    };
    for (const Case& c : cases) {
        L20_SetError(0);
        std::string text;
        EXPECT_EQ(DocFile_FetchPreviewText(c.path, &text), 0) << c.path;
        EXPECT_EQ(L20_GetErrorStr(), c.why) << c.path;
        EXPECT_EQ(text, "");
    }
    L20_SetError(0);
}

TEST_F(PreviewTest, TheCacheKeepsItsNewestEntries) {
    ASSERT_EQ(Dlg20_PreviewCacheOpen(kPreviewCacheHeading, kPreviewCacheIndex, 2), 0);
    std::vector<std::string> cached;
    for (const char* name : {"a.jwd", "b.jwd", "c.jwd"}) {
        std::ofstream(file(name)) << name;
        const std::string made = file(std::string(name) + ".2b");
        std::ofstream(made) << "text";
        std::string in;
        ASSERT_EQ(Dlg20_PreviewCacheAdd(0, file(name), PreviewKind::kText, made, &in), 1);
        EXPECT_FALSE(fs::exists(made));  // moved into the cache
        cached.push_back(in);
    }
    std::string found;
    EXPECT_EQ(Dlg20_PreviewCacheFind(0, file("a.jwd"), PreviewKind::kText, &found), 0);
    EXPECT_FALSE(fs::exists(cached[0]));
    EXPECT_EQ(Dlg20_PreviewCacheFind(0, file("c.jwd"), PreviewKind::kText, &found), 1);
    EXPECT_EQ(found, cached[2]);
    EXPECT_EQ(Dlg20_PreviewCacheFind(0, file("c.jwd"), PreviewKind::kPicture, &found), 0);

    // A path the index cannot hold on one line is not cached.
    const std::string odd = file("two\nlines.jwd");
    std::ofstream(odd) << "x";
    std::ofstream(file("odd.2b")) << "text";
    EXPECT_EQ(Dlg20_PreviewCacheAdd(0, odd, PreviewKind::kText, file("odd.2b"), &found), 0);
    EXPECT_TRUE(fs::exists(file("odd.2b")));
}

}  // namespace

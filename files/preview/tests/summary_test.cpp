// Summaries read from a file's plain header without loading it, and
// written back in place: the one-line descriptions of the open dialog, an
// empty title taking the comment, and an edit that changes only the bytes
// of the comment and the summary (only the comment in version 1.20).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/native/info_block.h"
#include "files/native/tests/native_fixture.h"
#include "files/preview/file_summary.h"
#include "objects/drawing/draw_templates.h"
#include "platform/charcode/convert.h"

namespace {

constexpr std::size_t kCommentAt = 102;
constexpr std::size_t kOldCommentAt = 97;
constexpr std::size_t kSummaryAt = 158;

class SummaryTest : public test::NativeTest {
  protected:
    // A native document with a title (may be empty) and a comment.
    std::string save(const std::string& name, const std::string& title,
                     const std::string& comment) {
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        CurrentDocScope scope(d);
        setBody({"Body text."});
        const HString t = Code_Utf8ToHStr(title);
        std::copy(t.begin(), t.end(), g_docInfo->summary[kSumTitle]);
        std::uint8_t bytes[kCommentBytes] = {};
        std::copy(comment.begin(), comment.end(), bytes);
        Info_SetComment(g_docInfo->pageSetup, bytes);
        EXPECT_EQ(DocFile_SaveByTag(file(name), "JWD", Overwrite::kNoQuestion, 0), 1);
        return file(name);
    }

    // A version-1.20 file: its signature, then header bytes with the
    // comment at offset 97.
    std::string oldFile(const std::string& name, const std::string& comment) {
        std::string bytes(kHeaderBytes + 64, '\x11');
        const std::uint8_t* sig = DocFile_Signature(3);
        std::copy(sig, sig + kSignatureBytes, bytes.begin());
        std::fill_n(bytes.begin() + kOldCommentAt, kCommentBytes, '\0');
        std::copy(comment.begin(), comment.end(), bytes.begin() + kOldCommentAt);
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }

    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static FileSummaryRecord titled(const std::string& title) {
        FileSummaryRecord rec{};
        const HString t = Code_Utf8ToHStr(title);
        std::copy(t.begin(), t.end(), rec.texts[kSumTitle]);
        rec.texts[kSumAuthor][0] = 'K';
        return rec;
    }
};

std::string drawingTemplates(const std::string& path, const std::string& description) {
    EXPECT_EQ(DrawTpl_CreateEmpty(path, description), 1);
    return path;
}

TEST_F(SummaryTest, DescriptionsComeFromTheTitleElseTheComment) {
    std::ofstream(file("notes.txt")) << "plain";
    struct Case {
        std::string path;
        int made;
        std::string text;
    };
    const Case cases[] = {
        {save("titled.jwd", "Quarterly report", "the comment"), 1, "Quarterly report"},
        {save("untitled.jwd", "", "only a comment"), 1, "only a comment"},
        {oldFile("old.jwd", "a comment of 1.20"), 1, "a comment of 1.20"},
        // Cut at 23 bytes, at 22 when byte 22 starts a two-byte character.
        {oldFile("long.jwd", "abcdefghijklmnopqrstuvwxyz"), 1, "abcdefghijklmnopqrstuvw"},
        {oldFile("split.jwd", std::string(22, 'a') + "\xB0\xA1"), 1, std::string(22, 'a')},
        {file("notes.txt"), 0, ""},
        {file("missing.jwd"), 0, ""},
        // A drawing template file: the first 23 characters of its category.
        {drawingTemplates(file("shapes.dtm"), "Arrows and stars for slides"), 1,
         "Arrows and stars for sl"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(DocFile_Describe(c.path, &text), c.made) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
    }
    EXPECT_EQ(L20_GetError(), 0u);  // descriptions raise nothing

    FileSummaryRecord rec{};
    ASSERT_EQ(DocFile_GetSummary(file("untitled.jwd"), &rec), 1);
    EXPECT_EQ(Code_HStrToUtf8(HStringView(rec.texts[kSumTitle], L20_HStrLen(rec.texts[kSumTitle]))),
              "only a comment");
    EXPECT_EQ(std::string(rec.path), file("untitled.jwd"));
}

TEST_F(SummaryTest, WritingInPlaceChangesOnlyTheCommentAndTheSummary) {
    const std::string path = save("doc.jwd", "Before", "before");
    const std::string old = bytesOf(path);
    ASSERT_EQ(DocFile_WriteSummaryInPlace(path, titled("After")), 1);
    const std::string now = bytesOf(path);
    ASSERT_EQ(now.size(), old.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        const bool comment = i >= kCommentAt && i < kCommentAt + kCommentBytes;
        const bool summary = i >= kSummaryAt && i < kSummaryAt + kSummaryBytes;
        if (!comment && !summary) {
            ASSERT_EQ(now[i], old[i]) << "byte " << i;
        }
    }
    std::string text;
    ASSERT_EQ(DocFile_Describe(path, &text), 1);
    EXPECT_EQ(text, "After");
    EXPECT_EQ(now.substr(kCommentAt, 6), std::string("After\0", 6));
    // The document still loads, with its new summary and its body.
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(g_docInfo->summary[kSumAuthor][0], 'K');
    EXPECT_EQ(test::textsOf(g_docInfo->body).front(), "Body text.");

    // Version 1.20 has no summary: only its comment changes.
    const std::string older = oldFile("old.jwd", "before");
    const std::string was = bytesOf(older);
    ASSERT_EQ(DocFile_WriteSummaryInPlace(older, titled("After")), 1);
    const std::string is = bytesOf(older);
    for (std::size_t i = 0; i < is.size(); ++i)
        if (i < kOldCommentAt || i >= kOldCommentAt + kCommentBytes) {
            ASSERT_EQ(is[i], was[i]) << "byte " << i;
        }
    EXPECT_EQ(is.substr(kOldCommentAt, 6), std::string("After\0", 6));
}

}  // namespace

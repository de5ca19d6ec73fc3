// Reads of different kinds run in turns, each with what it owns: two
// native files, one of them of the 2.10 form under a password, read a
// paragraph at a time; an RTF file read a byte at a time from a stream of
// its own between those paragraphs; and a text file read whole halfway.
// Each comes out as it does alone.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/native/body_records.h"
#include "files/native/info_block.h"
#include "files/native/loader.h"
#include "files/native/passwords.h"
#include "files/native/tests/native_fixture.h"
#include "files/native/writer.h"
#include "files/rtf/rtf_reader.h"
#include "files/rtf/rtf_state.h"
#include "files/text/text_file.h"
#include "model/controls.h"
#include "platform/stream/stream_objects.h"

namespace test {
namespace {

// A native file read as the loader reads it, one step at a time, its
// paragraphs into a ring of its own after a temporary head.
class SteppedLoad {
  public:
    explicit SteppedLoad(const std::string& path) : head_(Para_NewEmpty()), last_(head_) {
        file_.path = path;
        file_.loadFlags = kLoadInsert | kLoadPresetPwd;
    }
    ~SteppedLoad() {
        if (head_) Para_FreeList(head_, 0);
    }
    SteppedLoad(const SteppedLoad&) = delete;
    SteppedLoad& operator=(const SteppedLoad&) = delete;

    // Everything up to the first paragraph.
    bool begin() {
        return file_.in.openFile(file_.path) && DocFile_ReadHeaderSetup(file_, file_.loadFlags) &&
               (!file_.pwdWord || DocFile_CheckPassword(file_, file_.loadFlags)) &&
               file_.in.seek(kAfterInfoBlock) && DocFile_ReadSummaryBlock(file_, kLoadInsert) &&
               DocFile_ReadExtraInfo(file_, kLoadInsert, file_.info.extraLength) &&
               DocFile_ReadTables(file_, kLoadInsert);
    }
    // One record: false once the end record was read, or on failure.
    bool step() {
        if (ended_) return false;
        const int r = Native_ReadPara(file_, last_);
        if (r != 1) {
            ended_ = true;
            failed_ = r == 0;
            return false;
        }
        last_ = last_->next;
        return true;
    }
    bool endedSound() const { return ended_ && !failed_; }
    std::vector<std::string> texts() const {
        std::vector<std::string> out = textsOf(head_);
        out.erase(out.begin());  // the temporary head
        return out;
    }
    const NativeFile& file() const { return file_; }

  private:
    NativeFile file_;
    Paragraph* head_;
    Paragraph* last_;
    bool ended_ = false;
    bool failed_ = false;
};

// The characters an RTF reader hands on.
class CharRecorder : public RtfImportHooks {
  public:
    std::vector<HChar> chars;
    void insertChar(HChar c) override { chars.push_back(c); }
};

// The RTF file's bytes one at a time from a stream of its own; after every
// few bytes the other reads take their turn.
struct TurnSource {
    ByteInput* stream = nullptr;
    std::function<void()> others;
    int count = 0;
    static bool next(void* context, std::uint8_t* byte) {
        auto* self = static_cast<TurnSource*>(context);
        if (self->others && ++self->count % 4 == 0) self->others();
        return self->stream->read(byte, 1);
    }
};

std::vector<HChar> readRtf(const std::string& path, const std::function<void()>& others) {
    const std::unique_ptr<ByteInput> stream = ByteInput::openFile(path);
    EXPECT_NE(stream, nullptr);
    if (!stream) return {};
    RtfReaderState rr;
    CharRecorder rec;
    EXPECT_EQ(RtfR_Begin(rr, &rec), 1);
    TurnSource source{stream.get(), others};
    EXPECT_EQ(RtfR_Run(rr, &TurnSource::next, &source), 1);
    RtfR_End(rr);
    return rec.chars;
}

class SideBySide : public NativeTest {
  protected:
    void TearDown() override {
        DocFile_SetPresetPassword(u"");
        NativeTest::TearDown();
    }

    // Paragraphs of a file: "<name> <n>" and a longer line every third.
    static std::vector<std::string> parasNamed(const std::string& name, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            std::string p = name + " " + std::to_string(i);
            if (i % 3 == 0) p += std::string(static_cast<std::size_t>(40 + i), 'a' + i % 26);
            out.push_back(p);
        }
        return out;
    }

    std::string save(const std::vector<std::string>& paras, const char* tag, const char16_t* pwd,
                     const std::string& name) {
        freshDocument();
        setBody(paras);
        g_docInfo->password.assign(pwd);
        const std::string path = file(name);
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        return path;
    }
};

TEST_F(SideBySide, NativeRtfAndTextReadsInTurnsComeOutAsEachAlone) {
    const std::vector<std::string> first = parasNamed("first", 30);
    const std::vector<std::string> second = parasNamed("second", 24);
    const std::string firstPath = save(first, "JWD", u"", "first.jwd");
    const std::string secondPath = save(second, "JWD21", u"a", "second.jwd");
    // The ANSI yen sign, a Korean character as \u and a byte in the Mac
    // character set: a reader that took another's state would read them
    // otherwise.
    const std::string rtfPath = file("third.rtf");
    home_.write(rtfPath,
                "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 one \\'a5 two\\par "
                "{\\b three \\u54620?}\\par\\pard\\qc four {\\mac \\'a5} five\\par}");
    const std::string textPath = file("fourth.txt");
    home_.write(textPath, std::string("line one\nline\0two\nline three\n", 29));
    DocFile_SetPresetPassword(u"a");

    // Alone, one after the other.
    const std::vector<HChar> rtfAlone = readRtf(rtfPath, {});
    ASSERT_GT(rtfAlone.size(), 20u);
    ASSERT_NE(std::find(rtfAlone.begin(), rtfAlone.end(), HChar{0xA5}), rtfAlone.end());

    // In turns: a paragraph of each native file every four bytes of RTF,
    // and the text file whole after the first few turns.
    freshDocument();
    Paragraph* textStart = setBody({""});
    SteppedLoad one(firstPath);
    SteppedLoad two(secondPath);
    ASSERT_TRUE(one.begin()) << L20_GetErrorStr();
    ASSERT_TRUE(two.begin()) << L20_GetErrorStr();
    ASSERT_EQ(two.file().form, Form::k210);
    ASSERT_EQ(two.file().pwdState, kPwdScrambled);
    int turns = 0;
    TextReadReport textReport;
    int textRead = -1;
    const std::vector<HChar> rtfInTurns = readRtf(rtfPath, [&] {
        one.step();
        two.step();
        if (++turns == 5)
            textRead = TextFile_ReadPlain(textPath, kTextSystem, textStart,
                                          TextLayout::kParagraphPerLine, textReport);
    });
    while (one.step() || two.step()) {
    }
    EXPECT_TRUE(one.endedSound()) << L20_GetErrorStr();
    EXPECT_TRUE(two.endedSound()) << L20_GetErrorStr();
    // The RTF reader's turns reached into both files' paragraphs.
    ASSERT_GT(turns, static_cast<int>(second.size()));

    EXPECT_EQ(one.texts(), first);
    EXPECT_EQ(two.texts(), second);
    EXPECT_EQ(rtfInTurns, rtfAlone);
    EXPECT_EQ(textRead, 1) << L20_GetErrorStr();
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"line one", "linetwo", "line three"}));
    // The NUL the text read dropped is its report's, and only its.
    EXPECT_EQ(textReport.dropped, 1);
}

// Two saves in turns would need two documents written at once; a save and
// a load of another file in turns show that the writer's file is its own:
// a 2.10 file under one password is read while another is written under
// another, and both keep their own scrambling.
TEST_F(SideBySide, AReadOfOneProtectedFileAndTheSaveOfAnotherKeepTheirOwnKeys) {
    const std::vector<std::string> paras = parasNamed("kept", 12);
    const std::string readPath = save(paras, "JWD21", u"a", "read.jwd");
    DocFile_SetPresetPassword(u"a");
    SteppedLoad load(readPath);
    ASSERT_TRUE(load.begin()) << L20_GetErrorStr();
    ASSERT_TRUE(load.step());
    // The save hashes its own password while the load is halfway.
    const std::vector<std::string> written = parasNamed("written", 5);
    const std::string writePath = save(written, "JWD21", u"other", "written.jwd");
    while (load.step()) {
    }
    EXPECT_TRUE(load.endedSound()) << L20_GetErrorStr();
    EXPECT_EQ(load.texts(), paras);

    DocFile_SetPresetPassword(u"other");
    SteppedLoad again(writePath);
    ASSERT_TRUE(again.begin()) << L20_GetErrorStr();
    while (again.step()) {
    }
    EXPECT_TRUE(again.endedSound()) << L20_GetErrorStr();
    EXPECT_EQ(again.texts(), written);
}

}  // namespace
}  // namespace test

/*
 * Checks the ini document that is held in memory: text is parsed, looked up or edited, and
 * serialized back to text. Two rules run through the tests. Lookups follow the first copy of a
 * section and the first copy of a key in it, ignoring case and surrounding blanks; edits leave
 * every line they do not concern byte for byte as it was. The expected texts are therefore written
 * out in full, line endings included. No file is touched, and edits take effect on the document
 * object alone until serialize is called.
 */
#include "platform/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Written by hand the way users and old installers wrote these files: a BOM,
// CRLF with one stray LF line, blanks and mixed case everywhere, quotes,
// duplicates, comments and a few lines that follow no rule.
const std::string kHandWritten =
    "\xEF\xBB\xBF; settings written by hand\r\n"  // 1
    "stray line before any section\r\n"           // 2 malformed
    "orphan=1\r\n"                                // 3 malformed
    "[Current Config]\r\n"                        // 4
    "  AutoSave = 10 \r\n"                        // 5
    "autosave=99\r\n"                             // 6 hidden by line 5
    "Name = \"  quoted with blanks  \"\r\n"       // 7
    "Single='x'\r\n"                              // 8
    "Mismatch=\"abc'\r\n"                         // 9
    "Empty=\r\n"                                  // 10
    "Eq=a=b\r\n"                                  // 11
    "JustText\r\n"                                // 12 malformed
    "; comment=not a key\r\n"                     // 13
    "# also a comment\r\n"                        // 14
    "[ frame ] trailing words\n"                  // 15
    "Left=12abc\n"                                // 16
    "\t Top\t=\t-7\n"                             // 17
    "[Broken\r\n"                                 // 18 malformed
    "Width=640\r\n"                               // 19 still in [frame]
    "=no key\r\n"                                 // 20 malformed
    "[CURRENT CONFIG]\r\n"                        // 21 hidden by line 4
    "AutoSave=5\r\n"                              // 22
    "Extra=only in the second copy\r\n"           // 23
    "[Korean]\r\n"                                // 24
    "\xEC\x9D\xB4\xEB\xA6\x84=\xED\x99\x8D\r\n"   // 25 이름=홍
    "Bytes=\xFF\xFEraw\r\n"                       // 26
    "NoEnding=last";                              // 27

TEST(IniDocument, HandWrittenFileReadsAsWindowsReadsIt) {
    const IniDocument doc = IniDocument::parse(kHandWritten);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    // An absent key is nullopt and a key without a value is an empty string, and the two must not
    // be mixed up. "Mismatch" keeps its quotes because the first and last do not match. "[Broken"
    // opens no section, so Width belongs to the frame section before it. Bytes that are not valid
    // UTF-8 come back unchanged.
    const Case cases[] = {
        {"current config", "AUTOSAVE", "10"},
        {"  Current Config ", " autosave ", "10"},
        {"Current Config", "Name", "  quoted with blanks  "},
        {"Current Config", "Single", "x"},
        {"Current Config", "Mismatch", "\"abc'"},
        {"Current Config", "Empty", ""},
        {"Current Config", "Eq", "a=b"},
        {"Current Config", "JustText", std::nullopt},
        {"Current Config", "; comment", std::nullopt},
        {"Current Config", "Extra", std::nullopt},  // only the first section counts
        {"FRAME", "left", "12abc"},
        {"frame", "top", "-7"},
        {"frame", "Width", "640"},
        {"Broken", "Width", std::nullopt},
        {"frame", "", std::nullopt},
        {"", "orphan", std::nullopt},
        {"Missing", "AutoSave", std::nullopt},
        {"Korean", "\xEC\x9D\xB4\xEB\xA6\x84", "\xED\x99\x8D"},
        {"korean", "bytes", "\xFF\xFEraw"},
        {"Korean", "NoEnding", "last"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.get(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;

    // Keys come in file order and in the spelling of their first copy. The second autosave is not
    // listed again, and Extra is absent because it stands in the later copy of the section.
    EXPECT_EQ(doc.keys("CURRENT config"),
              (std::vector<std::string>{"AutoSave", "Name", "Single", "Mismatch", "Empty", "Eq"}));
    EXPECT_TRUE(doc.keys("Missing").empty());
}

TEST(IniDocument, MalformedLinesAreReportedByNumber) {
    const IniDocument doc = IniDocument::parse(kHandWritten);
    std::vector<int> lines;
    for (const auto& bad : doc.malformed()) {
        lines.push_back(bad.line);
        EXPECT_FALSE(bad.reason.empty());
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 12, 18, 20}));
}

TEST(IniDocument, UntouchedFileSerializesByteForByte) {
    // Covers an empty text, blank lines only, and a last line without an ending, to which
    // serializing must not add one.
    for (const std::string& text :
         {kHandWritten, std::string(), std::string("\n\n"), std::string("[a]\r\nk=v")})
        EXPECT_EQ(IniDocument::parse(text).serialize(), text);
}

struct EditCase {
    const char* name;
    std::string before;
    // A plain function pointer accepts only lambdas without captures, so an edit has to spell out
    // its own values.
    void (*edit)(IniDocument&);
    std::string after;
};

// The blank after "old" shows the difference between a rewritten line, which loses it, and an
// untouched one, which keeps it. The empty line before [B] shows where new keys go and what a
// removed section takes along.
const std::string kSmall =
    "; head\r\n"
    "[A]\r\n"
    "k1 = old \r\n"
    "k2=2\r\n"
    "\r\n"
    "[B]\r\n"
    "x=1\r\n";

TEST(IniDocument, EditsChangeOnlyTheirOwnLines) {
    // For the dominant ending, the text has three LF lines and one CRLF line, so the new line gets
    // LF. Removing a key or a section takes all its copies, since a remaining one would become
    // visible in place of the first; setting a key changes the first copy alone.
    const EditCase cases[] = {
        {"rewrite keeps key spelling and spacing", kSmall,
         [](IniDocument& d) { d.set("a", "K1", "new"); },
         "; head\r\n[A]\r\nk1 = new\r\nk2=2\r\n\r\n[B]\r\nx=1\r\n"},
        {"new key goes before the section's trailing blank lines", kSmall,
         [](IniDocument& d) { d.set("A", "k3", "3"); },
         "; head\r\n[A]\r\nk1 = old \r\nk2=2\r\nk3=3\r\n\r\n[B]\r\nx=1\r\n"},
        {"new section is appended after a blank line", kSmall,
         [](IniDocument& d) { d.set("C", "y", "v"); }, kSmall + "\r\n[C]\r\ny=v\r\n"},
        {"value that would lose blanks or quotes is quoted", kSmall,
         [](IniDocument& d) { d.set("B", "x", " padded "); },
         "; head\r\n[A]\r\nk1 = old \r\nk2=2\r\n\r\n[B]\r\nx=\" padded \"\r\n"},
        {"key removal", kSmall, [](IniDocument& d) { d.removeKey("A", "k1"); },
         "; head\r\n[A]\r\nk2=2\r\n\r\n[B]\r\nx=1\r\n"},
        {"section removal takes its lines", kSmall, [](IniDocument& d) { d.removeSection("a"); },
         "; head\r\n[B]\r\nx=1\r\n"},
        {"missing key or section: nothing changes", kSmall,
         [](IniDocument& d) {
             // The three calls miss in different ways: a known section without the key, an unknown
             // section with a key that exists elsewhere, and an unknown section as a whole.
             d.removeKey("A", "none");
             d.removeKey("none", "k1");
             d.removeSection("none");
         },
         kSmall},
        {"a last line without ending gets one before the new line", "[A]\nk=1",
         [](IniDocument& d) { d.set("A", "j", "2"); }, "[A]\nk=1\nj=2\n"},
        {"new lines take the dominant ending", "[A]\nk=1\r\nm=2\nn=3\n",
         [](IniDocument& d) { d.set("A", "j", "4"); }, "[A]\nk=1\r\nm=2\nn=3\nj=4\n"},
        {"empty file", "", [](IniDocument& d) { d.set("S", "k", "v"); }, "[S]\nk=v\n"},
        {"BOM, comments and malformed lines stay", "\xEF\xBB\xBFjunk\n[A]\nbad line\nk=1\n",
         [](IniDocument& d) { d.set("A", "k", "2"); }, "\xEF\xBB\xBFjunk\n[A]\nbad line\nk=2\n"},
        {"every copy of a removed key goes", "[A]\nk=1\nK = 2\nm=3\n",
         [](IniDocument& d) { d.removeKey("a", "k"); }, "[A]\nm=3\n"},
        {"every copy of a removed section goes", "[A]\nk=1\n[B]\nx=1\n[a]\nk=2\n",
         [](IniDocument& d) { d.removeSection("A"); }, "[B]\nx=1\n"},
        {"a write lands in the first copy of a section", "[A]\nk=1\n[a]\nk=2\n",
         [](IniDocument& d) { d.set("A", "k", "9"); }, "[A]\nk=9\n[a]\nk=2\n"},
    };
    for (const auto& c : cases) {
        // Parsed anew for each case, so that no edit builds on an earlier one.
        IniDocument doc = IniDocument::parse(c.before);
        c.edit(doc);
        EXPECT_EQ(doc.serialize(), c.after) << c.name;
    }
}

TEST(IniDocument, RemovedKeyAndSectionReadAsMissing) {
    // Removing k takes both copies in [A], and the k=3 in the later [a] must not surface in their
    // place. Removing the section then has to take both [A] and [a].
    IniDocument doc = IniDocument::parse("[A]\nk=1\nK=2\n[a]\nk=3\n[B]\nx=1\n");
    doc.removeKey("A", "k");
    EXPECT_EQ(doc.get("A", "k"), std::nullopt);
    doc.removeSection("a");
    EXPECT_EQ(doc.get("A", "k"), std::nullopt);
    EXPECT_TRUE(doc.keys("A").empty());
    EXPECT_EQ(doc.get("B", "x"), "1");
}

TEST(IniDocument, EveryValueReadsBackAsWritten) {
    // These are the values that a plain "key=value" line could lose or change: outer blanks and a
    // tab would be trimmed, and a matching pair of quotes would be stripped, so "\"q\"" would read
    // back as q unless it is quoted once more.
    const std::string values[] = {"",     " a",  "a ",           "\"q\"", "'q'",  "\"",
                                  "'x\"", "x=y", "\xED\x95\x9C", "\t",    "\"\"", "a \"b\" c"};
    for (const auto& value : values) {
        IniDocument doc = IniDocument::parse("[S]\nk=old\n");
        // Rewriting an existing line and inserting a new one are separate edits, so both are tried
        // with each value.
        doc.set("S", "k", value);
        doc.set("S", "new", value);
        // The text is parsed again because the edited document might answer from memory and hide a
        // value that was written wrongly.
        const IniDocument reread = IniDocument::parse(doc.serialize());
        EXPECT_EQ(reread.get("S", "k"), value) << "[" << value << "]";
        EXPECT_EQ(reread.get("S", "new"), value) << "[" << value << "]";
    }
}

}  // namespace

// The markup writer: a document as a DOVIZ text. The head (page set-up,
// summary, the faces used, the style list) comes from the current
// document, the body from a ring of paragraphs: the current document's
// body for a file, the paste buffer's copied paragraphs for the clipboard.
#pragma once

#include <string>

struct Paragraph;

struct JmlWriteOptions {
    int codeType =
        1;  // the setting DovizConvCodeType: 0 Johab, 2 Shift-JIS, 3 GB, 4 Big Five, else KS
};

// The options of a save format tag: "JML" or "JML/" and a code name
// (KSSM, KS, SJIS, GB, BF).
JmlWriteOptions Jml_OptionsOfTag(const std::string& tag);

// Which paragraphs of a ring: all (a document's body), or those after its
// head (the paste buffer, whose head holds nothing copied).
enum class JmlRange { kWholeRing, kAfterHead };

// The text of a ring's paragraphs. 1, or 0 with a pending error when memory
// runs out (the text is then empty).
int JmlW_WriteToMemory(Paragraph* head, JmlRange range, std::string& out,
                       const JmlWriteOptions& options = {});

// The current document saved as markup at path. The old file is replaced
// only by a complete new one; 0 with a pending error naming the file when
// it cannot be made.
int JmlW_WriteDocument(const std::string& path, const JmlWriteOptions& options = {});

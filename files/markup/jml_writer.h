// The markup writer: a document as a DOVIZ text. The head (page set-up,
// summary, the faces used, the style list) comes from the current
// document, the body from a ring of paragraphs: the current document's
// body for a file, the paste buffer's copied paragraphs for the clipboard.
#pragma once

#include <string>

struct Paragraph;

struct JmlWriteOptions {
    // 0 Johab, 2 Shift-JIS, 3 GB, 4 Big Five, other values KS; -1 the
    // setting DovizConvCodeType.
    int codeType = -1;
};

// The options of a save format tag: "JML/" and a code name (KSSM, KS,
// SJIS, GB, BF), or "JML" (or another name) for the setting's code set.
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

// Foreign formats through the converter module: web pages read into the
// document (recognised, turned into the markup and read by the markup
// reader) and documents written as web pages.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/password_text.h"

// The request a conversion carries: each conversion makes its own and
// passes it down, and it goes (its password wiped) when the conversion ends. The converter is part
// of the program: nothing is loaded from a search path.
struct ConvRec {
    int format = 0;          // answered by recognition: 2 a web page
    bool protectedFile = false;  // answered by recognition
    std::string tag;         // handed to the file action ("HTM")
    std::string description;
    std::string source;      // full paths
    std::string output;
    std::string basePath;    // where a downloaded page's names are found
    const std::map<std::string, std::string>* fetched = nullptr;  // pictures fetched for it
    int htmlCode = 1;        // 1 KS, 5 JIS, 6 SJIS, 8 GB, 9 BF
    bool htmlCodeChosen = false;  // set for this page: it overrides the page's own
    int option = 0;
    int answer = 0;          // handed back to the web-page opener
    PasswordText password;   // wiped when the record goes
    std::string message;     // what a failed conversion says
    std::size_t unheld = 0;  // characters of the page the internal code lacks
};

// 1 when the converter recognises the file, with its description and
// format number (2: a web page).
int Conv_Detect(const std::string& path, std::string* description, int* kind);
// Converts a recognised file and reads the result into the current
// document (load flags as DocFile_Load takes them). 1, or 0 with the error.
int Conv_ImportFile(const std::string& path, int format, std::int32_t loadFlags);
// The code of a conversion's page text, by number or by tag ("HTM/KS" 1,
// "HTM/JIS" 5, "HTM/SJIS" 6, "HTM/GB" 8, "HTM/BF" 9); a tag of no code
// leaves the conversion's own.
void Conv_SetHtmlCode(ConvRec& conversion, int code);
int Conv_SetHtmlCodeByTag(ConvRec& conversion, const std::string& tag);
void Conv_SetOption(ConvRec& conversion, int value);
// The web-page opener's conversion of a downloaded page into a markup file
// at `output`; names in the page are found under `basePath` when given.
// `value` gets 1 when the page was not recognised. Pictures in `fetched`
// take the local files given there. 1 on success.
int TextFile_HtmlImportText(const std::string& path, const std::string& output,
                            const std::string* basePath, int* value,
                            const std::map<std::string, std::string>* fetched = nullptr);

// Deletes the files that saving as HTML for a temporary view made (pictures).
void TextFile_HtmlAddCreatedFile(const std::string& name);
void TextFile_HtmlFreeCreatedFiles();
// Exports the current document as HTML (htmlFlag 1) or the markup, in a
// text code. 1 on success.
int TextFile_ExportByConverter(const std::string& path, int code, int htmlFlag);

// Documents saved as web pages by our own writer, with their pictures.
#pragma once

#include <string>
#include <vector>

// One picture of the page: where it comes from and the file written for it.
struct HtmlPicture {
    int kind = 0;          // 0 linked file, 2 embedded
    std::string source;    // the picture's file
    std::string output;    // the file beside the page
    std::string fileName;  // as the page names it: a plain name, no folder
};

// Writes the listed pictures: GIF and JPEG files copied, others converted
// to GIF. Purpose 2 (a temporary view) lists them for deletion at exit; 3
// writes none. A picture that cannot be written is left out.
int Html_WritePictures(const std::vector<HtmlPicture>& pictures, int purpose);
// The page's text code for UTF-8.
inline constexpr int kHtmlUtf8 = 3;

// The current document, a copy's scrap (its paragraphs after the empty
// anchor), as a UTF-8 page for the clipboard; pictures are left out, as
// no file can go beside it.
std::string Html_RenderCopy();
// The current document as a web page in a text code, its pictures beside
// it. 1, or 0 with the error pending.
int Html_ExportDocument(const std::string& path, int code, int purpose = 0);

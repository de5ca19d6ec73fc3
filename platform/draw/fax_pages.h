// Fax page files: TIFF class F, one page after another, each a bilevel
// picture 1728 pixels wide at 204 x 196 dots per inch, coded as CCITT
// Group 3 (one-dimensional).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QImage;

inline constexpr int kFaxWidthPx = 1728;
inline constexpr int kFaxDpiAcross = 204;
inline constexpr int kFaxDpiDown = 196;

class FaxPageFile {
  public:
    FaxPageFile();
    ~FaxPageFile();
    FaxPageFile(const FaxPageFile&) = delete;
    FaxPageFile& operator=(const FaxPageFile&) = delete;

    // Starts the file (replacing one of that name); false when it cannot
    // be written.
    bool open(const std::string& path);
    // Appends a page: dark pixels (grey below the middle) print black;
    // the picture is cut or padded to the fax width.
    bool addPage(const QImage& page);
    // Completes the file; false when writing failed.
    bool close();
    bool isOpen() const;
    const std::string& path() const { return path_; }
    int pages() const { return pages_; }

  private:
    struct Tiff;
    std::unique_ptr<Tiff> tiff_;
    std::string path_;
    int pages_ = 0;
};

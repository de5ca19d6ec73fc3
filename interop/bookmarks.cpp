/*
 * Collects the user's bookmarks from two sources, an HTML bookmark file and a folder tree of
 * ".url" files, and reports both through the callbacks of a BookmarkWalker. BookmarkParser and
 * walkFavorites drive the callbacks in the same order: a folder, what it holds, then its end, with
 * a zero answer stopping the walk. Inet_BookmarkList uses them to build a flat list, and
 * BookmarkDocument to write markup that the browser bookmark action reads in as a document. The
 * parser keeps references to the bytes and the walker, so both must outlive its run.
 */
#include "interop/bookmarks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/markup/jml_format.h"
#include "files/markup/jml_reader.h"
#include "model/action_phase.h"
#include "platform/busy.h"
#include "platform/charcode/convert.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini_access.h"

namespace {

constexpr std::size_t kMaxTagBytes = 764;
constexpr std::size_t kMaxTextBytes = 4096;
constexpr std::size_t kMaxBookmarkFileBytes = 32 << 20;
constexpr int kMaxFolderDepth = 64;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Tag names: TITLE 0, DL 1, DD 2, DT 3, A 4, TD 5, HR 6; each "/" adds 7.
int tagIndex(const std::string& tag) {
    // Cutting at the first blank keeps slashes inside attributes, such as those of an address,
    // from being counted. "/DL" gives 1 + 7 = 8, and a name not in the table, such as "H3", gives
    // -1 with or without a slash.
    std::string name = tag.substr(0, tag.find_first_of(" \t\r\n"));
    int add = 0;
    std::string plain;
    for (char c : name) {
        if (c == '/') add += 7;
        else plain += c;
    }
    static const char* kNames[] = {"title", "dl", "dd", "dt", "a", "td", "hr"};
    plain = lower(plain);
    for (int i = 0; i < 7; ++i)
        if (plain == kNames[i]) return i + add;
    return -1;
}

// HTML's character references in names and addresses.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t semi = s.find(';', i);
        // An "&" with no semicolon within the next 10 characters is plain text, as in an address
        // with several query parameters.
        if (semi == std::string::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        const std::string ent = s.substr(i + 1, semi - i - 1);
        if (ent == "amp") out += '&';
        else if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "quot") out += '"';
        else if (ent == "#39" || ent == "apos") out += '\'';
        else {
            // An unknown reference is copied whole, with its "&" and ";".
            out += s.substr(i, semi - i + 1);
        }
        // The scan resumes after the semicolon, so decoded text is not decoded again: "&amp;lt;"
        // becomes "&lt;", not "<".
        i = semi;
    }
    return out;
}

class BookmarkParser {
  public:
    BookmarkParser(const std::string& bytes, const BookmarkWalker& w) : s_(bytes), w_(w) {}

    // Returns 1 even when a callback stopped the walk, so the result does not tell whether all
    // bookmarks were delivered.
    int run() {
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') {
                ++pos_;
                continue;
            }
            const std::string tag = readTag(kMaxTagBytes);
            const int index = tagIndex(tag);
            if (index == 0 || index == 7) {
                // A title's text and the tag after it are consumed here, so they cannot be taken
                // for an entry.
                readText();
                readTag(kMaxTagBytes);
            } else if (index == 1) {
                first_ = true;
                ++depth_;
            } else if (index == 8) {
                // With one folder inside the outer list, depth_ goes 1, 2 and then back to 1,
                // where folderEnd is called; the final end tag brings it to 0 and calls nothing.
                if (depth_ > 0) --depth_;
                // The outermost list's end closes no folder.
                if (depth_ > 0 && w_.folderEnd && !w_.folderEnd()) return 1;
            } else if (index == 3 || index == 5 || index == 10 || index == 12) {
                if (!entry()) return 1;
            }
        }
        return 1;
    }

  private:
    // A tag's text after "<", up to ">".
    std::string readTag(std::size_t max) {
        if (pos_ < s_.size() && s_[pos_] == '<') ++pos_;
        const std::size_t end = s_.find('>', pos_);
        const std::size_t stop = end == std::string::npos ? s_.size() : end;
        // Only the copy is cut to max; the position still moves past the real ">". A tag that is
        // never closed takes the rest of the bytes and so ends the parse.
        std::string tag = s_.substr(pos_, std::min(stop - pos_, max));
        pos_ = end == std::string::npos ? s_.size() : end + 1;
        return tag;
    }

    // Text up to the next "<"; inside an ISO-2022 double-byte run a "<"
    // belongs to the text.
    std::string readText() {
        std::string out;
        bool doubleByte = false;
        while (pos_ < s_.size() && out.size() < kMaxTextBytes) {
            const char c = s_[pos_];
            if (c == '\x1b') {
                // The second set of escapes returns to single-byte text. In between, the byte
                // value of "<" can be half of a character, and stopping there would split the
                // name. The view is limited to the bytes left, so an escape at the very end is not
                // read past.
                const std::string_view rest(s_.data() + pos_, std::min<std::size_t>(4, s_.size() - pos_));
                if (rest.substr(0, 3) == "\x1b$B" || rest.substr(0, 3) == "\x1b$@" || rest == "\x1b$(D") doubleByte = true;
                else if (rest.substr(0, 3) == "\x1b(B" || rest.substr(0, 3) == "\x1b(J") doubleByte = false;
            } else if (c == '<' && !doubleByte) {
                break;
            }
            out += c;
            ++pos_;
        }
        return out;
    }

    static std::string clean(const std::string& text) {
        std::string out = unescape(text);
        while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
        std::size_t lead = 0;
        while (lead < out.size() && std::isspace(static_cast<unsigned char>(out[lead]))) ++lead;
        return out.substr(lead);
    }

    bool entry() {
        // The next tag: "A" is a link, anything else ("H3") a folder.
        while (pos_ < s_.size() && s_[pos_] != '<') ++pos_;
        // Running out of input is not a refusal by a callback, so it answers true and lets run end
        // by itself.
        if (pos_ >= s_.size()) return true;
        const std::string tag = readTag(519);
        const bool link = tagIndex(tag) == 4;
        const std::string name = clean(readText());
        // Skips the end tag, and with it whatever is left of a name that readText cut at its
        // limit.
        readTag(kMaxTagBytes);
        const bool first = first_;
        // Cleared before the callback, so only one entry after each list start is reported as
        // first.
        first_ = false;
        if (link) {
            std::string address;
            // The lowered copy serves only to find the attribute; the address is cut from the
            // original tag, which keeps its case. Lowering works byte for byte, so positions
            // agree: in a tag starting A HREF=" the match is at 2 and the address starts at 2 + 6
            // = 8.
            const std::string lowered = lower(tag);
            if (const auto href = lowered.find("href=\""); href != std::string::npos) {
                const std::size_t from = href + 6;
                const std::size_t end = tag.find('"', from);
                address = unescape(tag.substr(from, end == std::string::npos ? std::string::npos : end - from));
            } else if (const auto quote = tag.find('"'); quote != std::string::npos) {
                // With no href in double quotes, the first quoted string in the tag is taken as
                // the address.
                const std::size_t end = tag.find('"', quote + 1);
                address = unescape(tag.substr(quote + 1, end == std::string::npos ? std::string::npos : end - quote - 1));
            }
            // A callback that is not set counts as a yes.
            return !w_.link || w_.link(address, name, first);
        }
        if (depth_ >= kMaxFolderDepth) return true;
        return !w_.folder || w_.folder(name, first);
    }

    const std::string& s_;
    const BookmarkWalker& w_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool first_ = true;
};

int walkFavorites(const std::filesystem::path& folder, const BookmarkWalker& w, int depth) {
    std::error_code ec;
    std::vector<std::filesystem::path> folders, links;
    // With the error code passed in, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec)) folders.push_back(entry.path());
        else if (lower(entry.path().extension().string()) == ".url") links.push_back(entry.path());
    }
    // The directory iterator promises no order, so sorting gives the same sequence on every run.
    std::sort(folders.begin(), folders.end());
    std::sort(links.begin(), links.end());
    for (const auto& f : folders) {
        const int answer = w.folder ? w.folder(f.filename().string(), false) : 1;
        if (!answer) return 0;
        // At the depth limit a folder is still reported and closed, but what it holds is left out.
        // A zero from below is passed up through every level.
        if (depth < kMaxFolderDepth && !walkFavorites(f, w, depth + 1)) return 0;
        if (w.folderEnd && !w.folderEnd()) return 0;
    }
    for (const auto& l : links) {
        const std::string url = L20_GetIniString("InternetShortcut", "URL", "", l.string()).substr(0, 500);
        if (url.empty()) continue;
        if (w.link && !w.link(url, l.stem().string(), false)) return 0;
    }
    return 1;
}

// The writer of the bookmark document's markup.
class BookmarkDocument {
  public:
    // Setting the indent afresh matters for the second heading: folders left open by the first
    // source would otherwise push the next section to the right.
    void heading(const std::string& text) {
        out_ += "<P><TEXT><FI SIZE=400 ATTR=B>" + escaped(text) + "</FI></TEXT></P><P></P>\n";
        indent_ = 500;
    }
    BookmarkWalker walker() {
        BookmarkWalker w;
        w.folder = [this](const std::string& name, bool) {
            out_ += "<P><PSTYLE LMARGIN=" + std::to_string(indent_) + "><TEXT><FI SIZE=300>* " + escaped(name) +
                    "</FI></TEXT></P>\n";
            // The margin runs 500, 1500 and so on to 16500, then 17250, where it stays however
            // deep the folders go.
            indent_ = indent_ > 16250 ? 17250 : indent_ + 1000;
            ++items_;
            return 1;
        };
        w.link = [this](const std::string& address, const std::string& name, bool) {
            out_ += "<P><PSTYLE LMARGIN=" + std::to_string(indent_) + "><CTRLCODE ID=BOX><BOX TYPE=HYPERTEXT>";
            out_ += "<MARGIN OUTLEFT=14 OUTRIGHT=14 OUTTOP=0 OUTBOTTOM=0 INLEFT=14 INRIGHT=14 INTOP=0 INBOTTOM=0>";
            out_ += "<CELL LLINE=0 RLINE=0 TLINE=0 BLINE=0 HYPERTYPE=2 HID=\"[HTML]\"";
            out_ += " HREF=\"" + escaped(address) + "\">";
            out_ += "<P><PSTYLE ALIGN=CENTER><TEXT><FI COLOR=BLUE SHADECOLOR=BLUE ATTR=U>";
            out_ += escaped(name);
            out_ += "</FI></TEXT></P></CELL></CTRLCODE></P>\n";
            ++items_;
            return 1;
        };
        w.folderEnd = [this] {
            indent_ = std::max(0, indent_ - 1000);
            out_ += "<P><PSTYLE LMARGIN=" + std::to_string(indent_) + "></P>\n";
            return 1;
        };
        return w;
    }
    void rule() {
        out_ += "<P></P><P><CTRLCODE ID=LINE><DATA SX=0 SY=212 EX=10629 EY=212 SIZE=71></CTRLCODE></P><P></P>\n";
    }
    std::string text() const {
        // The CODE named here has to match the code set that escaped uses for names and addresses.
        return "<DOVIZ VER=\"DOVIZ1.1\" CODE=KS>\n<BODY>\n" + out_ + "</BODY>\n</DOVIZ>\n";
    }
    int items() const { return items_; }

  private:
    static std::string escaped(const std::string& utf8) {
        return Jml_EncodeText(Code_Utf8ToHStr(utf8), Jml_CodeSetOfName("KS").number);
    }
    std::string out_;
    int indent_ = 0;
    int items_ = 0;
};

void bookmarkListHandler() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    const std::string markup = Inet_BookmarksMarkup();
    // With neither source found there is nothing to read in, and the handler leaves without
    // setting a result.
    if (markup.empty()) return;
    L20_BusyBeginWait(1);
    JmlReadRequest request;
    // The request only borrows the bytes, so markup must stay alive and unchanged until
    // Jml_ReadDocument returns.
    request.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(markup.data()), markup.size());
    request.head = JmlHead::kKeepTarget;
    const int ok = Jml_ReadDocument(request);
    L20_BusyEnd();
    Cmd_SetResult(ok);
}

}  // namespace

std::string Inet_FindNetscapeFile() {
    // A file in the program folder wins over the browser profiles. Among several profiles the
    // first one the iterator meets is used, and that order is not fixed.
    const std::string own = L20_GetDir(kDirProgram) + "bookmark.htm";
    if (std::filesystem::is_regular_file(own)) return own;
    const char* home = std::getenv("HOME");
    if (!home) return {};
    std::error_code ec;
    const std::filesystem::path profiles = std::filesystem::path(home) / ".mozilla" / "firefox";
    for (const auto& entry : std::filesystem::directory_iterator(profiles, ec)) {
        const auto candidate = entry.path() / "bookmarks.html";
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

int Inet_ParseBookmarkFile(const std::string& bytes, const BookmarkWalker& walker) {
    return BookmarkParser(bytes, walker).run();
}

int Inet_EnumNetscapeBookmarks(const BookmarkWalker& walker) {
    const std::string path = Inet_FindNetscapeFile();
    if (path.empty()) return 0;
    std::error_code ec;
    // The size is checked before reading so that an oversized file is not loaded; a file of
    // exactly 32 MiB still passes.
    if (std::filesystem::file_size(path, ec) > kMaxBookmarkFileBytes || ec) return 0;
    std::string bytes;
    if (File_ReadAll(path, bytes) != 0) return 0;
    return Inet_ParseBookmarkFile(bytes, walker);
}

std::string Inet_FavoritesFolder() {
    const std::string folder = L20_GetDir(kDirProgram) + "Favorites";
    return std::filesystem::is_directory(folder) ? folder : std::string();
}

int Inet_EnumFavorites(const BookmarkWalker& walker) {
    const std::string folder = Inet_FavoritesFolder();
    if (folder.empty()) return 0;
    // The walk's answer is dropped: 1 means that the folder exists, even if it is empty or a
    // callback stopped early.
    walkFavorites(folder, walker, 0);
    return 1;
}

std::vector<BookmarkEntry> Inet_BookmarkList() {
    std::vector<BookmarkEntry> list;
    int depth = 0;
    BookmarkWalker w;
    w.folder = [&](const std::string& name, bool) {
        // A folder carries the depth it stands at and its contents one more; the end entry returns
        // to the folder's own. A top-level folder with one link gives 0, 1, 0.
        list.push_back({BookmarkEntry::Kind::kFolder, name, {}, depth++});
        return 1;
    };
    w.link = [&](const std::string& address, const std::string& name, bool) {
        list.push_back({BookmarkEntry::Kind::kLink, name, address, depth});
        return 1;
    };
    w.folderEnd = [&] {
        if (depth > 0) --depth;
        list.push_back({BookmarkEntry::Kind::kFolderEnd, {}, {}, depth});
        return 1;
    };
    Inet_EnumNetscapeBookmarks(w);
    // A file whose folders were left open closes them here.
    while (depth > 0) w.folderEnd();
    // The depth is back at 0 here, so favorites start at the top level again.
    Inet_EnumFavorites(w);
    return list;
}

std::string Inet_BookmarksMarkup() {
    BookmarkDocument doc;
    doc.heading("Netscape Bookmark");
    const bool netscape = Inet_EnumNetscapeBookmarks(doc.walker()) != 0;
    doc.rule();
    doc.heading("InternetExplorer Bookmark");
    const bool favorites = Inet_EnumFavorites(doc.walker()) != 0;
    // Headings alone are not worth a document, so the text is dropped if both sources are missing.
    // One source that exists but is empty still gives both headings.
    if (!netscape && !favorites) return {};
    return doc.text();
}

void Inet_InstallBookmarkActions() {
    Cmd_InstallHandler(kActBrowserBookmarkList, &bookmarkListHandler);
}

// The lowest layer of the RTF reader: bytes become tokens, control words
// are found in the keyword table, one token can be pushed back, and each
// token goes to a handler chosen by its class or, for destinations, by the
// destination's number. It knows nothing of documents.
//
// Each read has a reader of its own (RtfReader), passed to every call:
// readers share nothing, so texts can be read one after the other or
// side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/rtf/rtf_keywords.h"

// Token classes.
enum RtfClass : std::int32_t {
    kRtfNone = -1,
    kRtfUnknown = 0,
    kRtfGroup = 1,
    kRtfText = 2,
    kRtfControl = 3,
    kRtfEof = 4,
};
inline constexpr int kRtfClasses = 5;
// Majors of a group token.
inline constexpr int kRtfBeginGroup = 0;
inline constexpr int kRtfEndGroup = 1;
// The parameter of a control word written without one.
inline constexpr std::int32_t kRtfNoParam = 32768;
// Characters of one token kept in its text; the rest are read and dropped.
inline constexpr int kRtfTokenText = 1024;

// Error codes of the reader. 100 to 126 are the format's own; the rest
// refuse hostile input that the format's readers never met.
enum RtfError : int {
    kRtfErrNone = 0,
    kRtfErrMalfunction = 100,
    kRtfErrUngetTwice = 101,
    kRtfErrUngetNothing = 102,
    kRtfErrFontForm = 103,
    kRtfErrFontOpen = 104,
    kRtfErrFontClose = 105,
    kRtfErrFontAlloc = 106,
    kRtfErrFontNumber = 107,
    kRtfErrFontFamily = 108,
    kRtfErrFontName = 109,
    kRtfErrFontNameAlloc = 110,
    kRtfErrColorAlloc = 111,
    kRtfErrColorEntry = 112,
    kRtfErrStyleTextAlloc = 113,
    kRtfErrStyleAlloc = 114,
    kRtfErrStyleOpen = 115,
    kRtfErrStyleName = 116,
    kRtfErrStyleNumber = 117,
    kRtfErrStyleClose = 118,
    kRtfErrStyleNameAlloc = 119,
    kRtfErrStyleEntryAlloc = 120,
    kRtfErrStyleLoop = 121,
    kRtfErrNoOpenBrace = 122,
    kRtfErrNoCloseBrace = 123,
    kRtfErrPicture = 124,
    kRtfErrShape = 125,
    kRtfErrDrawObject = 126,
    kRtfErrNesting = 127,
    kRtfErrBinaryLength = 128,
};

// Groups nested deeper than this are refused: RTF writers stay far below
// it, and a hostile file must not run the reader out of memory or stack.
inline constexpr int kRtfMaxNesting = 256;
// The longest \bin block accepted.
inline constexpr std::int64_t kRtfMaxBinary = std::int64_t{256} << 20;

struct RtfToken {
    std::int32_t cls = kRtfNone;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t param = kRtfNoParam;
    // A shape word read in place of the "{" that opened its group.
    bool inPlaceOfBrace = false;
    std::int32_t textLength = 0;
    char* text = nullptr;  // kRtfTokenText bytes in the reader's block

    bool isGroup(int which) const { return cls == kRtfGroup && major == which; }
    bool isWord(int maj, int min) const {
        return cls == kRtfControl && major == maj && minor == min;
    }
    std::string_view view() const { return {text, static_cast<std::size_t>(textLength)}; }
};

// The font table's entries.
struct RtfFont {
    std::string name;  // at most 39 bytes
    std::int32_t number = 0;
    std::int32_t family = 0;
    std::int32_t codePage = 0;
    std::int32_t charset = -1;
    std::int32_t pitch = 0;
    std::int32_t face[7] = {};
    std::int32_t textCode = 1;
};

struct RtfColor {
    std::int32_t red = -1, green = -1, blue = -1;
    std::int32_t palette = 0;     // the nearest of the sixteen colours
    std::int32_t textColour = 0;  // that colour's index among the text colours
};

struct RtfStyle {
    std::string name;  // at most 39 bytes
    std::int32_t number = -1;
    std::int32_t basedOn = 222;
    std::int32_t next = -1;
    std::int32_t index = 0;  // the program's style
};

using RtfByteSource = bool (*)(void* context, std::uint8_t* byte);
struct RtfReader;
using RtfHandler = void (*)(RtfReader& r);
using RtfMessageSink = void (*)(const char* message);
// Receives the bytes of a \bin block; null drops them.
using RtfBinarySink = void (*)(RtfReader& r, void* context, const std::uint8_t* bytes,
                               std::size_t size);

struct RtfSetup {
    RtfMessageSink messages = nullptr;
    void (*styleAdded)(RtfReader& r, RtfStyle& style) = nullptr;
    void (*fontTableComplete)(RtfReader& r) = nullptr;
};

struct RtfReader {
    RtfReader() = default;
    RtfReader(const RtfReader&) = delete;
    RtfReader& operator=(const RtfReader&) = delete;
    // The token block, when a read did not free it.
    ~RtfReader();

    RtfToken token;
    RtfToken pending;  // cls kRtfNone: nothing pushed back
    int pendingChar = -1;
    int error = kRtfErrNone;
    RtfByteSource source = nullptr;
    void* sourceContext = nullptr;
    RtfBinarySink binarySink = nullptr;
    void* binaryContext = nullptr;
    RtfSetup setup;
    RtfHandler classHandlers[kRtfClasses] = {};
    RtfHandler destHandlers[rtf_minor::kDestinations] = {};
    // Lists of the table readers; the last read is at the back.
    std::vector<RtfFont> fonts;
    std::vector<RtfColor> colors;
    std::vector<RtfStyle> styles;
    char* block = nullptr;  // both token texts
    std::int64_t bytesRead = 0;
    // Groups being skipped whole: drawing objects inside them are not read.
    int skipping = 0;
    // The input ended inside a picture or a \bin block: what came before
    // it is kept, the picture is left out, and the reader says so.
    bool cutShort = false;
    // The input ended with groups still open: a text cut short.
    bool unclosed = false;
    // The source gave its last byte.
    bool ended = false;
    // A \bin block is being read: its bytes are data, whatever they are.
    bool inBinary = false;
    // Offered the words the keyword table does not know before the filtered
    // reader drops them.
    RtfHandler unknownWord = nullptr;
    // Offered the word after "{\*" that the keyword table does not know:
    // true when it read the group to its end, else the group is skipped.
    bool (*ignorableWord)(RtfReader& r, std::string_view word) = nullptr;
};

// Starts a read: the keyword index, the handlers (the built-in
// destinations installed), the lists emptied, the token block made. 0
// when the block cannot be allocated.
int Rtf_ReaderInit(RtfReader& r, const RtfSetup& setup);
void Rtf_ReaderFree(RtfReader& r);
void Rtf_SetClassHandler(RtfReader& r, int cls, RtfHandler fn);
void Rtf_SetDestHandler(RtfReader& r, int number, RtfHandler fn);
RtfHandler Rtf_ClassHandler(RtfReader& r, int cls);
RtfHandler Rtf_DestHandler(RtfReader& r, int number);

// One raw token; answers its class.
int Rtf_NextToken(RtfReader& r);
// Reads raw tokens to the end of the group just opened; false at the end
// of the input or on an error.
bool Rtf_SkipOpenRawGroup(RtfReader& r);
// The filtered token every handler reads: mode 1 returns "{" at once,
// mode 0 looks behind it for an ignorable group or a shape word.
int Rtf_GetToken(RtfReader& r, int mode = 0);
// 1, or 0 with error 101 or 102.
int Rtf_UngetToken(RtfReader& r);
// Hands the current token to its handler; 1 to go on, 0 to stop.
int Rtf_Dispatch(RtfReader& r);
// Reads a whole text from the source; 1 when no error was raised.
int Rtf_Parse(RtfReader& r, RtfByteSource source, void* context);

// Sets the error (the first one stays).
void Rtf_SetError(RtfReader& r, int code);
// The message for the current error, at most size - 1 characters.
void Rtf_ErrorText(RtfReader& r, char* buffer, std::size_t size);
// The text of an error code.
const char* Rtf_ErrorName(int code);
// Formats a diagnostic of at most 127 characters for the message sink.
void Rtf_Message(RtfReader& r, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Handler utilities.
void Rtf_SkipGroup(RtfReader& r);
void Rtf_SkipIgnorable(RtfReader& r);
void Rtf_DispatchGroup(RtfReader& r);
// Gathers a run of text tokens, ";" left out, at most size - 1 kept.
void Rtf_CollectText(RtfReader& r, std::string& out, std::size_t size);
int Rtf_ReadText(RtfReader& r, std::string& out, std::size_t size);
void Rtf_SkipText(RtfReader& r);

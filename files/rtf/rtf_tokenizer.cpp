// The RTF tokenizer, the filtered token reader and the dispatch loop.
#include "files/rtf/rtf_tokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/memory.h"

RtfReader g_rtf;

namespace {

constexpr int kMaxControlBytes = 10;

bool isAsciiLetter(int ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

void clearToken(RtfToken& token) {
    token.cls = kRtfNone;
    token.major = 0;
    token.minor = 0;
    token.param = kRtfNoParam;
    token.inPlaceOfBrace = false;
    token.textLength = 0;
    if (token.text) token.text[0] = 0;
}

void appendText(int ch) {
    RtfToken& t = g_rtf.token;
    if (t.textLength < kRtfTokenText - 1) {
        t.text[t.textLength++] = static_cast<char>(ch);
        t.text[t.textLength] = 0;
    }
}

// The next byte that can be text: control bytes other than tab, CR and LF
// are passed over, and a long run of them ends the input.
int readByte() {
    int controls = 0;
    std::uint8_t byte = 0;
    while (g_rtf.source && g_rtf.source(g_rtf.sourceContext, &byte)) {
        ++g_rtf.bytesRead;
        if (byte >= 32 || byte == '\r' || byte == '\n' || byte == '\t') return byte;
        if (++controls > kMaxControlBytes) return -1;
    }
    g_rtf.ended = true;
    return -1;
}

int readChar() {
    const int ch = readByte();
    if (ch >= 0) appendText(ch);
    return ch;
}

int hexValue(int ch) {
    ch = std::tolower(ch);
    return ch >= '0' && ch <= '9' ? ch - '0' : ch - 87;
}

void lookupWord(std::string_view name) {
    const RtfKeyword* row = Rtf_Lookup(name, false);
    if (!row) return;
    g_rtf.token.cls = kRtfControl;
    g_rtf.token.major = row->major;
    g_rtf.token.minor = row->minor;
}

// Digits beyond what 32 bits hold are read and the value kept at the
// limit, so that a long parameter can neither overflow nor wrap. `before`
// follows the text length before the last character read.
void readParameter(int& ch, std::int32_t& before) {
    bool negative = false;
    if (ch == '-') {
        negative = true;
        before = g_rtf.token.textLength;
        ch = readChar();
    }
    std::int64_t value = 0;
    while (ch >= '0' && ch <= '9') {
        value = std::min<std::int64_t>(value * 10 + (ch - '0'), INT32_MAX);
        before = g_rtf.token.textLength;
        ch = readChar();
    }
    g_rtf.token.param = static_cast<std::int32_t>(negative ? -value : value);
}

// The bytes of a \bin block go to the binary sink unfiltered.
void readBinary(std::int32_t count) {
    if (count < 0 || count > kRtfMaxBinary) {
        Rtf_SetError(kRtfErrBinaryLength);
        return;
    }
    std::uint8_t chunk[4096];
    std::size_t filled = 0;
    std::int32_t left = count;
    if (g_rtf.pendingChar >= 0 && left > 0) {
        chunk[filled++] = static_cast<std::uint8_t>(g_rtf.pendingChar);
        g_rtf.pendingChar = -1;
        --left;
    }
    while (left > 0) {
        g_rtf.inBinary = true;
        const bool got = g_rtf.source && g_rtf.source(g_rtf.sourceContext, &chunk[filled]);
        g_rtf.inBinary = false;
        if (!got) {
            g_rtf.cutShort = true;
            return;
        }
        ++g_rtf.bytesRead;
        --left;
        if (++filled == sizeof chunk) {
            if (g_rtf.binarySink) g_rtf.binarySink(g_rtf.binaryContext, chunk, filled);
            filled = 0;
        }
    }
    if (filled && g_rtf.binarySink) g_rtf.binarySink(g_rtf.binaryContext, chunk, filled);
}

void readControlWord(int ch) {
    RtfToken& t = g_rtf.token;
    // The name starts after the backslash.
    const std::int32_t nameStart = 1;
    std::int32_t before = t.textLength;
    while (isAsciiLetter(ch)) {
        before = t.textLength;
        ch = readChar();
    }
    if (ch < 0) before = t.textLength;
    lookupWord(std::string_view(t.text + nameStart, static_cast<std::size_t>(before - nameStart)));
    if (ch == '-' || (ch >= '0' && ch <= '9')) readParameter(ch, before);
    if (ch < 0) return;
    // The delimiter is not part of the token; anything but a blank is read
    // again as the start of the next one.
    t.textLength = before;
    t.text[before] = 0;
    if (ch != ' ') g_rtf.pendingChar = ch;
    if (t.isWord(kRtfPictAttr, rtf_minor::kBin)) readBinary(t.param == kRtfNoParam ? 0 : t.param);
}

void readHexByte() {
    const int first = readChar();
    if (first < 0) return;
    const int second = readChar();
    if (second < 0) return;
    const int value = 16 * hexValue(first) + hexValue(second);
    g_rtf.token.cls = kRtfText;
    g_rtf.token.major = value < 32 ? 32 : value;
}

void readAfterBackslash() {
    const int ch = readChar();
    if (ch < 0) return;
    if (isAsciiLetter(ch)) return readControlWord(ch);
    if (ch == '\'') return readHexByte();
    if (ch == ':' || ch == '{' || ch == '}' || ch == '\\') {
        g_rtf.token.cls = kRtfText;
        g_rtf.token.major = ch;
        return;
    }
    const char name[2] = {static_cast<char>(ch), 0};
    lookupWord(std::string_view(name, 1));
}

void copyToken(RtfToken& to, const RtfToken& from) {
    char* const keep = to.text;
    to = from;
    to.text = keep;
    std::memcpy(to.text, from.text, static_cast<std::size_t>(from.textLength) + 1);
}

// Counts braces from depth 1 on raw tokens. Input that ends inside a
// picture is a picture cut short: noted, never read as a smaller one.
void skipRawGroup(bool inPicture) {
    int depth = 1;
    int pictureDepth = inPicture ? 1 : 0;
    while (depth > 0 && !g_rtf.error) {
        const int cls = Rtf_NextToken();
        if (cls == kRtfEof) {
            if (pictureDepth) g_rtf.cutShort = true;
            return;
        }
        if (g_rtf.token.isGroup(kRtfBeginGroup)) ++depth;
        if (g_rtf.token.isGroup(kRtfEndGroup)) {
            if (depth == pictureDepth) pictureDepth = 0;
            --depth;
        }
        if (g_rtf.token.isWord(kRtfDestination, rtf_minor::kPict) && !pictureDepth)
            pictureDepth = depth;
    }
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------

void Rtf_SetClassHandler(int cls, RtfHandler fn) {
    if (cls >= 0 && cls < kRtfClasses) g_rtf.classHandlers[cls] = fn;
}

void Rtf_SetDestHandler(int number, RtfHandler fn) {
    if (number >= 0 && number < rtf_minor::kDestinations) g_rtf.destHandlers[number] = fn;
}

RtfHandler Rtf_ClassHandler(int cls) {
    return cls >= 0 && cls < kRtfClasses ? g_rtf.classHandlers[cls] : nullptr;
}

RtfHandler Rtf_DestHandler(int number) {
    return number >= 0 && number < rtf_minor::kDestinations ? g_rtf.destHandlers[number] : nullptr;
}

namespace {

// Pictures, objects and shapes are not inserted yet: their groups are read
// whole and their closing brace given back for the group that holds them.
void skipDestinationGroup() {
    const bool picture = g_rtf.token.isWord(kRtfDestination, rtf_minor::kPict);
    skipRawGroup(picture);
    if (!g_rtf.error && g_rtf.token.isGroup(kRtfEndGroup)) Rtf_UngetToken();
}

void skipInfo() {
    Rtf_SkipGroup();
    if (g_rtf.token.isGroup(kRtfEndGroup)) Rtf_UngetToken();
}

}  // namespace

int Rtf_ReaderInit(const RtfSetup& setup) {
    Rtf_InitKeywords();
    Rtf_ReaderFree();
    g_rtf.setup = setup;
    for (RtfHandler& h : g_rtf.classHandlers) h = nullptr;
    for (RtfHandler& h : g_rtf.destHandlers) h = nullptr;
    Rtf_SetDestHandler(rtf_minor::kPict, &skipDestinationGroup);
    Rtf_SetDestHandler(rtf_minor::kInfo, &skipInfo);
    Rtf_SetDestHandler(rtf_minor::kObject, &skipDestinationGroup);
    Rtf_SetDestHandler(rtf_minor::kShp, &skipDestinationGroup);
    Rtf_SetDestHandler(rtf_minor::kShpGrp, &skipDestinationGroup);
    g_rtf.block = static_cast<char*>(L20_MemAlloc(2 * kRtfTokenText));
    if (!g_rtf.block) return 0;
    g_rtf.token.text = g_rtf.block;
    g_rtf.pending.text = g_rtf.block + kRtfTokenText;
    clearToken(g_rtf.token);
    clearToken(g_rtf.pending);
    g_rtf.pendingChar = -1;
    g_rtf.error = kRtfErrNone;
    g_rtf.binarySink = nullptr;
    g_rtf.bytesRead = 0;
    g_rtf.skipping = 0;
    g_rtf.unknownWord = nullptr;
    g_rtf.ignorableWord = nullptr;
    return 1;
}

void Rtf_ReaderFree() {
    if (g_rtf.block) L20_MemFree(g_rtf.block);
    g_rtf.block = nullptr;
    g_rtf.token.text = nullptr;
    g_rtf.pending.text = nullptr;
    clearToken(g_rtf.token);
    clearToken(g_rtf.pending);
    g_rtf.pendingChar = -1;
    g_rtf.fonts.clear();
    g_rtf.colors.clear();
    g_rtf.styles.clear();
    g_rtf.source = nullptr;
}

// ---- Tokens -------------------------------------------------------------------------------

int Rtf_NextToken() {
    RtfToken& t = g_rtf.token;
    if (g_rtf.pending.cls != kRtfNone) {
        copyToken(t, g_rtf.pending);
        clearToken(g_rtf.pending);
        return t.cls;
    }
    clearToken(t);
    t.cls = kRtfUnknown;
    int ch = g_rtf.pendingChar;
    g_rtf.pendingChar = -1;
    if (ch >= 0)
        appendText(ch);
    else
        ch = readChar();
    if (ch < 0) {
        t.cls = kRtfEof;
        return t.cls;
    }
    if (ch == '\t') {
        t.cls = kRtfControl;
        t.major = kRtfSpecialChar;
        t.minor = rtf_minor::kTab;
    } else if (ch == '{' || ch == '}') {
        t.cls = kRtfGroup;
        t.major = ch == '{' ? kRtfBeginGroup : kRtfEndGroup;
    } else if (ch == '\\') {
        readAfterBackslash();
    } else {
        t.cls = kRtfText;
        t.major = ch;
    }
    return t.cls;
}

int Rtf_UngetToken() {
    if (g_rtf.pending.cls != kRtfNone) {
        Rtf_SetError(kRtfErrUngetTwice);
        return 0;
    }
    if (g_rtf.token.cls == kRtfNone) {
        Rtf_SetError(kRtfErrUngetNothing);
        return 0;
    }
    copyToken(g_rtf.pending, g_rtf.token);
    return 1;
}

namespace {

// The token becomes the group's opening brace again, the word read after
// it put back first (`putBack`) or taken as part of the brace.
int openingBrace(RtfToken& t, bool putBack) {
    if (putBack && !Rtf_UngetToken()) return kRtfEof;
    clearToken(t);
    t.cls = kRtfGroup;
    t.major = kRtfBeginGroup;
    t.text[0] = '{';
    t.text[1] = 0;
    t.textLength = 1;
    return t.cls;
}

}  // namespace

int Rtf_GetToken(int mode) {
    RtfToken& t = g_rtf.token;
    for (;;) {
        Rtf_NextToken();
        if (g_rtf.error && t.cls != kRtfEof) {
            // A refused \bin or similar ends the text here.
            t.cls = kRtfEof;
            return t.cls;
        }
        if (t.cls == kRtfText && (t.major == '\r' || t.major == '\n')) continue;
        if (t.cls == kRtfUnknown) {
            // The older picture Word writes beside a shape's picture would
            // come in twice.
            if (std::string_view(t.text, static_cast<std::size_t>(t.textLength)) ==
                "\\nonshppict") {
                skipRawGroup(false);
                if (!g_rtf.error && t.isGroup(kRtfEndGroup)) Rtf_UngetToken();
                continue;
            }
            if (g_rtf.unknownWord) g_rtf.unknownWord();
            Rtf_Message("Ignore unknown command [%s] \n", t.text);
            continue;
        }
        if (!t.isGroup(kRtfBeginGroup) || mode == 1) return t.cls;
        Rtf_NextToken();
        if (t.cls == kRtfControl && (t.major == kRtfShapeAttr || t.major == kRtfShapeProp)) {
            t.inPlaceOfBrace = true;
            return t.cls;
        }
        if (t.isWord(kRtfDestination, rtf_minor::kIgnorable)) {
            // A shape's picture ({\*\shppict{\pict ...}}) is the picture
            // itself: its group is read as any other.
            Rtf_NextToken();
            if (t.cls == kRtfUnknown &&
                std::string_view(t.text, static_cast<std::size_t>(t.textLength)) == "\\shppict") {
                return openingBrace(t, false);
            }
            if (t.isGroup(kRtfEndGroup) || t.cls == kRtfEof) continue;  // "{\*}"
            if (t.cls == kRtfUnknown && g_rtf.ignorableWord && g_rtf.skipping == 0 &&
                g_rtf.ignorableWord(t.view())) {
                if (g_rtf.error) return kRtfEof;
                continue;
            }
            // A footnote written as ignorable ({\*\footnote ...}) is the
            // note itself: its group is read as any other.
            if (t.isWord(kRtfDestination, rtf_minor::kFootnote) && g_rtf.skipping == 0) {
                return openingBrace(t, true);
            }
            // An older drawing object is read although its group is
            // ignorable, except where its text is being skipped.
            if (t.isWord(kRtfDestination, rtf_minor::kDo) && g_rtf.skipping == 0) {
                if (RtfHandler reader = Rtf_DestHandler(rtf_minor::kDo)) {
                    reader();
                    if (g_rtf.error) return kRtfEof;
                    if (t.isGroup(kRtfEndGroup)) Rtf_NextToken();  // its closing brace
                    continue;
                }
            }
            if (t.cls == kRtfGroup && !Rtf_UngetToken()) return kRtfEof;
            skipRawGroup(t.isWord(kRtfDestination, rtf_minor::kPict));
            continue;
        }
        return openingBrace(t, true);
    }
}

// ---- Dispatch and parse -------------------------------------------------------------------

int Rtf_Dispatch() {
    const RtfToken& t = g_rtf.token;
    if (t.cls < 0 || t.cls >= kRtfClasses) {
        Rtf_SetError(kRtfErrMalfunction);
        return 0;
    }
    if (t.cls == kRtfControl && t.major == kRtfDestination) {
        if (RtfHandler dest = Rtf_DestHandler(t.minor)) {
            dest();
            return 1;
        }
    }
    if (RtfHandler handler = g_rtf.classHandlers[t.cls]) handler();
    return 1;
}

namespace {

void runGroupHandler() {
    if (RtfHandler handler = g_rtf.classHandlers[kRtfGroup]) handler();
}

}  // namespace

// Groups are counted, not recursed into, so that nesting costs no stack.
int Rtf_Parse(RtfByteSource source, void* context) {
    g_rtf.source = source;
    g_rtf.sourceContext = context;
    g_rtf.error = kRtfErrNone;
    g_rtf.cutShort = false;
    g_rtf.unclosed = false;
    g_rtf.ended = false;
    if (!g_rtf.block) return 0;
    if (!Rtf_GetToken(0) || !g_rtf.token.isGroup(kRtfBeginGroup)) {
        Rtf_SetError(kRtfErrNoOpenBrace);
        return 0;
    }
    runGroupHandler();
    int depth = 1;
    while (depth > 0 && !g_rtf.error) {
        const int cls = Rtf_GetToken(0);
        if (cls == kRtfEof) break;
        if (g_rtf.token.isGroup(kRtfBeginGroup)) {
            if (depth >= kRtfMaxNesting) {
                Rtf_SetError(kRtfErrNesting);
                break;
            }
            ++depth;
            runGroupHandler();
        } else if (g_rtf.token.isGroup(kRtfEndGroup)) {
            runGroupHandler();
            --depth;
        } else if (!Rtf_Dispatch()) {
            --depth;
        }
    }
    if (depth > 0 && !g_rtf.error) g_rtf.unclosed = true;
    return g_rtf.error == kRtfErrNone ? 1 : 0;
}

// ---- Utilities ----------------------------------------------------------------------------

void Rtf_SkipGroup() {
    int depth = 1;
    ++g_rtf.skipping;
    while (depth > 0 && !g_rtf.error) {
        if (Rtf_GetToken(0) == kRtfEof) break;
        if (g_rtf.token.isGroup(kRtfBeginGroup)) ++depth;
        if (g_rtf.token.isGroup(kRtfEndGroup)) --depth;
    }
    --g_rtf.skipping;
}

bool Rtf_SkipOpenRawGroup() {
    int depth = 1;
    while (depth > 0 && !g_rtf.error) {
        if (Rtf_NextToken() == kRtfEof) return false;
        if (g_rtf.token.isGroup(kRtfBeginGroup)) ++depth;
        if (g_rtf.token.isGroup(kRtfEndGroup)) --depth;
    }
    return !g_rtf.error;
}

void Rtf_SkipIgnorable() {
    skipRawGroup(false);
}

void Rtf_DispatchGroup() {
    int depth = 1;
    while (depth > 0 && !g_rtf.error) {
        if (Rtf_GetToken(0) == kRtfEof) return;
        if (g_rtf.token.isGroup(kRtfBeginGroup))
            ++depth;
        else if (g_rtf.token.isGroup(kRtfEndGroup))
            --depth;
        else if (!Rtf_Dispatch())
            return;
    }
}

void Rtf_CollectText(std::string& out, std::size_t size) {
    out.clear();
    while (g_rtf.token.cls == kRtfText && !g_rtf.error) {
        if (g_rtf.token.major != ';' && out.size() + 1 < size)
            out.push_back(static_cast<char>(g_rtf.token.major));
        Rtf_GetToken(0);
    }
    Rtf_UngetToken();
}

int Rtf_ReadText(std::string& out, std::size_t size) {
    out.clear();
    if (Rtf_GetToken(0) == kRtfText) {
        Rtf_CollectText(out, size);
        return 1;
    }
    Rtf_UngetToken();
    return 0;
}

void Rtf_SkipText() {
    while (Rtf_GetToken(0) == kRtfText && !g_rtf.error) {
    }
    Rtf_UngetToken();
}

// ---- Errors and messages ------------------------------------------------------------------

void Rtf_SetError(int code) {
    if (!g_rtf.error) g_rtf.error = code;
}

const char* Rtf_ErrorName(int code) {
    switch (code) {
        case 100:
            return "Unknown tokens or class %d: %s (reader malfunction)";
        case 101:
            return "Cannot unget two tokens";
        case 102:
            return "No token to unget";
        case 103:
            return "FTErr - Cannot determine format";
        case 104:
            return "FTErr - missing '{'";
        case 105:
            return "FTErr - missing '}'";
        case 106:
            return "FTErr - cannot allocate font entry";
        case 107:
            return "FTErr - missing font number";
        case 108:
            return "FTErr - missing font family";
        case 109:
            return "FTErr - missing font name";
        case 110:
            return "FTErr - cannot allocate font name";
        case 111:
            return "CTErr - cannot allocate color entry";
        case 112:
            return "CTErr - malformed entry";
        case 113:
            return "SSErr - cannot allocate style element text";
        case 114:
            return "SSErr - cannot allocate style element";
        case 115:
            return "SSErr - missing '{'";
        case 116:
            return "SSErr - missing style name";
        case 117:
            return "SSErr - missing style number";
        case 118:
            return "SSErr - missing '}'";
        case 119:
            return "SSErr - cannot allocate style name";
        case 120:
            return "SSErr - cannot allocate stylesheet entry";
        case 121:
            return "Style expansion loop ";
        case 122:
            return "malformed rtf file - does not begin with '{'";
        case 123:
            return "malformed rtf file - does not end with '}'";
        case 124:
            return "picture register error";
        case 125:
            return "WORD 97 RTF for Drawing Object - reading failure";
        case 126:
            return "WORD 6.0/95 RTF - reading failure";
        case 127:
            return "groups nested too deeply";
        case 128:
            return "binary data longer than allowed";
        default:
            return "";
    }
}

void Rtf_ErrorText(char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    if (!g_rtf.error) return;
    const char* tokenText = g_rtf.token.text ? g_rtf.token.text : "";
    if (g_rtf.error == kRtfErrMalfunction) {
        std::snprintf(buffer, size, "Unknown tokens or class %d: %s (reader malfunction)",
                      g_rtf.token.cls, tokenText);
        return;
    }
    if (std::strlen(tokenText) + 30 < size)
        std::snprintf(buffer, size, "%s. Last token read was [%s]", Rtf_ErrorName(g_rtf.error),
                      tokenText);
}

void Rtf_Message(const char* format, ...) {
    if (!g_rtf.setup.messages) return;
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_rtf.setup.messages(text);
}

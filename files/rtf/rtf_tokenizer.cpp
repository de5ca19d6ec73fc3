// The RTF tokenizer, the filtered token reader and the dispatch loop.
#include "files/rtf/rtf_tokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/memory.h"

// Turns a stream of RTF bytes into tokens and drives the registered handlers with them.
// Rtf_NextToken builds one raw token from the byte source, Rtf_GetToken filters those into what
// readers want to see, and Rtf_Parse or Rtf_DispatchGroup pass the results on through
// Rtf_Dispatch. They share the reader's current token, a single pending token and a single pending
// character, so looking ahead is limited to one of each. Rtf_ReaderInit must succeed before
// Rtf_Parse, which returns 0 without the text block. The first error recorded stays, and the
// reading loops stop on it.
RtfReader::~RtfReader() {
    if (block) L20_MemFree(block);
}

namespace {

constexpr int kMaxControlBytes = 10;

// Fixed ranges keep the test independent of the locale, and the -1 that marks the end of input is
// simply no letter.
bool isAsciiLetter(int ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Keeps the text pointer, which belongs to the slot and not to the token. In the pending slot
// kRtfNone means that nothing waits there.
void clearToken(RtfToken& token) {
    token.cls = kRtfNone;
    token.major = 0;
    token.minor = 0;
    token.param = kRtfNoParam;
    token.inPlaceOfBrace = false;
    token.textLength = 0;
    if (token.text) token.text[0] = 0;
}

// Characters beyond kRtfTokenText - 1 are dropped while reading goes on, so an overlong word is
// cut but still consumed, and the text stays zero-terminated.
void appendText(RtfReader& r, int ch) {
    RtfToken& t = r.token;
    if (t.textLength < kRtfTokenText - 1) {
        t.text[t.textLength++] = static_cast<char>(ch);
        t.text[t.textLength] = 0;
    }
}

// The next byte that can be text: control bytes other than tab, CR and LF
// are passed over, and a long run of them ends the input.
int readByte(RtfReader& r) {
    // Counts afresh on each call: ten control bytes in a row are passed over, the eleventh returns
    // -1.
    int controls = 0;
    std::uint8_t byte = 0;
    while (r.source && r.source(r.sourceContext, &byte)) {
        ++r.bytesRead;
        if (byte >= 32 || byte == '\r' || byte == '\n' || byte == '\t') return byte;
        if (++controls > kMaxControlBytes) return -1;
    }
    // Set only when the source has no more to give. A run of control bytes also returns -1 but
    // leaves this flag alone.
    r.ended = true;
    return -1;
}

int readChar(RtfReader& r) {
    const int ch = readByte(r);
    if (ch >= 0) appendText(r, ch);
    return ch;
}

// Lower-casing first lets both cases share one formula: 'a' is 97, and 97 - 87 gives 10.
int hexValue(int ch) {
    ch = std::tolower(ch);
    return ch >= '0' && ch <= '9' ? ch - '0' : ch - 87;
}

// A name the table lacks leaves the token as kRtfUnknown, the class Rtf_NextToken gave it
// beforehand.
void lookupWord(RtfReader& r, std::string_view name) {
    const RtfKeyword* row = Rtf_Lookup(name, false);
    if (!row) return;
    r.token.cls = kRtfControl;
    r.token.major = row->major;
    r.token.minor = row->minor;
}

// Digits beyond what 32 bits hold are read and the value kept at the
// limit, so that a long parameter can neither overflow nor wrap. `before`
// follows the text length before the last character read.
void readParameter(RtfReader& r, int& ch, std::int32_t& before) {
    bool negative = false;
    if (ch == '-') {
        negative = true;
        before = r.token.textLength;
        ch = readChar(r);
    }
    std::int64_t value = 0;
    while (ch >= '0' && ch <= '9') {
        // Limiting at every digit keeps the next multiplication well inside 64 bits: 99999999999
        // ends as 2147483647. The negated limit fits 32 bits as well.
        value = std::min<std::int64_t>(value * 10 + (ch - '0'), INT32_MAX);
        before = r.token.textLength;
        ch = readChar(r);
    }
    r.token.param = static_cast<std::int32_t>(negative ? -value : value);
}

// The bytes of a \bin block go to the binary sink unfiltered.
void readBinary(RtfReader& r, std::int32_t count) {
    // Checked before any byte is taken. The error makes Rtf_GetToken report the end of input.
    if (count < 0 || count > kRtfMaxBinary) {
        Rtf_SetError(r, kRtfErrBinaryLength);
        return;
    }
    std::uint8_t chunk[4096];
    std::size_t filled = 0;
    std::int32_t left = count;
    // A delimiter other than a blank was read one byte too far and is already the first byte of
    // the data. With a count of 0 it stays pending and starts the next token.
    if (r.pendingChar >= 0 && left > 0) {
        chunk[filled++] = static_cast<std::uint8_t>(r.pendingChar);
        r.pendingChar = -1;
        --left;
    }
    while (left > 0) {
        // Raised only around the call, so that the source can tell a raw data byte from a byte of
        // RTF text.
        r.inBinary = true;
        const bool got = r.source && r.source(r.sourceContext, &chunk[filled]);
        r.inBinary = false;
        if (!got) {
            r.cutShort = true;
            return;
        }
        ++r.bytesRead;
        --left;
        // The sink gets full chunks and then the rest: 10000 bytes arrive as 4096, 4096 and 1808.
        if (++filled == sizeof chunk) {
            if (r.binarySink) r.binarySink(r, r.binaryContext, chunk, filled);
            filled = 0;
        }
    }
    if (filled && r.binarySink) r.binarySink(r, r.binaryContext, chunk, filled);
}

// `ch` is the first letter, already in the token's text behind the backslash. For "\fs24 x" the
// name is cut out as "fs", the parameter becomes 24, and the text ends as "\fs24" with the blank
// swallowed.
void readControlWord(RtfReader& r, int ch) {
    RtfToken& t = r.token;
    // The name starts after the backslash.
    const std::int32_t nameStart = 1;
    // Each readChar appends what it reads, the delimiter too; this remembers the length without
    // that last character, so the name and the token can be cut there.
    std::int32_t before = t.textLength;
    while (isAsciiLetter(ch)) {
        before = t.textLength;
        ch = readChar(r);
    }
    if (ch < 0) before = t.textLength;
    lookupWord(r,
               std::string_view(t.text + nameStart, static_cast<std::size_t>(before - nameStart)));
    if (ch == '-' || (ch >= '0' && ch <= '9')) readParameter(r, ch, before);
    if (ch < 0) return;
    // The delimiter is not part of the token; anything but a blank is read
    // again as the start of the next one.
    t.textLength = before;
    t.text[before] = 0;
    if (ch != ' ') r.pendingChar = ch;
    // The data must be consumed now, before another token is read, or its bytes would be taken for
    // braces and control words. The \bin token itself is still returned afterwards.
    if (t.isWord(kRtfPictAttr, rtf_minor::kBin))
        readBinary(r, t.param == kRtfNoParam ? 0 : t.param);
}

// If the input ends among the digits, the token stays kRtfUnknown.
void readHexByte(RtfReader& r) {
    const int first = readChar(r);
    if (first < 0) return;
    const int second = readChar(r);
    if (second < 0) return;
    const int value = 16 * hexValue(first) + hexValue(second);
    r.token.cls = kRtfText;
    // Values below 32 become a blank: "\'0d" is 13 and turns into 32, so Rtf_GetToken does not
    // drop it as a line end. "\'b0" gives 16 * 11 + 0 = 176.
    r.token.major = value < 32 ? 32 : value;
}

void readAfterBackslash(RtfReader& r) {
    const int ch = readChar(r);
    if (ch < 0) return;
    if (isAsciiLetter(ch)) return readControlWord(r, ch);
    if (ch == '\'') return readHexByte(r);
    // These escaped characters stand for themselves as text, so an escaped brace does not count as
    // opening or closing a group.
    if (ch == ':' || ch == '{' || ch == '}' || ch == '\\') {
        r.token.cls = kRtfText;
        r.token.major = ch;
        return;
    }
    // Other symbols are looked up as words of one character, without a parameter or a delimiter to
    // swallow.
    const char name[2] = {static_cast<char>(ch), 0};
    lookupWord(r, std::string_view(name, 1));
}

// Plain assignment would leave both tokens pointing at one buffer. The target keeps its own and
// receives the characters with their closing zero.
void copyToken(RtfToken& to, const RtfToken& from) {
    char* const keep = to.text;
    to = from;
    to.text = keep;
    std::memcpy(to.text, from.text, static_cast<std::size_t>(from.textLength) + 1);
}

// Counts braces from depth 1 on raw tokens. Input that ends inside a
// picture is a picture cut short: noted, never read as a smaller one.
void skipRawGroup(RtfReader& r, bool inPicture) {
    // The group's opening brace has been read already. The closing one is left as the current
    // token, so that callers can give it back. Braces inside \bin data do not disturb the count,
    // since readControlWord consumes that data.
    int depth = 1;
    // The depth of the picture's own group, or 0 outside a picture. In a skipped group holding
    // "{\pict ...}" it becomes 2, and the brace that closes depth 2 resets it.
    int pictureDepth = inPicture ? 1 : 0;
    while (depth > 0 && !r.error) {
        const int cls = Rtf_NextToken(r);
        if (cls == kRtfEof) {
            if (pictureDepth) r.cutShort = true;
            return;
        }
        if (r.token.isGroup(kRtfBeginGroup)) ++depth;
        if (r.token.isGroup(kRtfEndGroup)) {
            // Compared before the depth drops, because the closing brace still belongs to the
            // group it ends.
            if (depth == pictureDepth) pictureDepth = 0;
            --depth;
        }
        if (r.token.isWord(kRtfDestination, rtf_minor::kPict) && !pictureDepth)
            pictureDepth = depth;
    }
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------

void Rtf_SetClassHandler(RtfReader& r, int cls, RtfHandler fn) {
    if (cls >= 0 && cls < kRtfClasses) r.classHandlers[cls] = fn;
}

void Rtf_SetDestHandler(RtfReader& r, int number, RtfHandler fn) {
    if (number >= 0 && number < rtf_minor::kDestinations) r.destHandlers[number] = fn;
}

RtfHandler Rtf_ClassHandler(RtfReader& r, int cls) {
    return cls >= 0 && cls < kRtfClasses ? r.classHandlers[cls] : nullptr;
}

RtfHandler Rtf_DestHandler(RtfReader& r, int number) {
    return number >= 0 && number < rtf_minor::kDestinations ? r.destHandlers[number] : nullptr;
}

namespace {

// Pictures, objects and shapes are not inserted yet: their groups are read
// whole and their closing brace given back for the group that holds them.
void skipDestinationGroup(RtfReader& r) {
    // Must be asked first: skipping overwrites the current token.
    const bool picture = r.token.isWord(kRtfDestination, rtf_minor::kPict);
    skipRawGroup(r, picture);
    if (!r.error && r.token.isGroup(kRtfEndGroup)) Rtf_UngetToken(r);
}

void skipInfo(RtfReader& r) {
    // The filtered skip raises `skipping`, which keeps the ignorable-word hook and the drawing
    // reader from running on the contents.
    Rtf_SkipGroup(r);
    // At the end of the input there is no closing brace to give back.
    if (r.token.isGroup(kRtfEndGroup)) Rtf_UngetToken(r);
}

}  // namespace

int Rtf_ReaderInit(RtfReader& r, const RtfSetup& setup) {
    Rtf_InitKeywords();
    // Releases the block and tables of an earlier use, so that a reader can be set up again
    // without leaking them.
    Rtf_ReaderFree(r);
    r.setup = setup;
    // Handlers must be registered after this call, which clears them all and then sets the
    // skipping defaults. A later registration replaces a default.
    for (RtfHandler& h : r.classHandlers) h = nullptr;
    for (RtfHandler& h : r.destHandlers) h = nullptr;
    Rtf_SetDestHandler(r, rtf_minor::kPict, &skipDestinationGroup);
    Rtf_SetDestHandler(r, rtf_minor::kInfo, &skipInfo);
    Rtf_SetDestHandler(r, rtf_minor::kObject, &skipDestinationGroup);
    Rtf_SetDestHandler(r, rtf_minor::kShp, &skipDestinationGroup);
    Rtf_SetDestHandler(r, rtf_minor::kShpGrp, &skipDestinationGroup);
    // One allocation holds both text buffers, the first half for the current token and the second
    // for the pending one, so a single free releases both.
    r.block = static_cast<char*>(L20_MemAlloc(2 * kRtfTokenText));
    if (!r.block) return 0;
    r.token.text = r.block;
    r.pending.text = r.block + kRtfTokenText;
    clearToken(r.token);
    clearToken(r.pending);
    r.pendingChar = -1;
    r.error = kRtfErrNone;
    r.binarySink = nullptr;
    r.bytesRead = 0;
    r.skipping = 0;
    r.unknownWord = nullptr;
    r.ignorableWord = nullptr;
    return 1;
}

void Rtf_ReaderFree(RtfReader& r) {
    if (r.block) L20_MemFree(r.block);
    r.block = nullptr;
    // The pointers are cleared before clearToken runs, since it writes a zero through a pointer
    // that is set and the block is already gone.
    r.token.text = nullptr;
    r.pending.text = nullptr;
    clearToken(r.token);
    clearToken(r.pending);
    r.pendingChar = -1;
    r.fonts.clear();
    r.colors.clear();
    r.styles.clear();
    r.source = nullptr;
}

// ---- Tokens -------------------------------------------------------------------------------

int Rtf_NextToken(RtfReader& r) {
    RtfToken& t = r.token;
    // A token given back comes before any new byte, or tokens would change their order.
    if (r.pending.cls != kRtfNone) {
        copyToken(t, r.pending);
        clearToken(r.pending);
        return t.cls;
    }
    clearToken(t);
    // Whatever the branches below do not recognise, or cannot finish, keeps this class.
    t.cls = kRtfUnknown;
    // The character that ended the previous control word starts this token. It was cut from the
    // old text, so it is appended to the new one.
    int ch = r.pendingChar;
    r.pendingChar = -1;
    if (ch >= 0)
        appendText(r, ch);
    else
        ch = readChar(r);
    if (ch < 0) {
        t.cls = kRtfEof;
        return t.cls;
    }
    // A raw tab becomes the same token as a control word for a tab, so handlers need only one
    // case.
    if (ch == '\t') {
        t.cls = kRtfControl;
        t.major = kRtfSpecialChar;
        t.minor = rtf_minor::kTab;
    } else if (ch == '{' || ch == '}') {
        t.cls = kRtfGroup;
        t.major = ch == '{' ? kRtfBeginGroup : kRtfEndGroup;
    } else if (ch == '\\') {
        readAfterBackslash(r);
    } else {
        t.cls = kRtfText;
        t.major = ch;
    }
    return t.cls;
}

// Copies the token into the single pending slot and leaves the current one as it is, so callers
// may still examine it. A second call before the next read is an error.
int Rtf_UngetToken(RtfReader& r) {
    if (r.pending.cls != kRtfNone) {
        Rtf_SetError(r, kRtfErrUngetTwice);
        return 0;
    }
    if (r.token.cls == kRtfNone) {
        Rtf_SetError(r, kRtfErrUngetNothing);
        return 0;
    }
    copyToken(r.pending, r.token);
    return 1;
}

namespace {

// The token becomes the group's opening brace again, the word read after
// it put back first (`putBack`) or taken as part of the brace.
int openingBrace(RtfReader& r, RtfToken& t, bool putBack) {
    if (putBack && !Rtf_UngetToken(r)) return kRtfEof;
    clearToken(t);
    t.cls = kRtfGroup;
    t.major = kRtfBeginGroup;
    t.text[0] = '{';
    t.text[1] = 0;
    t.textLength = 1;
    return t.cls;
}

}  // namespace

// Mode 1 returns an opening brace at once; otherwise the token after it is examined to decide the
// group's fate. For "{\b" the \b is put back, the brace is returned, and the next call yields \b.
int Rtf_GetToken(RtfReader& r, int mode) {
    RtfToken& t = r.token;
    for (;;) {
        Rtf_NextToken(r);
        if (r.error && t.cls != kRtfEof) {
            // A refused \bin or similar ends the text here.
            t.cls = kRtfEof;
            return t.cls;
        }
        // Bare line ends are layout of the file and not text.
        if (t.cls == kRtfText && (t.major == '\r' || t.major == '\n')) continue;
        if (t.cls == kRtfUnknown) {
            // The older picture Word writes beside a shape's picture would
            // come in twice.
            if (std::string_view(t.text, static_cast<std::size_t>(t.textLength)) ==
                "\\nonshppict") {
                skipRawGroup(r, false);
                if (!r.error && t.isGroup(kRtfEndGroup)) Rtf_UngetToken(r);
                continue;
            }
            if (r.unknownWord) r.unknownWord(r);
            Rtf_Message(r, "Ignore unknown command [%s] \n", t.text);
            continue;
        }
        if (!t.isGroup(kRtfBeginGroup) || mode == 1) return t.cls;
        Rtf_NextToken(r);
        // The brace is swallowed here, and the flag tells callers that count depth to add one for
        // it.
        if (t.cls == kRtfControl && (t.major == kRtfShapeAttr || t.major == kRtfShapeProp)) {
            t.inPlaceOfBrace = true;
            return t.cls;
        }
        if (t.isWord(kRtfDestination, rtf_minor::kIgnorable)) {
            // A shape's picture ({\*\shppict{\pict ...}}) is the picture
            // itself: its group is read as any other.
            Rtf_NextToken(r);
            if (t.cls == kRtfUnknown &&
                std::string_view(t.text, static_cast<std::size_t>(t.textLength)) == "\\shppict") {
                return openingBrace(r, t, false);
            }
            if (t.isGroup(kRtfEndGroup) || t.cls == kRtfEof) continue;  // "{\*}"
            // When the hook accepts the word, reading resumes with the next token, so the hook
            // must have consumed the group through its closing brace. It is not asked while a
            // group is being skipped.
            if (t.cls == kRtfUnknown && r.ignorableWord && r.skipping == 0 &&
                r.ignorableWord(r, t.view())) {
                if (r.error) return kRtfEof;
                continue;
            }
            // A footnote written as ignorable ({\*\footnote ...}) is the
            // note itself: its group is read as any other.
            if (t.isWord(kRtfDestination, rtf_minor::kFootnote) && r.skipping == 0) {
                return openingBrace(r, t, true);
            }
            // An older drawing object is read although its group is
            // ignorable, except where its text is being skipped.
            if (t.isWord(kRtfDestination, rtf_minor::kDo) && r.skipping == 0) {
                if (RtfHandler reader = Rtf_DestHandler(r, rtf_minor::kDo)) {
                    reader(r);
                    if (r.error) return kRtfEof;
                    // The reader is expected to have given the brace back. Taking it here keeps
                    // callers, who never saw the opening brace, from counting a stray closing one.
                    if (t.isGroup(kRtfEndGroup)) Rtf_NextToken(r);  // its closing brace
                    continue;
                }
            }
            // This can only be an opening brace, as in "{\*{...}}". It goes back so that
            // skipRawGroup counts the inner group too.
            if (t.cls == kRtfGroup && !Rtf_UngetToken(r)) return kRtfEof;
            skipRawGroup(r, t.isWord(kRtfDestination, rtf_minor::kPict));
            continue;
        }
        return openingBrace(r, t, true);
    }
}

// ---- Dispatch and parse -------------------------------------------------------------------

int Rtf_Dispatch(RtfReader& r) {
    const RtfToken& t = r.token;
    if (t.cls < 0 || t.cls >= kRtfClasses) {
        Rtf_SetError(r, kRtfErrMalfunction);
        return 0;
    }
    // A destination's own handler goes first; without one the word falls to the handler of its
    // class. A token nobody handles is dropped and still counts as success.
    if (t.cls == kRtfControl && t.major == kRtfDestination) {
        if (RtfHandler dest = Rtf_DestHandler(r, t.minor)) {
            dest(r);
            return 1;
        }
    }
    if (RtfHandler handler = r.classHandlers[t.cls]) handler(r);
    return 1;
}

namespace {

void runGroupHandler(RtfReader& r) {
    if (RtfHandler handler = r.classHandlers[kRtfGroup]) handler(r);
}

}  // namespace

// Groups are counted, not recursed into, so that nesting costs no stack.
int Rtf_Parse(RtfReader& r, RtfByteSource source, void* context) {
    r.source = source;
    r.sourceContext = context;
    // Clears the results of an earlier run, since a leftover error would stop the loop at once.
    r.error = kRtfErrNone;
    r.cutShort = false;
    r.unclosed = false;
    r.ended = false;
    if (!r.block) return 0;
    // Line ends before the first brace are passed over by the filter; anything else there is
    // refused.
    if (!Rtf_GetToken(r, 0) || !r.token.isGroup(kRtfBeginGroup)) {
        Rtf_SetError(r, kRtfErrNoOpenBrace);
        return 0;
    }
    runGroupHandler(r);
    int depth = 1;
    while (depth > 0 && !r.error) {
        const int cls = Rtf_GetToken(r, 0);
        if (cls == kRtfEof) break;
        if (r.token.isGroup(kRtfBeginGroup)) {
            if (depth >= kRtfMaxNesting) {
                Rtf_SetError(r, kRtfErrNesting);
                break;
            }
            // The group handler runs once for each brace, with that brace as the current token, so
            // it can save state on opening and restore it on closing.
            ++depth;
            runGroupHandler(r);
        } else if (r.token.isGroup(kRtfEndGroup)) {
            runGroupHandler(r);
            --depth;
        } else if (!Rtf_Dispatch(r)) {
            --depth;
        }
    }
    // Input that stops with groups open is noted but is no error: the call still returns 1, and
    // the caller can check the flag.
    if (depth > 0 && !r.error) r.unclosed = true;
    return r.error == kRtfErrNone ? 1 : 0;
}

// ---- Utilities ----------------------------------------------------------------------------

void Rtf_SkipGroup(RtfReader& r) {
    // The caller has already read the opening brace. The closing one is consumed and stays as the
    // current token, not given back.
    int depth = 1;
    // A counter and not a flag, so that a skip inside another does not end the outer one early.
    ++r.skipping;
    while (depth > 0 && !r.error) {
        if (Rtf_GetToken(r, 0) == kRtfEof) break;
        if (r.token.isGroup(kRtfBeginGroup)) ++depth;
        if (r.token.isGroup(kRtfEndGroup)) --depth;
    }
    --r.skipping;
}

// Counts raw tokens, so no hook or drawing reader runs, and returns false if the input ends before
// the group does.
bool Rtf_SkipOpenRawGroup(RtfReader& r) {
    int depth = 1;
    while (depth > 0 && !r.error) {
        if (Rtf_NextToken(r) == kRtfEof) return false;
        if (r.token.isGroup(kRtfBeginGroup)) ++depth;
        if (r.token.isGroup(kRtfEndGroup)) --depth;
    }
    return !r.error;
}

void Rtf_SkipIgnorable(RtfReader& r) {
    skipRawGroup(r, false);
}

void Rtf_DispatchGroup(RtfReader& r) {
    // Unlike Rtf_Parse, this only counts the braces and does not run the group handler, so words
    // in inner groups act on the state of the outer one.
    int depth = 1;
    while (depth > 0 && !r.error) {
        if (Rtf_GetToken(r, 0) == kRtfEof) return;
        if (r.token.isGroup(kRtfBeginGroup))
            ++depth;
        else if (r.token.isGroup(kRtfEndGroup))
            --depth;
        else if (!Rtf_Dispatch(r))
            return;
    }
}

// Starts with the current token, which must already be text. Semicolons are left out without
// ending the text, so "Arial;" gives "Arial". At most size - 1 bytes are kept; the rest is read
// and dropped. The first token that is not text is given back.
void Rtf_CollectText(RtfReader& r, std::string& out, std::size_t size) {
    out.clear();
    while (r.token.cls == kRtfText && !r.error) {
        if (r.token.major != ';' && out.size() + 1 < size)
            out.push_back(static_cast<char>(r.token.major));
        Rtf_GetToken(r, 0);
    }
    Rtf_UngetToken(r);
}

// Returns 0 with an empty string when no text comes next, and puts the token back for the caller.
int Rtf_ReadText(RtfReader& r, std::string& out, std::size_t size) {
    out.clear();
    if (Rtf_GetToken(r, 0) == kRtfText) {
        Rtf_CollectText(r, out, size);
        return 1;
    }
    Rtf_UngetToken(r);
    return 0;
}

void Rtf_SkipText(RtfReader& r) {
    while (Rtf_GetToken(r, 0) == kRtfText && !r.error) {
    }
    Rtf_UngetToken(r);
}

// ---- Errors and messages ------------------------------------------------------------------

void Rtf_SetError(RtfReader& r, int code) {
    // Later errors usually follow from the first, so only the first is kept.
    if (!r.error) r.error = code;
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

void Rtf_ErrorText(RtfReader& r, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    if (!r.error) return;
    const char* tokenText = r.token.text ? r.token.text : "";
    // The table's text for this code holds format placeholders, so it is filled in here and not
    // inserted as a plain string.
    if (r.error == kRtfErrMalfunction) {
        std::snprintf(buffer, size, "Unknown tokens or class %d: %s (reader malfunction)",
                      r.token.cls, tokenText);
        return;
    }
    // The token's text must leave 30 bytes spare, or the buffer stays empty: with 128 bytes it may
    // be 97 long. snprintf cuts a message that is still too long.
    if (std::strlen(tokenText) + 30 < size)
        std::snprintf(buffer, size, "%s. Last token read was [%s]", Rtf_ErrorName(r.error),
                      tokenText);
}

void Rtf_Message(RtfReader& r, const char* format, ...) {
    if (!r.setup.messages) return;
    // Longer messages are cut to 127 characters. The buffer lives only for this call, so a
    // receiver that wants the text later must copy it.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    r.setup.messages(text);
}

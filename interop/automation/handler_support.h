// What the automation functions' handlers share: putting back the current
// document and process-wide values when a handler returns, and reading a
// string of option words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interop/automation/api_table.h"
#include "interop/automation/errors.h"
#include "model/marks/named_fields.h"
#include "platform/hstring.h"

// Puts back the document that was current when the handler began, when it
// still exists (a handler may have closed it).
class RestoreCurrent {
  public:
    RestoreCurrent();
    ~RestoreCurrent();
    RestoreCurrent(const RestoreCurrent&) = delete;
    RestoreCurrent& operator=(const RestoreCurrent&) = delete;

  private:
    Document* previous_;
};

// Sets a process-wide value for the call and puts the old one back.
template <typename T>
class ForTheCall {
  public:
    ForTheCall(T& value, T during) : value_(value), kept_(value) { value_ = during; }
    ~ForTheCall() { value_ = kept_; }
    ForTheCall(const ForTheCall&) = delete;
    ForTheCall& operator=(const ForTheCall&) = delete;

  private:
    T& value_;
    T kept_;
};

// Options that combine several words: one string, each word searched for
// in its lower-case text.
struct OptionWords {
    std::string text;
    bool has(std::string_view word) const { return text.find(word) != std::string::npos; }
};
// The words of a string argument; none for another kind.
OptionWords Dde_OptionWords(DdeArg& arg);

// The first `chars` characters of a UTF-8 text.
std::string Dde_FirstChars(const std::string& text, std::size_t chars);
// A client-edited document's close item shows at most this much of the
// client's text.
inline constexpr std::size_t kCloseItemTextChars = 80;

// The document is open (in a window, or the paste buffer).
bool Dde_IsOpenDocument(const Document* doc);

// A text in the command's encoding, without a terminator: the program's
// byte code for "CM", UTF-8 for "FX", 16-bit units for "2B".
std::string Dde_ClientText(HStringView text, TextMode mode);
// Stores a text reply as GetText answers one: the text with its terminator
// (a zero 16-bit unit for "2B"); no text is one zero 16-bit unit.
void Dde_ReplyText(ApiCall& call, HStringView text);

// The automation error of an open or insert that left `pending`: -6 no
// more windows, -14 no such file, else -1.
int Dde_ErrorOfOpen(std::uint32_t pending);

// Moves the caret to (paragraph, index) of the text being edited, as the
// position action does; a place past the text's end is its end, so that a
// range running past the text selects up to the end instead of nothing.
void Dde_MoveInCurrentText(std::int32_t para, std::int32_t index);

// The format tag an open or insert for a client takes: the one given, but a
// text file without its code ("ASC" or no tag at all) is read in the code
// its bytes show, without the text-code dialog: nobody is there to answer.
std::string Dde_OpenFormatTag(const std::string& given, const std::string& path);

// The requests of a string of field names (separated by the character 2,
// each with its "{{n}}" suffix read); without a suffix a name means
// `defaultOccurrence` (0 the first field, -1 every one).
std::vector<NamedRequest> Dde_FieldRequests(DdeArg& names, std::int32_t defaultOccurrence);

// Reports error -7 (a wrong kind or value) and answers -1.
inline int Dde_BadArgument(ApiCall& call) {
    call.error = kApiBadArgument;
    return -1;
}

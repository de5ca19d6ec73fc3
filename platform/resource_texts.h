// Texts by number: the program's messages, captions and names live in a
// text file of the data folder (resources/texts.txt, described in
// data/resources/README.md) and are fetched by number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

class ResModule {
  public:
    // The text of a number, or nothing when the number has no text.
    const std::string* find(int id) const;

    std::unordered_map<int, std::string> texts;
};

// Numbers run from 0 to this.
inline constexpr int kMaxResId = 65535;

// Loads the texts once; later calls answer the same module until it is
// freed. On failure answers null with the pending error naming the file
// and, for a fault inside it, the line.
const ResModule* L20_LoadResModule();
// The module loaded, or null.
const ResModule* L20_CurrentResModule();
void L20_FreeResModule();

// Copies text number id into buffer, cut at a character boundary to fit
// size bytes with the ending zero. Answers its length in bytes; an unknown
// number (or a null module) gives 0 and an empty text.
int L20_LoadResString(const ResModule* module, int id, char* buffer, std::size_t size);
std::string L20_LoadResString(const ResModule* module, int id);

// Records the pending error kErrMessageText whose message is text number id
// of the loaded module. When there is no such text the message still says
// which number was meant.
void L20_SetErrorResText(int id);

// Parses the contents of a texts file; `name` is used in error messages.
// Answers false with the error recorded as L20_LoadResModule does.
bool Res_ParseTexts(std::string_view contents, std::string_view name, ResModule& out);

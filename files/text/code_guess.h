// Which character code a text file is in, when nobody said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text-code number of the file's code: 4 for a UTF-16 byte-order mark;
// 3 (UTF-8) for valid UTF-8 holding anything beyond ASCII, or a UTF-8
// mark; 10 (EUC-JP) when every pair is a JIS X 0208 cell and at least a
// fifth of them are kana; else the first of Johab (0), KS (1), EUC-JP (10)
// when Shift-JIS does not fit, Shift-JIS (6) whose pairs fit every line,
// else 3 when every control byte is a tab, a line end or a form feed,
// else 2. A file without lines answers 0; one that cannot be read -1
// (the error is pending).
int TextFile_GuessCode(const std::string& path);

// The guess with the code the file may be in as well, where two fit every
// test and only the text's look tells them apart (KS and GB, GB and Big
// Five, UTF-16 and the program's own 16-bit code); -1 when none.
struct TextCodeGuess {
    int code = -1;
    int other = -1;
};
TextCodeGuess TextFile_GuessCodes(const std::string& path);

// 1 when the run's last byte is the first byte of a two-byte character
// that the run does not finish, walking from its start (a byte of 0x80 or
// more starts a pair).
int TextFile_EndsInLeadByte(const std::uint8_t* bytes, std::size_t length);

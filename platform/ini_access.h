// The configuration files ("JWDW.INI", "ZAM.INI", "JWDWAPP.INI",
// "label.ini"): UTF-8 INI files read and edited by the rules of
// ini_document.h.
//
// A bare file name lives in the configuration folder (L20_GetConfigDir) and
// is found there without regard to case, so an existing "jwdw.ini" serves
// "JWDW.INI"; a file that does not exist yet takes the name as given. A name
// with a '/' is a path used as it is.
//
// Reads never fail: a missing file, section or key gives the default. Every
// read parses the file afresh and traces its malformed lines. Writes answer
// 1, or 0 with the pending error recorded (the file's path as detail) and
// the old file untouched; they replace the file in one step.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The value as an integer, read as the old library did: an optional sign and
// the decimal digits that follow ("12abc" is 12), 0 when a value has no
// number, clamped to 32 bits. An empty value gives the default.
int L20_GetIniInt(std::string_view section, std::string_view key, int defaultValue,
                  std::string_view file);

std::string L20_GetIniString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view file);
// The same into a caller's buffer of `size` bytes, cut at a character
// boundary and ended with a zero. Answers the bytes copied without the zero.
int L20_GetIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                     char* buffer, std::size_t size, std::string_view file);

// The keys of a section in file order; empty when it is missing or empty.
std::vector<std::string> L20_GetIniKeys(std::string_view section, std::string_view file);

int L20_WriteIniInt(std::string_view section, std::string_view key, int value,
                    std::string_view file);
// A null value deletes the key and a null key deletes the section.
int L20_WriteIniString(std::string_view section, const char* key, const char* value,
                       std::string_view file);

int L20_DeleteIniKey(std::string_view section, std::string_view key, std::string_view file);
int L20_DeleteIniSection(std::string_view section, std::string_view file);

// While an IniBatch lives (batches nest), writes edit the files in memory
// and reads of this process see the edits; when the outermost batch ends,
// each changed file is replaced once, in the same safe step as a single
// write. A write that fails then records its error as a single write does.
// Loading a few hundred defaults thus costs one write instead of hundreds.
class IniBatch {
  public:
    IniBatch();
    ~IniBatch();
    IniBatch(const IniBatch&) = delete;
    IniBatch& operator=(const IniBatch&) = delete;

    // Ends the batch now: 1, or 0 when a file could not be written. An
    // inner batch leaves the writing to the outermost and answers 1.
    int finish();

  private:
    bool finished_ = false;
};

// While an IniReadScope lives (scopes nest), each file is read and parsed
// once and its later reads answer from that: loading a few hundred
// settings a key at a time costs one read. A write of this process drops
// the file's kept reading; the last scope's end drops them all, so that
// later reads see what other programs wrote meanwhile.
class IniReadScope {
  public:
    IniReadScope();
    ~IniReadScope();
    IniReadScope(const IniReadScope&) = delete;
    IniReadScope& operator=(const IniReadScope&) = delete;
};

// The path a file name stands for: the existing file that matches it, or the
// new file's path in the configuration folder.
std::string Ini_ResolvePath(std::string_view file);

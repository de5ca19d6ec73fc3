// One configuration file in memory, read by the private-profile rules of the
// INI files the program has always used, and edited so that a rewrite keeps
// every line it did not mean to change byte for byte.
//
// Rules: section and key names compare without regard to ASCII case and
// without surrounding blanks; the first matching section and the first
// matching key in it win; a value in a matching pair of double or single
// quotes loses them. Lines starting with ';' or '#' are comments. Lines that
// fit no rule (no '=' inside a section, an entry before the first section,
// an unclosed '[') are malformed: lookups ignore them and rewrites keep them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
  public:
    // Parses UTF-8 text with LF or CRLF lines. Invalid bytes stay as they are.
    static IniDocument parse(std::string_view bytes);

    // The value of a key, or nothing when the section or the key is missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // The keys of a section in file order, each once as first written.
    std::vector<std::string> keys(std::string_view section) const;

    // Sets a key: rewrites the value of its line, or adds a line at the end of
    // its section, or appends the section at the end of the file.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key in its section, so that no later copy of
    // the key comes to light.
    void removeKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    void removeSection(std::string_view section);

    // The file as it is now: the original bytes where nothing changed.
    std::string serialize() const;

    // The malformed lines as parsed: 1-based number and why, for traces.
    struct Malformed {
        int line;
        std::string_view reason;
    };
    const std::vector<Malformed>& malformed() const { return malformed_; }

    enum class Kind { Blank, Comment, Section, Entry, Malformed };
    struct Line {
        std::string text;    // without its line ending
        std::string ending;  // "\n", "\r\n", or "" on a last line without one
        Kind kind = Kind::Blank;
        std::string name;         // section name or key, trimmed
        std::size_t valueAt = 0;  // Entry: where the value starts in text
    };

  private:
    // The range [first, end) of lines that belong to the first section of
    // that name, header included; nothing when there is no such section.
    std::optional<std::pair<std::size_t, std::size_t>> findSection(std::string_view name) const;
    std::size_t sectionEnd(std::size_t header) const;
    std::string newLineEnding() const;
    void endLastLine();
    void insertLine(std::size_t at, std::string text);

    bool bom_ = false;
    std::vector<Line> lines_;
    std::vector<Malformed> malformed_;
};

// Compares two names the way the configuration files do: ASCII letters
// without regard to case, other bytes exactly.
bool Ini_SameName(std::string_view a, std::string_view b);

// The value text to write so that reading it back gives value: a value with
// blanks at either end, or already in a pair of quotes, is put in quotes.
std::string Ini_QuoteValue(std::string_view value);

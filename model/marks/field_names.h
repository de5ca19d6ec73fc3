// The field-name dictionary: the names of click-here fields (and table
// cells), kept once per document and referred to by a small identifier,
// its place + 1 (0 is no name). A released name leaves an empty place that
// the next name takes. The scrap document has a dictionary of its own.
//
// A native file keeps the names in a block of its own, read and written
// with the list of the named fields of one load or save pass.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/ctrl_data.h"
#include "platform/hstring.h"

// Names are at most this long in the file's code.
inline constexpr std::size_t kFieldNameBytes = 2046;

// scrap 1: the scrap document's dictionary, else the current document's.
const HString* Field_DictGet(int scrap, std::uint16_t id);
// The name's identifier; 0 when the dictionary is full or the name empty.
std::uint16_t Field_DictAdd(int scrap, HStringView name);
void Field_DictRelease(int scrap, std::uint16_t id);

// The name of a click-here field, empty when it has none.
HString Field_DictName(int scrap, const FieldObj& f);
// Gives the field the name (empty: none); 0 when the dictionary cannot
// take it, the old name kept.
int Field_SetDictName(int scrap, FieldObj& f, HStringView name);

// The named click-here begins of one load or save pass of a native file.
class FieldNameList {
  public:
    // Each named begin the pass reads or writes, in its order.
    void add(FieldObj* field);
    // The name block: the records and the closing zero; empty when no
    // listed field has a name.
    std::vector<std::uint8_t> block() const;
    // Registers the block's names in the current document's dictionary and
    // gives the listed fields their new identifiers. 0 on a bad record or a
    // full dictionary; 1 after a complete block.
    int read(std::span<const std::uint8_t> bytes);
    // Fields no record named lose their stored identifiers.
    void clearIds();

  private:
    struct Entry {
        FieldObj* field;
        std::uint16_t id;
    };
    std::vector<Entry> fields_;
};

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

// The name of a table cell, empty when it has none.
struct TableCell;
struct FloatObj;
HString Field_CellName(int scrap, const TableCell& cell);
// Names the cell (empty: no name); 0 when the dictionary cannot take the
// name, the old one kept.
int Field_SetCellName(int scrap, TableCell& cell, HStringView name);

// A copy's name goes into the dictionary of the document it was copied to:
// toScrap 1 from the current document to the scrap, 0 back. A name the
// dictionary cannot take is dropped from the copy.
void Field_NameCopied(std::uint16_t* id, int toScrap);
// A freed field or cell gives its name back (scrap 1: the scrap's).
void Field_NameFreed(std::uint16_t* id, int scrap);

// The names of a table's cells as a native file keeps them beside the
// table: a chunk word (the size, and the top bit when another chunk
// follows) and per cell its name's length and bytes. Empty when no cell
// has a name.
std::vector<std::uint8_t> Field_CellNameChunk(const FloatObj& table);
// Reads a chunk's records (the bytes after its word) into the table's
// cells, registering the names in the current document. 0 on a record
// running past the chunk, a name longer than a name may be, or a full
// dictionary.
int Field_ReadCellNameChunk(FloatObj& table, std::span<const std::uint8_t> chunk);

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

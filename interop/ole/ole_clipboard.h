// Objects on the desktop clipboard. Copying a single object offers, before
// the program's text formats, "Embedded Object" (the object's storage as a
// compound file: between two of our instances it carries the object whole),
// "Object Descriptor" and the object's metafile (CF_METAFILEPICT, as
// image/x-wmf); a single plain picture offers its metafile and bitmap
// forms. Pasting "Embedded Object" from another program makes the object
// at the caret.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/types.h"

struct FloatObj;

struct ClipboardRow {
    UINT format = 0;
    std::uint32_t medium = 0;  // TYMED bits
};
inline constexpr std::uint32_t kTymedHGlobal = 1;
inline constexpr std::uint32_t kTymedIStorage = 8;
inline constexpr std::uint32_t kTymedMfPict = 32;
inline constexpr std::uint32_t kTymedGdi = 16;

// The offered-format table of the latest copy (at most 12 rows), as it
// was built for the scrap.
const std::vector<ClipboardRow>& Ole_OfferedFormats();
// Builds the table for the scrap and puts the offer on the clipboard
// (the model's "publish the scrap").
int Ole_CopyToClipboard();
// Renders one format of the offer; empty when it cannot.
std::vector<std::uint8_t> Ole_RenderFormat(UINT format, bool flushing);
// At exit: the internal mark leaves the table, and is refused while the
// offer is rendered for good.
void Ole_FlushObjectOffer();
// 1 when the clipboard holds an object this program can make.
int Ole_ClipboardHasObject();
// Makes the clipboard's object at the caret, shown as an icon when asked.
// 1/0.
int Ole_PasteObject(int asIcon = 0);
// The registered "Embedded Object" format.
UINT Ole_EmbeddedObjectFormat();
// The object descriptor of an object: its class, aspect, extent and type.
std::vector<std::uint8_t> Ole_ObjectDescriptor(const FloatObj* control);

// Registers the formats and takes over the model's clipboard calls.
void Ole_InstallClipboard();

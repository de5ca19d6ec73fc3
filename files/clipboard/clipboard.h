// The program's clipboard formats: what copy offers (rendered from the
// scrap document only when asked), and what paste takes, in a fixed order
// of preference. Text goes through the text cursor in every code; RTF and
// the markup are offered and taken once their readers and writers exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/paragraph.h"
#include "platform/ui/types.h"

// An OLE object, in the object list.
inline constexpr int kClipOleObject = -2;

// The registered formats (0 until Clip_RegisterFormats).
struct ClipFormatIds {
    UINT zam2Byte = 0;      // "ZAM/2Byte": the internal code, 16-bit units
    UINT zamKssm = 0;       // "ZAM/KSSM": Johab bytes
    UINT internalMark = 0;  // "ZAM/JWD30 Internal": copied by this program
    UINT markup = 0;        // "Jwd Markup Language"
    UINT rtf = 0;           // "Rich Text Format"
    UINT html = 0;          // "HTML Format": a web page, offered on copy and pasted
};
extern ClipFormatIds g_clipFormats;

// Registers the program's formats; at start-up.
void Clip_RegisterFormats();

// The paste lists: text formats when the paste code is Unicode, the other
// text formats, and the object formats (kClipOleObject for an OLE object).
// Formats whose reader is not built yet are left out.
std::vector<int> Clip_PasteOrderUnicode();
std::vector<int> Clip_PasteOrderText();
std::vector<int> Clip_PasteOrderObjects();
// The first format of the list the clipboard holds, or -1.
int Clip_FirstAvailable(const std::vector<int>& list);
// The first available text format for the paste code, else the first
// object format, else -1.
int Clip_BestTextFormat();
// Whether paste can take something from the clipboard: never while it
// holds what this program copied (its own scrap is pasted then). The
// model asks it as Clip_CanPaste.
int Clip_CanPasteExternal();
// When the clipboard holds another program's data of no kind paste takes
// (a web page, a picture): raises a message naming what it holds and
// answers 1; else 0.
int Clip_RefusePaste();

// The copy and paste codes (text-code numbers): the settings, or -1 for
// them; 3 is the system's code.
void Clip_SetCopyCode(int code);
void Clip_SetPasteCode(int code);
int Clip_CopyCode();
int Clip_PasteCode();

// Copy: offers the scrap document on the clipboard (the model's
// Clip_Publish).
void Clip_PublishScrap();
// The scrap in one format, as the clipboard holds it (text ends with a
// zero of its unit's size); empty when the format is not rendered. With
// `limit` (at exit) a long scrap gives only its start.
std::vector<std::uint8_t> Clip_RenderFormat(UINT format, bool limit);
// At exit: what the clipboard holds of ours is rendered for good, before
// the scrap document goes.
void Clip_FlushAtExit();

// 1 when the scrap holds a unit above 31.
int Clip_ScrapHasText();
// The scrap as text in a code, paragraphs separated by a line end; the
// length without the terminating zero. With limit, about 10 KB at most.
std::int32_t Clip_ScrapToTextBuffer(std::string* result, int code, int limit);

// Paste: format -1 (or 0) takes the best. 1 when the data went into the
// document (start and end the range), 0 when it went into the scrap for
// the caller to paste, or nothing could be taken.
int Clip_Paste(int format, int asIcon, int option, TextPos* start, TextPos* end);
// Fills the scrap from text in a code (length in bytes, -1 up to a zero),
// one paragraph per line, with the caret's shapes. 1/0.
int Clip_TextToScrap(const void* text, int code, std::int32_t length);

// Installs the clipboard as the model's system clipboard
// (model/interop_link.h).
void Clip_InstallModelHooks();

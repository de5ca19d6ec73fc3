// The desktop clipboard, as the program's original platform offered it:
// formats by number, private formats registered by name, and data that is
// rendered only when someone asks for it.
//
// On the desktop every format travels as a MIME type: Unicode text as
// "text/plain;charset=utf-8" (and "text/plain", which X programs read as
// UTF8_STRING), bitmaps as "image/png", metafiles (CF_METAFILEPICT, the
// metafile's own bytes) as "image/x-wmf", RTF ("Rich Text Format") as
// "text/rtf", a web page ("HTML Format") as "text/html", any other
// registered name as "application/x-" and the name in lower case with
// every other character than a letter or digit made "-" ("ZAM/2Byte" is
// "application/x-zam-2byte").
//
// Lines of the program's text end in CR LF; the desktop gets them ending
// in LF. Text on this system is Unicode: CF_TEXT and CF_OEMTEXT are the same text
// in the system's code, UTF-8, and whoever offers one of the three text
// formats offers them all, as the original platform made each from the
// others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/types.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_PALETTE = 9;
inline constexpr UINT CF_UNICODETEXT = 13;

// The number of a private format (from 0xC000), the same for the same name
// during a run; 0 for an empty name.
UINT RegisterClipboardFormat(const char* name);
// The MIME type a format travels as; empty for a number nobody registered.
std::string Clipboard_MimeType(UINT format);

BOOL IsClipboardFormatAvailable(UINT format);
// The MIME types the clipboard holds now, as the desktop names them.
std::vector<std::string> Clipboard_MimeTypes();

// The data of a format, as the format holds it: CF_TEXT and CF_OEMTEXT
// UTF-8 bytes and a zero byte; CF_UNICODETEXT UTF-16 units (little-endian)
// and a zero unit; CF_BITMAP the bytes of a PNG file; a private format
// the bytes its owner gave. False when the clipboard does not hold it.
bool Clipboard_GetData(UINT format, std::vector<std::uint8_t>* out);

// Renders one format of an offer, in the form Clipboard_GetData gives;
// empty when it cannot. `flushing` is set while the offer is rendered for
// good (Clipboard_FlushOffer).
using ClipboardRenderer = std::function<std::vector<std::uint8_t>(UINT format, bool flushing)>;

// Puts this program's offer of formats on the clipboard. Nothing is
// rendered until another program, or this one, asks for a format. False
// when there is no desktop.
bool Clipboard_Offer(const std::vector<UINT>& formats, ClipboardRenderer render);
// True while the clipboard holds this program's latest offer.
bool Clipboard_HoldsOwnOffer();
// Renders every format of an offer the clipboard still holds, and leaves
// the clipboard holding the rendered data, so that it no longer calls back
// (before the program's data goes away at exit).
void Clipboard_FlushOffer();
void Clipboard_Empty();

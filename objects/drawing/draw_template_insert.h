// Drawing templates in use: a template's drawing as the bytes an entry
// keeps and back, its small preview picture, the template chosen for the
// next insertion, inserting it into the document (action 479), and the
// lists of bullet and line pictures the program ships.
//
// An entry's drawing is the drawing data block of its control (the same
// block a document file keeps for a drawing), with shape texts as their
// characters only. A template that does not hold such a block is refused
// with a message when it is inserted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/drawing/draw_templates.h"

struct DrawTree;
struct FloatObj;

// ---- The drawing of an entry ----------------------------------------------------------

// 1 with the block of the tree.
int DrawTpl_DataFromTree(DrawTree& tree, std::vector<std::uint8_t>* out);
// A new tree read from an entry's block, or null with a pending error when
// the block is damaged.
DrawTree* DrawTpl_TreeFromData(std::span<const std::uint8_t> bytes);

// ---- Previews -------------------------------------------------------------------------

inline constexpr int kTplPreviewSide = 32;
// An 8-bit device-independent bitmap (a 40-byte information header, a
// 256-colour table, bottom-up rows) of 32 x 32 pixels of 0xAARRGGBB.
std::vector<std::uint8_t> DrawTpl_PreviewFromPixels(std::span<const std::uint32_t> pixels);
// The pixels (0xFFRRGGBB, top row first) of a stored preview of any size
// up to 256 x 256 with 8 bits a pixel; empty when it is no such bitmap.
std::vector<std::uint32_t> DrawTpl_PreviewPixels(std::span<const std::uint8_t> dib, int* width,
                                                 int* height);
// The drawing scaled to fit 32 x 32 by its larger side and centred along
// the smaller one, on white. A white picture when it cannot be drawn.
std::vector<std::uint8_t> DrawTpl_MakePreview(DrawTree& tree);
// A preview from an icon file: its first picture fitted into the 32 x 32
// square on white; empty when the file holds no picture that can be read.
std::vector<std::uint8_t> DrawTpl_IconPreview(const std::string& path);
// An entry of a drawing (all parts loaded): its block, name, preview and
// option bits; 0 when the drawing cannot be written.
int DrawTpl_EntryFromTree(DrawTree& tree, const std::string& name, std::uint32_t options,
                          DrawTplEntry* out);

// ---- Inserting ------------------------------------------------------------------------

// The parameter record of action 479.
struct DrawTplInsertParams {
    char path[260] = {};       // the template file; empty: the pending one
    std::int32_t entry = 0;
    std::int32_t pagePoint = 0;  // 1: (page, x, y) is a point of a page
    std::int32_t anchor = 0;
    std::int32_t page = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t keepSize = 1;  // 0: the drawing is scaled to width x height
};

// Chooses the template the next insertion takes.
void DrawTpl_SetPendingInsert(const std::string& path, int entry);
// The pending template's file and entry; 0 when none is chosen.
int DrawTpl_GetPendingInsert(std::string* path, int* entry);
// The size of the pending template's drawing; reads it on the first ask.
int DrawTpl_PendingSize(std::int32_t* width, std::int32_t* height);
// Inserts the template: the drawing goes in at the caret (or at the page
// point), takes the document's next stacking key and, by its option
// bits, the current default line or fill. The template becomes the most
// recent one. The new control, or null with a pending error.
FloatObj* DrawTpl_Insert(const DrawTplInsertParams& params);
void DrawTpl_InstallActions();

// ---- Bullet and line pictures ---------------------------------------------------------

// The items of "JWDWBULL.INI" and "JWDWLINE.INI" in the data folder's
// "jwdw/<language>/" (the interface's, so that the descriptions are in its
// language), else in "jwdw/": -1 when there is no list.
int DrawTpl_BulletCount();
int DrawTpl_LineCount();
// The picture file of item i: the stored path when it names a file that
// exists, else the stored name in the data folder's "jwdw". 1/0.
int DrawTpl_BulletPath(int i, std::string* path);
int DrawTpl_LinePath(int i, std::string* path);
std::string DrawTpl_BulletDesc(int i);
std::string DrawTpl_LineDesc(int i);

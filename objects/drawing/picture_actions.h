// The picture actions: inserting a picture file at the caret (action 264)
// with the defaults of a new picture, sized to fit where it stands.
#pragma once

#include <cstdint>

#include "model/objects/float_obj.h"

inline constexpr int kActInsertPicture = 264;
inline constexpr std::size_t kPicturePathBytes = 260;

// The parameter record of a new picture (the picture part of the object
// property record).
struct PictureRecord {
    std::int32_t innerWidth = 0;  // 0: from the picture's natural size
    std::int32_t innerHeight = 0;
    std::int32_t innerMargins[4] = {};  // left, right, top, bottom
    std::int32_t outerMargins[4] = {};
    std::int32_t anchor = kAnchorChar;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::int32_t flow = kFlowBlock;
    std::int32_t captionPos = 0;
    std::int32_t keepSpacing = 1;
    std::int32_t afterStep = 0;
    std::int32_t kind = kPicLinked;  // kPicEmbedded when the file is to travel with the document
    char path[kPicturePathBytes] = {};
    std::int32_t naturalSize = 1;  // take the natural size, fitted to the room there is
    std::int32_t border = 0;
    std::int32_t effect = 0;
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    std::int32_t caption = 0;  // 1: the picture gets a numbered caption below it
};

// The defaults of a new picture at the caret: anchored to its paragraph
// with text beside it in body text (else standing in its line), with 213
// units of room around it and a numbered caption below it.
void Pic_RecordDefaults(PictureRecord* record);
// The size a picture of a natural size takes at the caret, scaled down to
// the room there is with its proportions kept.
void Pic_DefaultSize(const PictureRecord& record, std::int32_t naturalW, std::int32_t naturalH,
                     std::int32_t* width, std::int32_t* height);
// Makes the picture the record describes at the caret; null with a pending
// error (a missing file: 0x20000041 with its name).
FloatObj* Pic_CreateAtCaret(const PictureRecord& record);

void Pic_InstallActions();

// The presentation set-up (action 196): the slide show's background among
// 21 built-in gradients or one of the user's own made on the object
// property sheet's fill page, the pen's width and colour, and whether text
// in the automatic colour shows white; a small window shows the chosen
// background. The dialog may start the show at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "print/slides/presentation.h"

// The action's parameter record: the document's record and the fill
// dialog's byte.
struct PresentationParam {
    std::array<std::uint8_t, kPresentationBytes> record{};
    std::uint8_t extra = 0;
};
static_assert(sizeof(PresentationParam) == 409);

// The dialog's answers.
inline constexpr int kSetupCancel = 0;
inline constexpr int kSetupOk = 1;
inline constexpr int kSetupShow = 1000;

// Runs the expandable dialog (template 657) on the record of the document
// at `docPath`.
int Slide_RunSetup(PresentationParam* param, const std::string& docPath);

// The user's own background, kept for the run (preset -1), and the record
// the preview window draws.
PresentationRec& Slide_OwnBackground();
PresentationRec& Slide_WorkingRecord();

// Installs the handlers of actions 195 (the show) and 196 (the set-up).
void Slide_InstallActions();

// The look of a picture as the object sheet and the page background's
// dialogs show it: the effect list (none, grey, black and white), the
// watermark box and the brightness and contrast spins, which follow one
// another.
#pragma once

#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace dlg {

struct PictureLook {
    int list, watermark, brightness, contrast;
};

// A watermark is a picture this bright and this pale.
inline constexpr int kWatermarkBrightness = 70;
inline constexpr int kWatermarkContrast = -50;

// The three effects with `effect` chosen (-1: none), the spins from -100
// to 100 at the values given, the box checked when they are a watermark's.
inline void setUpLook(HWND d, const PictureLook& c, int effect, int brightness, int contrast) {
    for (int t = RES_TEXT(5324); t <= RES_TEXT(5326); ++t)
        addItem(d, c.list, L20_LoadResString(L20_CurrentResModule(), t));
    select(d, c.list, effect);
    for (int id : {c.brightness, c.contrast}) {
        SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModePlain);
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitNone),
                           MAKELPARAM(static_cast<WORD>(-100), static_cast<WORD>(100)));
    }
    setSpin(d, c.brightness, brightness);
    setSpin(d, c.contrast, contrast);
    check(d, c.watermark, brightness == kWatermarkBrightness && contrast == kWatermarkContrast);
}

// No effect: no brightness, contrast or watermark either.
inline void clearLook(HWND d, const PictureLook& c) {
    setSpin(d, c.brightness, 0);
    setSpin(d, c.contrast, 0);
    check(d, c.watermark, false);
}

// The watermark box sets the spins to a watermark's values, or to none.
inline void followWatermark(HWND d, const PictureLook& c) {
    const bool on = checked(d, c.watermark);
    setSpin(d, c.brightness, on ? kWatermarkBrightness : 0);
    setSpin(d, c.contrast, on ? kWatermarkContrast : 0);
}

// A command from a control of the look (id and notice code as WM_COMMAND
// gives them): no effect chosen clears the rest, the box sets the spins, a
// spin changed by hand takes the box away. True when the control was one
// of the look's.
inline bool lookCommand(HWND d, const PictureLook& c, int id, WORD code) {
    if (id == c.list) {
        if (code == CBN_SELCHANGE && selection(d, c.list) == 0) clearLook(d, c);
        return true;
    }
    if (id == c.watermark) {
        followWatermark(d, c);
        return true;
    }
    if (id == c.brightness || id == c.contrast) {
        if (code == kSpinValueChanged) check(d, c.watermark, false);
        return true;
    }
    return false;
}

}  // namespace dlg

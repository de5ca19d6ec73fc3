// The records of the resource bundle: what a menu, a bitmap and a dialog
// template hold once loaded. The bundle compiler builds them from the text
// sources and the program reads them back from the bundle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two languages of the bundle, in the order their parts are stored.
enum class ResLanguage : std::uint8_t { Korean = 0, English = 1 };
inline constexpr int kResLanguageCount = 2;

// The kinds of numbered resources. Each kind numbers its resources on its
// own: text 415 and menu 415 are different things.
enum class ResKind : std::uint8_t { Text = 0, Menu = 1, Bitmap = 2, Dialog = 3 };
inline constexpr int kResKindCount = 4;

// Resource numbers run from 0 to this.
inline constexpr int kMaxResId = 65535;

// States of a menu item or popup at load time.
enum MenuItemFlag : std::uint32_t {
    kMenuChecked = 1,
    kMenuGrayed = 2,  // disabled and shown grey
};

struct MenuItem {
    enum class Kind : std::uint8_t { Command = 0, Separator = 1, Popup = 2 };

    Kind kind = Kind::Command;
    // The command id sent with WM_COMMAND; 0 for separators and popups.
    std::uint16_t id = 0;
    // The text with its access key marked by '&' ("&&" is a plain '&'); a
    // tab separates the shortcut text shown at the right.
    std::string text;
    std::uint32_t flags = 0;
    std::vector<MenuItem> children;  // of a popup

    bool operator==(const MenuItem&) const = default;
};

// A menu: for a menu bar its popups in order, for a context menu one popup
// (submenu 0) holding the items.
struct MenuRes {
    std::vector<MenuItem> items;

    bool operator==(const MenuRes&) const = default;
};

// A bitmap: the bytes of a PNG file and the size its header gives.
struct BitmapRes {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string png;

    bool operator==(const BitmapRes&) const = default;
};

// One control of a dialog template. Positions and sizes are in dialog
// units, relative to the dialog's client area.
struct DialogControl {
    // The control's class: "button", "edit", "static", "listbox",
    // "combobox", "scrollbar", or a control of the UI library ("spin",
    // "historycombo", "checklist", "hotkey"); the window layer maps it.
    std::string className;
    std::int32_t id = -1;  // -1 for controls nobody addresses
    std::string text;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint32_t style = 0;  // window and class style bits
    std::uint32_t exStyle = 0;

    bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
    std::string caption;
    std::int16_t width = 0;  // in dialog units
    std::int16_t height = 0;
    // The font the dialog units are measured in; 0 points and an empty face
    // mean the window layer's dialog font.
    std::uint16_t fontPoints = 0;
    std::string fontFace;
    std::uint32_t style = 0;
    std::vector<DialogControl> controls;

    bool operator==(const DialogTemplate&) const = default;
};

// The access-key marks of a menu or control text: a single '&' marks the
// character after it ("&&" is a plain ampersand).
struct AccessKeyScan {
    char32_t key = 0;           // the first marked character, ASCII letters upper-cased
    int marks = 0;              // how many single '&' the text has
    bool endsWithMark = false;  // a single '&' with nothing after it
};
AccessKeyScan Res_ScanAccessKeys(std::string_view text);

// The access key of a text, or 0 when it has none.
inline char32_t Res_AccessKey(std::string_view text) {
    return Res_ScanAccessKeys(text).key;
}

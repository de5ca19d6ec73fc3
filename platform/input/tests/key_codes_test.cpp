#include "platform/input/key_codes.h"

#include <gtest/gtest.h>

#include "platform/ui/keys.h"

namespace {

TEST(KeyCodesTest, TypedCharactersOfTheUsLayout) {
    struct Case {
        std::uint32_t vkey;
        std::uint32_t scan;
        char plain;
        char shifted;
    };
    const Case cases[] = {
        {VK_A, 0x1E, 'a', 'A'},      {VK_A + 25, 0x2C, 'z', 'Z'}, {VK_A + 16, 0x10, 'q', 'Q'},
        {VK_0, 0x0B, '0', ')'},      {VK_0 + 1, 0x02, '1', '!'},  {VK_0 + 9, 0x0A, '9', '('},
        {VK_OEM_1, 0x27, ';', ':'},  {VK_OEM_7, 0x28, '\'', '"'}, {VK_OEM_3, 0x29, '`', '~'},
        {VK_OEM_5, 0x2B, '\\', '|'}, {VK_OEM_2, 0x35, '/', '?'},  {VK_SPACE, 0x39, ' ', ' '},
        {VK_F1 + 9, 0x44, 0, 0},     {VK_RETURN, 0x1C, 0, 0},     {VK_NUMPAD0, 0, '0', '0'},
        {VK_DECIMAL, 0, '.', '.'},   {VK_HANGUL, 0, 0, 0},        {0xE5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Key_TypedChar(c.vkey, false, false), c.plain) << c.vkey;
        EXPECT_EQ(Key_TypedChar(c.vkey, true, false), c.shifted) << c.vkey;
    }
    EXPECT_EQ(Key_TypedChar(VK_A, false, true), 'A');
    EXPECT_EQ(Key_TypedChar(VK_A, true, true), 'a');
    EXPECT_EQ(Key_TypedChar(VK_0 + 1, false, true), '1');  // Caps Lock leaves digits alone
}

TEST(KeyCodesTest, TheKeyDataScanCodeWinsOverTheVirtualKey) {
    // The window layer passes the scan code of the physical key; without one
    // the key's place on the US layout is taken.
    EXPECT_EQ(Key_CodeOf(VK_LEFT, KeyData_Make(0x4B, true, false, false), 0), 0x14Bu);
    EXPECT_EQ(Key_CodeOf(VK_LEFT, KeyData_Make(0, true, false, false), kKeyCtrl), 0x54Bu);
    EXPECT_EQ(Key_CodeOf(VK_A, KeyData_Make(0x9E, false, false, false), 0), 0x11Eu);
    EXPECT_EQ(Key_CodeOf(0xE5, 0, kKeyAlt), 0u);  // no key of the standard keyboard
}

}  // namespace

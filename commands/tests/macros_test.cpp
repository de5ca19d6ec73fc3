// Keyboard macros: the files read back and refused, and the slot moves of
// deleting and renaming.
#include "commands/macros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/tests/test_support.h"
#include "platform/ui/messages.h"

namespace {

// Characters are copied one by one without any conversion of encoding, so this suits plain ASCII
// test names.
HString h(const char* text) {
    return HString(text, text + std::char_traits<char>::length(text));
}

// Each event differs from the one before, so a mix-up of order shows: event 2 has virtual key 0x43
// and key data 0x00200001. In the key data the low word is the repeat count 1 and the scan code
// starts at bit 16.
MacroSlot macro(const char* name, std::size_t events) {
    MacroSlot s;
    s.name = h(name);
    for (std::size_t i = 0; i < events; ++i)
        s.record.events.push_back({WM_KEYDOWN, 0x41u + static_cast<std::uint32_t>(i),
                                   0x001E0001 + static_cast<std::int64_t>(i) * 0x10000, 'a'});
    return s;
}

// Lowest byte first; the four bytes must already lie inside the vector.
void macroPutU32At(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(MacroFiles, AllSlotsComeBackAsWritten) {
    MacroSlots slots;
    // The first and the last slot are filled and the 38 between stay empty, so a slip in the slot
    // positions would show at one end.
    slots[0] = macro("Greeting", 3);
    slots[39] = macro("Last", 1);
    slots[39].record.events[0].keyData = -5;  // both halves of the key data
    const std::vector<std::uint8_t> bytes = Macro_AllBytes(slots);
    // Only recorded events add to the fixed header: three from slot 0 and one from slot 39.
    EXPECT_EQ(bytes.size(), kMacroAllHeaderBytes + 4 * kMacroEventBytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 26), "JWDW Macro Template  V1.0 ");
    MacroSlots read;
    ASSERT_TRUE(Macro_ParseAll(bytes, &read));
    EXPECT_EQ(read[0].name, h("Greeting"));
    ASSERT_EQ(read[0].record.events.size(), 3u);
    EXPECT_EQ(read[0].record.events[2].virtualKey, 0x43u);
    EXPECT_EQ(read[0].record.events[2].keyData, 0x001E0001 + 2 * 0x10000);
    EXPECT_EQ(read[0].record.events[2].typed, static_cast<std::uint32_t>('a'));
    EXPECT_EQ(read[39].record.events[0].keyData, -5);
}

TEST(MacroFiles, CountsBeyondTheFileLoseThatSlotAndTheLaterOnesWithoutAllocating) {
    MacroSlots slots;
    slots[0] = macro("Kept", 2);
    slots[1] = macro("Lost", 2);
    slots[2] = macro("Also lost", 1);
    std::vector<std::uint8_t> bytes = Macro_AllBytes(slots);
    // The event counts start at 2628 with four bytes a slot, so slot 1's is at 2632. Slot 0's
    // events come earlier and survive; where slot 2's begin depends on the count of slot 1, so it
    // is lost too.
    macroPutU32At(bytes, 2628 + 4, 0x7fffffff);  // slot 1 claims two billion events
    MacroSlots read;
    ASSERT_TRUE(Macro_ParseAll(bytes, &read));
    EXPECT_EQ(read[0].record.events.size(), 2u);
    EXPECT_TRUE(read[1].record.events.empty());
    EXPECT_TRUE(read[1].name.empty());
    EXPECT_TRUE(read[2].name.empty());

    // The version stands at 2624, just before the counts. A refused file also clears the slots
    // passed in: "Kept" from the earlier read is gone.
    macroPutU32At(bytes, 2624, 255);  // an old version
    EXPECT_FALSE(Macro_ParseAll(bytes, &read));
    EXPECT_TRUE(read[0].name.empty());
    EXPECT_FALSE(Macro_ParseAll(std::vector<std::uint8_t>(100, 0), &read));
}

TEST(MacroFiles, AMcrFileOfVersion255IsRefusedAndAnEmptyOneLoadsItsName) {
    MacroSlot one = macro("Bold word", 4);
    std::vector<std::uint8_t> bytes = Macro_McrBytes(one);
    // The signature is part of the file format, its spelling included, so it must match byte for
    // byte.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 26), "JWDW Macro defintion V1.0 ");
    MacroSlot read;
    ASSERT_TRUE(Macro_ParseMcr(bytes, &read));
    EXPECT_EQ(read.name, h("Bold word"));
    EXPECT_EQ(read.record.events.size(), 4u);

    // In a single-macro file the version is at 128 and the event count at 132.
    macroPutU32At(bytes, 128, 255);
    MacroSlot refused;
    EXPECT_FALSE(Macro_ParseMcr(bytes, &refused));
    EXPECT_TRUE(refused.name.empty());

    // The accepted version is put back first, so that the count of 5 against 4 stored events is
    // the only thing wrong.
    macroPutU32At(bytes, 128, 256);
    macroPutU32At(bytes, 132, 5);  // one more event than the file holds
    EXPECT_FALSE(Macro_ParseMcr(bytes, &refused));

    test::TestHome home;
    const std::string path = home.path("empty.mcr");
    const std::vector<std::uint8_t> empty = Macro_McrBytes(macro("Nothing", 0));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(empty.data()),
               static_cast<std::streamsize>(empty.size()));
    Macro_Init();
    // A file without events is still a sound file: its name lands in the slot, which is marked as
    // changed.
    EXPECT_EQ(Macro_LoadMcrIntoSlot(path, 12), 1);
    EXPECT_EQ(Macro_Slot(12).name, h("Nothing"));
    EXPECT_TRUE(Macro_Slot(12).flags & kMacroChanged);
    EXPECT_EQ(Macro_PlayFile(nullptr, path), 0) << "a macro without keys does not play";
}

class MacroSlotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Macro_Init();
        // Slots 0 to 19 hold M0 to M19 with one event each, and 20 to 39 stay empty after
        // Macro_Init. The tests trace moves by these names.
        for (int i = 0; i < 20; ++i) Macro_Slot(i) = macro(("M" + std::to_string(i)).c_str(), 1);
    }
    void TearDown() override { Macro_Init(); }
    static std::string nameAt(int slot) {
        const HString& n = Macro_Slot(slot).name;
        return std::string(n.begin(), n.end());
    }
};

TEST_F(MacroSlotsTest, DeletingAnUnkeyedSlotMovesTheLaterOnesUpAndAKeyedOneStays) {
    // Slot 15 has no key, so M16 to M19 each move up one place and slot 19 falls empty.
    Macro_DeleteSlot(15);
    EXPECT_EQ(nameAt(15), "M16");
    EXPECT_EQ(nameAt(18), "M19");
    EXPECT_EQ(nameAt(19), "");
    EXPECT_EQ(nameAt(39), "");
    Macro_DeleteSlot(3);
    EXPECT_EQ(nameAt(3), "") << "a keyed slot keeps its place empty";
    EXPECT_EQ(nameAt(4), "M4");
    // The search counts from one, leaving 0 free for "not found": M16 now sits in slot 15 and
    // gives 16.
    EXPECT_EQ(Macro_FindSlotByName(h("M16")), 16);
    EXPECT_EQ(Macro_FindSlotByName(h("M15")), 0);
}

TEST_F(MacroSlotsTest, RenamingOntoAKeyMovesTheMacroThereAndTheDisplacedOneToTheEnd) {
    EXPECT_EQ(Macro_RenameSlot(14, h("Renamed"), -1), 14);
    EXPECT_EQ(nameAt(14), "Renamed") << "no key: only the name changes";

    // The macro leaves slot 14 for key slot 2. M15 to M19 close up into 14 to 18, which frees 19
    // for the displaced M2. The result is the macro's new slot.
    EXPECT_EQ(Macro_RenameSlot(14, h("Keyed"), 2), 2);
    EXPECT_EQ(nameAt(2), "Keyed");
    EXPECT_EQ(nameAt(14), "M15") << "the unkeyed slots close up";
    EXPECT_EQ(nameAt(18), "M19");
    EXPECT_EQ(nameAt(19), "M2") << "the macro that had the key goes to the end";
    EXPECT_EQ(nameAt(20), "");
}

TEST_F(MacroSlotsTest, RenamingAKeyedMacroToNoKeyFreesTheKeyAndMovesItToTheEnd) {
    // Slot 20 is the first place after the last used one. The keyed slots do not close up, so slot
    // 4 stays empty.
    EXPECT_EQ(Macro_RenameSlot(4, h("Unkeyed"), -1), 20);
    EXPECT_EQ(nameAt(4), "") << "the key is free";
    EXPECT_TRUE(Macro_Slot(4).record.events.empty());
    EXPECT_EQ(nameAt(19), "M19");
    EXPECT_EQ(nameAt(20), "Unkeyed");
    EXPECT_EQ(Macro_Slot(20).record.events.size(), 1u) << "the keys go with it";
    // With every place used the macro keeps its key.
    for (int i = 21; i < kMacroSlots; ++i) Macro_Slot(i) = macro(("N" + std::to_string(i)).c_str(), 1);
    // Slots 6 to 39 are all in use now. Slot 4 is empty but belongs to a key, so it is no place
    // for an unkeyed macro. The new name is taken all the same.
    EXPECT_EQ(Macro_RenameSlot(5, h("Stays"), -1), 5);
    EXPECT_EQ(nameAt(5), "Stays");
}

}  // namespace

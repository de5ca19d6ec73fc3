// The add-on bindings are not built yet.
#include "tools/add_ons.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Sound_PlayWaveKey, (std::string_view), )
JW_STUB_QUIET(void, Sound_Unload, (), )
JW_STUB_QUIET(void, Spell_ClearDictionaryHandles, (), )
JW_STUB_QUIET(void, Spell_SetCallbacks, (), )
JW_STUB_QUIET(void, Spell_Init, (), )
JW_STUB_QUIET(void, Spell_Close, (), )
JW_STUB_QUIET(void, Spell_UnloadAutoText, (), )
JW_STUB_QUIET(int, Spell_BgIdleCheck, (int), 0)
JW_STUB_QUIET(int, Spell_GetAutoTextFlag, (int), 0)
JW_STUB_QUIET(int, Ui_QuickCorrectToggle, (), 0)
JW_STUB_QUIET(void, Trans_Shutdown, (int), )
JW_STUB_QUIET(void, Merge_AddressBookExit, (), )

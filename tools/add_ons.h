// The bindings of the optional add-on libraries: the sound theme, the
// speller with its background check and auto-text, the translator and the
// address book. Not built yet: add_ons_stubs.cpp.
#pragma once

#include <string_view>

void Sound_PlayWaveKey(std::string_view key);
void Sound_Unload();
void Spell_ClearDictionaryHandles();
void Spell_SetCallbacks();
void Spell_Init();
void Spell_Close();
void Spell_UnloadAutoText();
// Starts (1) or goes on with (0) the background check; nonzero when it is
// done.
int Spell_BgIdleCheck(int start);
int Spell_GetAutoTextFlag(int flag);
int Ui_QuickCorrectToggle();
void Trans_Shutdown(int mode);
void Merge_AddressBookExit();

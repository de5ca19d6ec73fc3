// The bindings of the optional add-on libraries as the shell reaches them:
// the sound theme, the speller with its background check and quick
// correct (spell_binding.h, spell_background.h), the dictionaries and the
// translator. The address book is the mail merge's (mail_merge.h).
#pragma once

#include <string_view>

#include "tools/spell_background.h"
#include "tools/spell_binding.h"
#include "tools/sound_theme.h"

void Spell_ClearDictionaryHandles();
// The state of the automatic Korean/English switch (the menu check of
// action 578), which the input code keeps.
int Ui_QuickCorrectToggle();
void Trans_Shutdown(int mode);
// The spelling, quick-correct, dictionary and translator actions, and the
// wires the command system asks the add-ons through.
void Tools_InstallAddOnActions();

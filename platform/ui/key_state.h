// The keyboard state the program keeps from the messages it takes.
#pragma once

// Lets go of Shift, Control and Alt in the state GetKeyState answers: a
// keyboard macro plays without the modifiers of the key that started it
// (the window system lets no program set the keyboard's own state, so the
// state kept from the messages is the one cleared).
void Key_ClearModifierState();

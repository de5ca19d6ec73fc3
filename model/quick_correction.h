// Whether Undo would take the last quick correction back now (see
// Text_RevertAutoText in text_edit.h): the menus and keys ask it.
#pragma once

bool Text_CanRevertAutoText();

// The model's refusals of bad input. Each records a pending error with a
// message that says what was wrong; the caller answers 0 and changes
// nothing.
#pragma once

#include <string_view>

#include "platform/error_codes.h"

// A position or range outside its text.
void Model_ErrBadPosition();
// A control's data handle that names no live block of its code.
void Model_ErrBadControl();
// A deletion or copy whose range would cut a control in two.
void Model_ErrSplitsControl();
// An operation on the current document while none is current.
void Model_ErrNoDocument();
// An edit of a read-only document.
void Model_ErrReadOnly();
// A paste into a text that cannot take what the scrap holds.
void Model_ErrPasteRefused();
// A read or write of the document file while none is open.
void Model_ErrNoFileOpen();
// A caller's fault that the model refuses instead of corrupting memory.
void Model_ErrInternal(std::string_view what);

#include "model/model_errors.h"

#include <string>

#include "platform/errors.h"

void Model_ErrBadPosition() {
    L20_SetErrorText("The position lies outside the text.");
}

void Model_ErrBadControl() {
    L20_SetErrorText("The data of a control in the text is damaged.");
}

void Model_ErrSplitsControl() {
    L20_SetErrorText("The range would cut a control in two.");
}

void Model_ErrNoDocument() {
    L20_SetErrorText("No document is open.");
}

void Model_ErrReadOnly() {
    L20_SetErrorText("The document is open for reading only.");
}

void Model_ErrPasteRefused() {
    L20_SetErrorText("The copied text cannot be pasted into this text.");
}

void Model_ErrInternal(std::string_view what) {
    L20_SetErrorText("Internal error: " + std::string(what) + ".");
}

/*
 * Each refusal only records its error and returns, so the caller must still stop by itself. The
 * fixed refusals take their wording from numbered resource texts; the internal one builds an
 * English message from the caller's words without any lookup.
 */
#include "model/model_errors.h"

#include <string>

#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

void Model_ErrBadPosition() {
    L20_SetErrorResText(RES_TEXT(40101));
}

void Model_ErrBadControl() {
    L20_SetErrorResText(RES_TEXT(40102));
}

void Model_ErrSplitsControl() {
    L20_SetErrorResText(RES_TEXT(40103));
}

void Model_ErrNoDocument() {
    L20_SetErrorResText(RES_TEXT(40104));
}

void Model_ErrReadOnly() {
    L20_SetErrorResText(RES_TEXT(40105));
}

void Model_ErrPasteRefused() {
    L20_SetErrorResText(RES_TEXT(40106));
}

void Model_ErrNoFileOpen() {
    L20_SetErrorResText(RES_TEXT(40107));
}

void Model_ErrInternal(std::string_view what) {
    L20_SetErrorText("Internal error: " + std::string(what) + ".");
}

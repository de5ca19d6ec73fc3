// The document password dialogs, both on template 596: setting a new
// password (typed twice) and asking for a password once, for a protected
// file being opened or before the current password is changed.
#pragma once

#include "platform/password_text.h"

// Passwords typed here have at most 40 characters; a new one that is not
// empty has at least 5 (an empty one takes the protection away).
inline constexpr int kPasswordTypedMax = 40;
inline constexpr int kPasswordNewMin = 5;

// Takes a new password. 1 with it in `password`, 0 when cancelled
// (`password` unchanged).
int DlgPasswordSet_Run(PasswordText& password);

// What a password is asked for.
enum class PasswordPrompt { kProtectedFile = 0, kCurrentPassword = 1 };
struct PasswordAsk {
    PasswordText* password = nullptr;  // receives the typed text
    PasswordPrompt prompt = PasswordPrompt::kProtectedFile;
};
// Asks for a password. 1 with the typed text, 0 when cancelled.
int DlgPasswordAsk_Run(const PasswordAsk& ask);

// Control ids of template 596.
inline constexpr int kPwdLabelTop = 1001;
inline constexpr int kPwdLabelMiddle = 1002;
inline constexpr int kPwdLabelBottom = 1003;
inline constexpr int kPwdEdit = 1004;

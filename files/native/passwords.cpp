// Password hash, scrambling and the check on load.
#include "files/native/passwords.h"

#include <algorithm>

#include "files/native/byte_io.h"
#include "files/native/info_block.h"
#include "files/native/native_errors.h"
#include "files/native/native_seams.h"
#include "files/native/native_state.h"
#include "platform/errors.h"

namespace {

constexpr std::uint32_t kHashModulus = 0xFFF1;
constexpr std::uint32_t kHashFactor = 0x2F;
constexpr std::uint32_t kHashOffset = 0x1F;
constexpr std::uint16_t kScrambleSeed = 0x5A3C;
constexpr std::size_t kTrialPiece = 4096;

std::uint16_t g_scrambleKey = kScrambleSeed;
HString g_presetPassword;

std::uint16_t rotl(std::uint16_t v, int n) {
    return static_cast<std::uint16_t>((v << n) | (v >> (16 - n)));
}

}  // namespace

std::uint16_t Pwd_Hash(HStringView password) {
    std::uint32_t h = 0;
    std::uint16_t key = kScrambleSeed;
    for (const HChar u : password) {
        h = (h * kHashFactor + u + kHashOffset) % kHashModulus;
        key = static_cast<std::uint16_t>(rotl(key, 5) ^ u);
    }
    g_scrambleKey = key;
    if (password.empty()) return 0;
    return static_cast<std::uint16_t>(h + 1);  // never 0: 0 means no password
}

HChar Pwd_ScrambleUnit(HChar unit) {
    return rotl(static_cast<std::uint16_t>(unit ^ g_scrambleKey), 3);
}

HChar Pwd_UnscrambleUnit(HChar unit) {
    return static_cast<HChar>(rotl(static_cast<std::uint16_t>(unit), 13) ^ g_scrambleKey);
}

void DocFile_SetPresetPassword(HStringView password) {
    g_presetPassword.assign(password.substr(0, kPasswordUnits));
}

namespace {

bool skipToBody() {
    return In_Seek(kAfterInfoBlock) && In_Skip(kSummaryBytes) &&
           In_Skip(static_cast<std::uint64_t>(g_file.info.extraLength));
}

// Reads the whole body through the earlier encoding, which has no key check.
bool trialEarlier(HStringView password) {
    if (!skipToBody() || !In_BodyStart() || !In_Inflate(true) ||
        !In_SetPassword(password, PwdEncoding::kEarlier))
        return false;
    std::uint8_t piece[kTrialPiece];
    while (In_Bytes(piece, sizeof piece)) {
    }
    return In_EndDecoding() == 1;
}

bool trial(int state, HStringView password) {
    bool ok = false;
    if (state == kPwdEncoded)
        ok = skipToBody() && In_TestPassword(password);
    else
        ok = trialEarlier(password);
    {
        ErrorScope undo;
        In_Inflate(false);
        In_ResetLayers();
    }
    In_Seek(kAfterInfoBlock);
    return ok;
}

}  // namespace

int DocFile_CheckPassword(std::int32_t loadFlags) {
    HString password;
    if (loadFlags & kLoadPresetPwd)
        password = g_presetPassword;
    else if (!Dlg_AskPassword(g_file.path, &password)) {
        g_file.cancelled = true;
        return 0;
    }
    if (password.size() > kPasswordUnits) password.resize(kPasswordUnits);
    g_file.password = password;
    if (g_file.pwdState == kPwdScrambled) {
        if (Pwd_Hash(password) == g_file.pwdWord) return 1;
        L20_SetErrorStr(kErrWrongPassword2x, g_file.path);
        return 0;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        L20_SetError(0);
        if (trial(g_file.pwdState, password)) return 1;
        if (g_file.pwdState != kPwdEarlier) break;
        g_file.pwdState = kPwdEncoded;
    }
    if (L20_GetError() == 0 || L20_GetError() == kErrStreamLayer) {
        L20_SetError(0);
        L20_SetErrorStr(kErrWrongPassword, g_file.path);
    }
    return 0;
}

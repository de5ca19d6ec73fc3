// Password hash, scrambling and the check on load.
#include "files/native/passwords.h"

#include <algorithm>

#include "files/native/byte_io.h"
#include "files/native/dialogs_link.h"
#include "files/native/info_block.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "platform/errors.h"

namespace {

constexpr std::uint32_t kHashModulus = 0xFFF1;
constexpr std::uint32_t kHashFactor = 0x2F;
constexpr std::uint32_t kHashOffset = 0x1F;
// The scrambling key is a rotate-and-XOR hash of the password from 0; each
// unit goes through four rounds on its two bytes, the working key turning a
// nibble a round so that every key bit takes part. Files written under
// other values cannot be read back, so these never change.
constexpr int kKeyRotation = 3;
constexpr int kScrambleRounds = 4;
constexpr int kRoundRotation = 4;
constexpr std::size_t kTrialPiece = 4096;

// Set by the callers that reopen a protected document without asking
// (print/), before the load and cleared after it.
PasswordText g_presetPassword;

std::uint16_t rotr(std::uint16_t v, int n) {
    n %= 16;
    return n == 0 ? v : static_cast<std::uint16_t>((v >> n) | (v << (16 - n)));
}

std::uint8_t lowByte(std::uint16_t v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace

std::uint16_t Pwd_Hash(HStringView password) {
    std::uint32_t h = 0;
    for (const HChar u : password) h = (h * kHashFactor + u + kHashOffset) % kHashModulus;
    if (password.empty()) return 0;
    return static_cast<std::uint16_t>(h + 1);  // never 0: 0 means no password
}

std::uint16_t Pwd_ScrambleKey(HStringView password) {
    std::uint16_t key = 0;
    for (const HChar u : password) key = static_cast<std::uint16_t>(rotr(key, kKeyRotation) ^ u);
    return key;
}

HChar Pwd_ScrambleUnit(HChar unit, std::uint16_t scrambleKey) {
    std::uint8_t high = static_cast<std::uint8_t>(unit >> 8);
    std::uint8_t low = lowByte(unit);
    std::uint16_t key = scrambleKey;
    for (int round = 0; round < kScrambleRounds; ++round) {
        const std::uint8_t oldLow = low;
        low = static_cast<std::uint8_t>(low ^ high ^ lowByte(key));
        high = oldLow;
        key = rotr(key, kRoundRotation);
    }
    return static_cast<HChar>(high << 8 | low);
}

HChar Pwd_UnscrambleUnit(HChar unit, std::uint16_t scrambleKey) {
    std::uint8_t high = static_cast<std::uint8_t>(unit >> 8);
    std::uint8_t low = lowByte(unit);
    for (int round = kScrambleRounds - 1; round >= 0; --round) {
        const std::uint16_t key = rotr(scrambleKey, round * kRoundRotation);
        const std::uint8_t oldHigh = high;
        high = static_cast<std::uint8_t>(high ^ low ^ lowByte(key));
        low = oldHigh;
    }
    return static_cast<HChar>(high << 8 | low);
}

void DocFile_SetPresetPassword(HStringView password) {
    g_presetPassword.assign(password);
}

namespace {

bool skipToBody(NativeFile& file) {
    return file.in.seek(kAfterInfoBlock) && file.in.skip(kSummaryBytes) &&
           file.in.skip(static_cast<std::uint64_t>(file.info.extraLength));
}

// Reads the whole body through the earlier encoding, which has no key check.
bool trialEarlier(NativeFile& file, const PasswordText& password) {
    if (!skipToBody(file) || !file.in.bodyStart() || !file.in.inflate(true) ||
        !file.in.setPassword(password, PwdEncoding::kEarlier))
        return false;
    std::uint8_t piece[kTrialPiece];
    while (file.in.bytes(piece, sizeof piece)) {
    }
    return file.in.endDecoding() == 1;
}

bool trial(NativeFile& file, int state, const PasswordText& password) {
    bool ok = false;
    if (state == kPwdEncoded)
        ok = skipToBody(file) && file.in.testPassword(password);
    else
        ok = trialEarlier(file, password);
    {
        ErrorScope undo;
        file.in.inflate(false);
        file.in.resetLayers();
    }
    file.in.seek(kAfterInfoBlock);
    return ok;
}

}  // namespace

// The refusal carries no detail: the error display would show a detail
// alone, the file's path without a word about the password.
int DocFile_CheckPassword(NativeFile& file, std::int32_t loadFlags) {
    PasswordText& password = file.password;
    if (loadFlags & kLoadPresetPwd)
        password = g_presetPassword;
    else if (!g_fileQuestions->askPassword(file.path, password)) {
        password.clear();
        file.cancelled = true;
        return 0;
    }
    if (file.pwdState == kPwdScrambled) {
        if (Pwd_Hash(password.view()) == file.pwdWord) {
            file.scrambleKey = Pwd_ScrambleKey(password.view());
            return 1;
        }
        L20_SetError(kErrWrongPassword2x);
        return 0;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        L20_SetError(0);
        if (trial(file, file.pwdState, password)) return 1;
        if (file.pwdState != kPwdEarlier) break;
        file.pwdState = kPwdEncoded;
    }
    if (L20_GetError() == 0 || L20_GetError() == kErrStreamLayer) {
        L20_SetError(0);
        L20_SetError(kErrWrongPassword);
    }
    return 0;
}

// The password encoding's module: libsodium's calls, loaded on first use
// (platform/stream/sodium_module.h).
#include "platform/stream/sodium_module.h"

#include "platform/modules/module_entry.h"

namespace {

// Filled by position, so the entries must stay in the order of SodiumModule's fields.
constexpr SodiumModule kTable{
    sodium_init,
    crypto_pwhash,
    crypto_kdf_derive_from_key,
    crypto_generichash,
    crypto_secretstream_xchacha20poly1305_init_push,
    crypto_secretstream_xchacha20poly1305_push,
    crypto_secretstream_xchacha20poly1305_init_pull,
    crypto_secretstream_xchacha20poly1305_pull,
    sodium_memcmp,
    randombytes_buf,
};

}  // namespace

// Only an exact version match gets the table; otherwise the caller gets null rather than a table
// whose layout it might misread.
JW_MODULE_ENTRY(unsigned version) {
    return version == SodiumModule::kVersion ? &kTable : nullptr;
}

// The password encoding's module (libjwsodium.so, over libsodium): the
// library's calls that platform/stream/password_layer.cpp makes, loaded
// with the first document that has a password, not at every start.
#pragma once

#include <sodium.h>

#include <cstddef>
#include <cstdint>

struct SodiumModule {
    static constexpr const char* kModule = "jwsodium";
    static constexpr unsigned kVersion = 1;
    using SealState = crypto_secretstream_xchacha20poly1305_state;

    // Each has the signature of the libsodium function of its name.
    int (*init)();
    int (*pwhash)(unsigned char* out, unsigned long long outlen, const char* passwd,
                  unsigned long long passwdlen, const unsigned char* salt,
                  unsigned long long opslimit, std::size_t memlimit, int alg);
    int (*kdfDeriveFromKey)(unsigned char* subkey, std::size_t subkeyLen, std::uint64_t subkeyId,
                            const char* ctx, const unsigned char* key);
    int (*generichash)(unsigned char* out, std::size_t outlen, const unsigned char* in,
                       unsigned long long inlen, const unsigned char* key, std::size_t keylen);
    int (*initPush)(SealState* state, unsigned char* header, const unsigned char* key);
    int (*push)(SealState* state, unsigned char* c, unsigned long long* clen,
                const unsigned char* m, unsigned long long mlen, const unsigned char* ad,
                unsigned long long adlen, unsigned char tag);
    int (*initPull)(SealState* state, const unsigned char* header, const unsigned char* key);
    int (*pull)(SealState* state, unsigned char* m, unsigned long long* mlen, unsigned char* tag,
                const unsigned char* c, unsigned long long clen, const unsigned char* ad,
                unsigned long long adlen);
    int (*memcmp)(const void* a, const void* b, std::size_t len);
    void (*randomBytes)(void* buf, std::size_t size);
};

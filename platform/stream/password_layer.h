// The document password encoding: authenticated encryption of everything
// written after the password is set. Private to the stream library.
//
// Setting the password writes a header in the clear: the variant, the key
// derivation's algorithm and cost, a random salt, a key-check value and the
// encoder's start. The key comes from the password through Argon2; the
// body is encrypted in chunks with XChaCha20-Poly1305 (libsodium's secret
// stream), each chunk framed by its length, the last one marked final. So
// a wrong password is told by the header alone, and a changed, reordered or
// cut body fails its authentication instead of being read.
//
// Header (88 bytes): "JWPW"; u8 variant (2 current, 3 earlier); u8
// algorithm (1 Argon2i, 2 Argon2id); u16 0; u32 passes; u32 memory in KiB;
// 16 bytes salt; 32 bytes key check; 24 bytes encoder start.
// Chunk: u32 length of what follows (17 to 65553), then the sealed chunk.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/hstring.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/stream_layers.h"

// The two encodings: the current one and the earlier one, which differ in
// their key derivation, so a file of one never opens as the other.
enum class PasswordVariant : std::uint8_t { Current = 2, Earlier = 3 };

inline constexpr std::size_t kPasswordHeaderSize = 88;

// Memory that holds a secret: zeroed when it goes, and counted while alive.
class SecretBytes {
  public:
    explicit SecretBytes(std::size_t size);
    ~SecretBytes();
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    // Zeroes the bytes now.
    void wipe();

  private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_;
};

// A decoding layer whose end can be checked.
class DecodingSource : public ReadLayer {
  public:
    // Reads to the final chunk, dropping what the reader left; true when
    // every chunk up to and including the final one was authentic.
    virtual bool drainToEnd(StreamProgressFn progress) = 0;
};

struct PasswordRequest {
    const HChar* password;
    PasswordVariant variant;
    StreamProgressFn progress;
    const std::string& path;  // for error details
};

// Writes the header to `below` and answers the encoder writing into it, or
// null with a pending error.
std::unique_ptr<WriteLayer> Password_StartEncoding(WriteLayer& below,
                                                   const PasswordRequest& request,
                                                   StreamKeyCost cost);

// Reads the header from `below` and answers the decoder reading from it, or
// null with a pending error: kErrWrongPassword when the key check fails,
// kErrDamagedData when the header is not one of ours.
std::unique_ptr<DecodingSource> Password_StartDecoding(ReadLayer& below,
                                                       const PasswordRequest& request);

enum class PasswordTest { Matches, Wrong, Failed };
// Reads the header from `below` and checks the password against it. A
// wrong password records nothing; Failed comes with a pending error.
PasswordTest Password_Test(ReadLayer& below, const PasswordRequest& request);

/*
 * Encrypts and decrypts a stream under a password, in chunks of up to 64 KiB. Writing derives two
 * keys with Argon2 from the password and a random salt, sends a header down and then seals chunks,
 * each with its length in front. Reading checks the header's bounds, derives the same keys,
 * compares the key check and only then opens chunks as they are asked for. The sealing state
 * carries over from chunk to chunk, so both sides must go through them in order. A body is whole
 * only when its chunk with the final tag has been opened.
 */
#include "platform/stream/password_layer.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/modules.h"
#include "platform/stream/sodium_module.h"

namespace {

using SealState = SodiumModule::SealState;

// Part of the file format, not just a buffer size: the reader refuses a chunk of any other size
// before the last, so a new value would make existing files unreadable.
constexpr std::size_t kChunkPlain = 64 * 1024;
constexpr std::size_t kSealBytes = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr std::size_t kStartBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr std::size_t kKeyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kCheckBytes = 32;
// The key check covers the header's first part: magic, variant, cost, salt.
constexpr std::size_t kCheckedBytes = 32;
constexpr std::array<std::uint8_t, 4> kMagic = {'J', 'W', 'P', 'W'};
constexpr char kKdfContext[] = "JWDocKey";
// The subkey numbers and the context go into the derivation. Changing one gives other keys, and
// existing files no longer open.
constexpr std::uint64_t kStreamSubkey = 1;
constexpr std::uint64_t kCheckSubkey = 2;
// Far beyond the 43 units the password dialog allows; a guard against a
// text that is not ended.
constexpr std::size_t kMaxPasswordUnits = 1024;

// These tie the library's sizes to the layout on disk: 32 checked bytes, 32 of key check and 24 of
// stream start make a header of 88 bytes.
static_assert(kStartBytes == 24 && kSaltBytes == 16 && kKeyBytes == 32);
static_assert(4 + 4 + 4 + 4 + kSaltBytes == kCheckedBytes);
static_assert(kCheckedBytes + kCheckBytes + kStartBytes == kPasswordHeaderSize);
static_assert(sizeof kKdfContext - 1 == crypto_kdf_CONTEXTBYTES);

// Raised when a SecretBytes or SecretGuard is made and lowered when it goes, so it falls back to
// its earlier value once their owners are gone.
int g_liveSecrets = 0;

// The full values are both what a full-cost write uses and the most that decodeHeader accepts.
// Lowering them would turn files already written at full cost into damaged ones.
struct VariantParams {
    std::uint8_t algorithm;  // as stored in the header
    int sodiumAlgorithm;
    std::uint32_t fullPasses;
    std::uint32_t fullMemoryKiB;
    std::uint32_t minPasses;
};

VariantParams paramsOf(PasswordVariant variant) {
    if (variant == PasswordVariant::Current)
        return {2, crypto_pwhash_ALG_ARGON2ID13, 3, 64 * 1024,
                static_cast<std::uint32_t>(crypto_pwhash_argon2id_OPSLIMIT_MIN)};
    return {1, crypto_pwhash_ALG_ARGON2I13, 4, 32 * 1024,
            static_cast<std::uint32_t>(crypto_pwhash_argon2i_OPSLIMIT_MIN)};
}

// In KiB, the unit in which the header stores memory.
constexpr std::uint32_t kMinMemoryKiB = crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024;

// libsodium is loaded with the first password, not at every start; null
// with the error recorded when it cannot be.
const SodiumModule* sodium() {
    std::string why;
    const SodiumModule* lib = L20_Module<SodiumModule>(&why);
    if (!lib) {
        L20_SetErrorText(why);
        return nullptr;
    }
    // Runs once and keeps its result, so a failed start is also final for the process. libsodium
    // answers 1 when it was already started, hence the test for 0 or more.
    static const bool ready = lib->init() >= 0;
    if (!ready) {
        L20_SetError(kErrNoMemory);
        return nullptr;
    }
    return lib;
}

// The key check covers the fields before it but not start. A changed start shows only when the
// first chunk fails to open.
struct Header {
    PasswordVariant variant = PasswordVariant::Current;
    std::uint32_t passes = 0;
    std::uint32_t memoryKiB = 0;
    std::array<std::uint8_t, kSaltBytes> salt{};
    std::array<std::uint8_t, kCheckBytes> check{};
    std::array<std::uint8_t, kStartBytes> start{};
};

void putU32(std::uint8_t* out, std::uint32_t v) {
    // Least significant byte first, whatever the machine's order: 65553 (0x00010011) is stored as
    // 11 00 01 00.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* in) {
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

using HeaderBytes = std::array<std::uint8_t, kPasswordHeaderSize>;

// The checked part of the header, which the key check authenticates.
void encodeCheckedPart(const Header& h, std::uint8_t* out) {
    std::copy(kMagic.begin(), kMagic.end(), out);
    out[4] = static_cast<std::uint8_t>(h.variant);
    out[5] = paramsOf(h.variant).algorithm;
    // decodeHeader refuses any other value in these two bytes.
    out[6] = out[7] = 0;
    putU32(out + 8, h.passes);
    putU32(out + 12, h.memoryKiB);
    std::copy(h.salt.begin(), h.salt.end(), out + 16);
}

HeaderBytes encodeHeader(const Header& h) {
    HeaderBytes out{};
    encodeCheckedPart(h, out.data());
    std::copy(h.check.begin(), h.check.end(), out.begin() + kCheckedBytes);
    std::copy(h.start.begin(), h.start.end(), out.begin() + kCheckedBytes + kCheckBytes);
    return out;
}

// OtherVariant is a well-formed header made for the variant that the caller did not ask for.
enum class HeaderFit { Ours, OtherVariant, Damaged };

// Every value is checked against its bounds before use: a hostile header
// must not make the derivation take unbounded memory or time.
HeaderFit decodeHeader(const HeaderBytes& in, PasswordVariant wanted, Header& h) {
    if (!std::equal(kMagic.begin(), kMagic.end(), in.begin()) || in[6] != 0 || in[7] != 0)
        return HeaderFit::Damaged;
    if (in[4] != static_cast<std::uint8_t>(PasswordVariant::Current) &&
        in[4] != static_cast<std::uint8_t>(PasswordVariant::Earlier))
        return HeaderFit::Damaged;
    // The cast comes after the byte was matched against both enumerators, so paramsOf gets a known
    // variant.
    h.variant = static_cast<PasswordVariant>(in[4]);
    const VariantParams params = paramsOf(h.variant);
    h.passes = getU32(in.data() + 8);
    h.memoryKiB = getU32(in.data() + 12);
    // The bounds are those of the header's own variant. With Current, 3 passes and 65536 KiB are
    // accepted, 4 passes or 65537 KiB are not; with Earlier, memory already ends at 32768 KiB.
    if (in[5] != params.algorithm || h.passes < params.minPasses || h.passes > params.fullPasses ||
        h.memoryKiB < kMinMemoryKiB || h.memoryKiB > params.fullMemoryKiB)
        return HeaderFit::Damaged;
    std::copy_n(in.begin() + 16, kSaltBytes, h.salt.begin());
    std::copy_n(in.begin() + kCheckedBytes, kCheckBytes, h.check.begin());
    std::copy_n(in.begin() + kCheckedBytes + kCheckBytes, kStartBytes, h.start.begin());
    // Compared last, so that a damaged header is reported as damaged even when it names the other
    // variant.
    return h.variant == wanted ? HeaderFit::Ours : HeaderFit::OtherVariant;
}

// The password's units as little-endian bytes, in memory that is wiped.
std::unique_ptr<SecretBytes> passwordBytes(const HChar* password, const std::string& path) {
    std::size_t units = 0;
    while (password != nullptr && units <= kMaxPasswordUnits && password[units] != 0) ++units;
    // A null and an empty password both end here with no units. The count stops at 1025, so a text
    // without an end is not read beyond its first 1025 units.
    if (units == 0 || units > kMaxPasswordUnits) {
        L20_SetErrorStr(Err_FromErrno(EINVAL), path);
        return nullptr;
    }
    auto bytes = std::make_unique<SecretBytes>(units * 2);
    for (std::size_t i = 0; i < units; ++i) {
        // The low byte goes first: the unit 0x0041 becomes 41 00. The order is part of the key
        // derivation, so it must stay the same for files to open.
        bytes->data()[2 * i] = static_cast<std::uint8_t>(password[i] & 0xFF);
        bytes->data()[2 * i + 1] = static_cast<std::uint8_t>(password[i] >> 8);
    }
    return bytes;
}

struct Keys {
    SecretBytes stream{kKeyBytes};
    SecretBytes check{kKeyBytes};
};

// Argon2 from the password and salt to a master key, and from it one key
// for the body and one for the key check.
bool deriveKeys(const SodiumModule& lib, const PasswordRequest& request, const Header& h,
                Keys& keys) {
    const std::unique_ptr<SecretBytes> password = passwordBytes(request.password, request.path);
    if (!password) return false;
    // Needed only until both subkeys are made; its destructor wipes it on each way out.
    SecretBytes master(kKeyBytes);
    const VariantParams params = paramsOf(h.variant);
    // The cost comes from the header, not from the variant's full values, so a file written at
    // minimum cost is opened at that cost. Memory is converted to bytes: 65536 KiB become
    // 67108864.
    if (lib.pwhash(master.data(), master.size(), reinterpret_cast<const char*>(password->data()),
                   password->size(), h.salt.data(), h.passes, std::size_t{h.memoryKiB} * 1024,
                   params.sodiumAlgorithm) != 0) {
        L20_SetError(kErrNoMemory);
        return false;
    }
    // The two keys differ by subkey number, so the check value stored openly in the file is not
    // made with the key that seals the body.
    lib.kdfDeriveFromKey(keys.stream.data(), kKeyBytes, kStreamSubkey, kKdfContext, master.data());
    lib.kdfDeriveFromKey(keys.check.data(), kKeyBytes, kCheckSubkey, kKdfContext, master.data());
    // Asked once, after the slow step: a cancel cannot interrupt Argon2, but it stops the work
    // before any header or chunk is written or any chunk is read.
    if (request.progress != nullptr && request.progress(1) == 0) {
        L20_SetError(kErrCancelled);
        return false;
    }
    return true;
}

// A keyed hash over the first 32 header bytes. They are encoded anew from the fields, which on
// reading gives the file's own bytes, because decodeHeader refused every header that would encode
// differently.
std::array<std::uint8_t, kCheckBytes> keyCheck(const SodiumModule& lib, const Header& h,
                                               const Keys& keys) {
    std::array<std::uint8_t, kCheckedBytes> checked{};
    encodeCheckedPart(h, checked.data());
    std::array<std::uint8_t, kCheckBytes> check{};
    lib.generichash(check.data(), check.size(), checked.data(), checked.size(), keys.check.data(),
                    kKeyBytes);
    return check;
}

// Wipes an object holding key material when it goes, and counts it alive.
class SecretGuard {
  public:
    // Keeps only the address, so the object must neither move nor go before the guard does.
    SecretGuard(void* data, std::size_t size) : data_(data), size_(size) { ++g_liveSecrets; }
    ~SecretGuard() {
        Secret_Wipe(data_, size_);
        --g_liveSecrets;
    }
    SecretGuard(const SecretGuard&) = delete;
    SecretGuard& operator=(const SecretGuard&) = delete;

  private:
    void* data_;
    std::size_t size_;
};

// Collects body bytes into chunks and seals them on their way down. The state must be set through
// state() before the first write, and finish must be called, since the destructor does not write
// the final chunk.
class EncryptSink final : public WriteLayer {
  public:
    // The four extra bytes in front of the sealed chunk hold its length, so both go down in one
    // write.
    EncryptSink(const SodiumModule& lib, WriteLayer& below)
        : lib_(lib), below_(below), plain_(kChunkPlain), sealed_(4 + kChunkPlain + kSealBytes) {}
    ~EncryptSink() override { Secret_Wipe(plain_.data(), plain_.size()); }

    SealState* state() { return &state_; }

    bool write(Bytes data) override {
        if (finished_) return false;
        while (!data.empty()) {
            // A full chunk is sealed only once more follows, so that the
            // final chunk is never empty unless the whole body is.
            if (used_ == kChunkPlain && !seal(crypto_secretstream_xchacha20poly1305_TAG_MESSAGE))
                return false;
            // A body of exactly 65536 bytes stays buffered here until finish seals it as the final
            // chunk. One byte more gives a full chunk and a final one of 1 byte.
            const std::size_t n = std::min(data.size(), kChunkPlain - used_);
            std::memcpy(plain_.data() + used_, data.data(), n);
            used_ += n;
            data = data.subspan(n);
        }
        return true;
    }

    bool finish() override {
        if (finished_) return true;
        finished_ = true;
        const bool sound = seal(crypto_secretstream_xchacha20poly1305_TAG_FINAL);
        // Nothing is sealed after the final chunk, so the state need not wait for the destructor
        // to be wiped.
        Secret_Wipe(&state_, sizeof state_);
        return sound;
    }

  private:
    bool seal(unsigned char tag) {
        unsigned long long length = 0;
        lib_.push(&state_, sealed_.data() + 4, &length, plain_.data(), used_, nullptr, 0, tag);
        putU32(sealed_.data(), static_cast<std::uint32_t>(length));
        // Wiped before the write below, so the plain bytes are gone even if that write fails.
        Secret_Wipe(plain_.data(), used_);
        used_ = 0;
        return below_.write({sealed_.data(), 4 + static_cast<std::size_t>(length)});
    }

    const SodiumModule& lib_;
    WriteLayer& below_;
    SealState state_{};
    // Declared after state_, so it is destroyed first and wipes memory that still exists.
    SecretGuard guard_{&state_, sizeof state_};
    std::vector<std::uint8_t> plain_;
    std::vector<std::uint8_t> sealed_;
    std::size_t used_ = 0;
    bool finished_ = false;
};

// Opens the chunks that EncryptSink sealed. A reader gets a chunk's bytes only after the whole
// chunk was authenticated, but a file cut between two chunks shows only when the next one is asked
// for, after earlier bytes were already given out.
class DecryptSource final : public DecodingSource {
  public:
    DecryptSource(const SodiumModule& lib, ReadLayer& below, std::string path)
        : lib_(lib),
          below_(below),
          path_(std::move(path)),
          sealed_(kChunkPlain + kSealBytes),
          out_(kChunkPlain) {}
    ~DecryptSource() override { out_.wipe(); }

    SealState* state() { return &state_; }

    Bytes peek() override {
        if (out_.empty() && !final_ && !failed_) fill();
        return out_.ready();
    }
    void consume(std::size_t n) override { out_.consume(n); }
    bool unconsume(std::size_t n) override { return out_.unconsume(n); }
    bool failed() const override { return failed_; }
    std::size_t held() const override { return out_.ready().size(); }

    // True only when the final chunk was opened, which proves that the body is complete. Bytes the
    // reader left are dropped, but their chunks are still authenticated.
    bool drainToEnd(StreamProgressFn progress) override {
        while (!final_ && !failed_) {
            out_.consume(out_.ready().size());
            fill();
            if (progress != nullptr && progress(1) == 0) {
                L20_SetError(kErrCancelled);
                return false;
            }
        }
        out_.wipe();
        return final_ && !failed_;
    }

  private:
    void fail(std::uint32_t code) {
        failed_ = true;
        if (code != 0) L20_SetErrorStr(code, path_);
    }

    // Opens chunks until one gives bytes or the final one is open. Lengths
    // are checked before anything is read into the buffer.
    void fill() {
        do {
            std::array<std::uint8_t, 4> head{};
            if (Layer_ReadInto(below_, head) < head.size()) return cutShort();
            const std::uint32_t length = getU32(head.data());
            // The length is not yet authenticated, so it must fit the buffer first: 17 bytes for
            // an empty chunk up to 65553 for a full one.
            if (length < kSealBytes || length > sealed_.size()) return fail(kErrDamagedData);
            if (Layer_ReadInto(below_, {sealed_.data(), length}) < length) return cutShort();
            const std::span<std::uint8_t> room = out_.startFill();
            unsigned long long plainLength = 0;
            unsigned char tag = 0;
            // The state depends on the chunks before, so this refuses a chunk that was moved,
            // repeated or left out as well as one that was altered.
            if (lib_.pull(&state_, room.data(), &plainLength, &tag, sealed_.data(), length, nullptr,
                          0) != 0)
                return fail(kErrDamagedData);
            out_.filled(static_cast<std::size_t>(plainLength));
            if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
                // Stops further fills, so whatever follows the final chunk stays in the layer
                // below.
                final_ = true;
                Secret_Wipe(&state_, sizeof state_);
            } else if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE ||
                       plainLength != kChunkPlain) {
                return fail(kErrDamagedData);  // our writer seals only full chunks before the last
            }
        } while (out_.empty() && !final_);
    }

    // Code 0 keeps the error that the layer below recorded; otherwise the bytes simply ended too
    // early.
    void cutShort() { fail(below_.failed() ? 0 : kErrDamagedData); }

    const SodiumModule& lib_;
    ReadLayer& below_;
    std::string path_;
    SealState state_{};
    SecretGuard guard_{&state_, sizeof state_};
    std::vector<std::uint8_t> sealed_;
    ProducedBytes out_;
    bool final_ = false;
    bool failed_ = false;
};

// Failed comes with an error already recorded. Wrong records none and leaves it to the caller:
// decoding reports it as an error, the password test just answers it.
enum class HeaderRead { Opened, Wrong, Failed };

// Reads and checks the header; on Opened, keys holds the derived keys.
HeaderRead openHeader(const SodiumModule& lib, ReadLayer& below, const PasswordRequest& request,
                      Header& h, Keys& keys) {
    HeaderBytes bytes{};
    if (Layer_ReadInto(below, bytes) < bytes.size()) {
        if (!below.failed()) L20_SetErrorStr(kErrDamagedData, request.path);
        return HeaderRead::Failed;
    }
    switch (decodeHeader(bytes, request.variant, h)) {
        case HeaderFit::Damaged:
            L20_SetErrorStr(kErrDamagedData, request.path);
            return HeaderRead::Failed;
        // Answered like a wrong password, without running Argon2.
        case HeaderFit::OtherVariant:
            return HeaderRead::Wrong;
        case HeaderFit::Ours:
            break;
    }
    if (!deriveKeys(lib, request, h, keys)) return HeaderRead::Failed;
    // A changed salt or check value also ends as Wrong, since it cannot be told apart from another
    // password.
    const auto expected = keyCheck(lib, h, keys);
    return lib.memcmp(expected.data(), h.check.data(), kCheckBytes) == 0 ? HeaderRead::Opened
                                                                         : HeaderRead::Wrong;
}

}  // namespace

void Secret_Wipe(void* data, std::size_t size) {
    // glibc's wipe, which the compiler may not leave out: a secret dies
    // without the password library being loaded for it.
    if (data != nullptr && size > 0) explicit_bzero(data, size);
}

// At least one byte is allocated, so the pointer is valid even for size 0. The bytes start as
// zero.
SecretBytes::SecretBytes(std::size_t size)
    : data_(std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size)), size_(size) {
    ++g_liveSecrets;
}

SecretBytes::~SecretBytes() {
    wipe();
    --g_liveSecrets;
}

void SecretBytes::wipe() {
    Secret_Wipe(data_.get(), size_);
}

int Stream_LiveSecretCount() {
    return g_liveSecrets;
}

std::unique_ptr<WriteLayer> Password_StartEncoding(WriteLayer& below,
                                                   const PasswordRequest& request,
                                                   StreamKeyCost cost) {
    const SodiumModule* lib = sodium();
    if (!lib) return nullptr;
    const VariantParams params = paramsOf(request.variant);
    Header h;
    h.variant = request.variant;
    // The chosen cost is stored in the header, so the reader needs no hint about it.
    h.passes = cost == StreamKeyCost::Full ? params.fullPasses : params.minPasses;
    h.memoryKiB = cost == StreamKeyCost::Full ? params.fullMemoryKiB : kMinMemoryKiB;
    // Must come before deriveKeys, which feeds the salt to Argon2. A new salt for each stream
    // gives the same password other keys.
    lib->randomBytes(h.salt.data(), h.salt.size());
    Keys keys;
    if (!deriveKeys(*lib, request, h, keys)) return nullptr;
    h.check = keyCheck(*lib, h, keys);
    auto sink = std::make_unique<EncryptSink>(*lib, below);
    // Also fills h.start, so the header can be encoded only after this call.
    lib->initPush(sink->state(), h.start.data(), keys.stream.data());
    const HeaderBytes bytes = encodeHeader(h);
    // The first write to the layer below: when the key derivation fails or is cancelled, nothing
    // has been sent down.
    if (!below.write(bytes)) return nullptr;
    return sink;
}

// On success the layer below stands at the first chunk's length. It is held by reference and must
// outlive the returned source.
std::unique_ptr<DecodingSource> Password_StartDecoding(ReadLayer& below,
                                                       const PasswordRequest& request) {
    const SodiumModule* lib = sodium();
    if (!lib) return nullptr;
    Header h;
    Keys keys;
    switch (openHeader(*lib, below, request, h, keys)) {
        case HeaderRead::Failed:
            return nullptr;
        case HeaderRead::Wrong:
            L20_SetErrorStr(kErrWrongPassword, request.path);
            return nullptr;
        case HeaderRead::Opened:
            break;
    }
    auto source = std::make_unique<DecryptSource>(*lib, below, request.path);
    // The key check has already matched, so a refusal here is reported as damage and not as a
    // wrong password.
    if (lib->initPull(source->state(), h.start.data(), keys.stream.data()) != 0) {
        L20_SetErrorStr(kErrDamagedData, request.path);
        return nullptr;
    }
    return source;
}

// Reads the header and stops before the body, so a match says nothing about the chunks. The
// header's bytes are used up; decoding afterwards must start again from the header.
PasswordTest Password_Test(ReadLayer& below, const PasswordRequest& request) {
    const SodiumModule* lib = sodium();
    if (!lib) return PasswordTest::Failed;
    Header h;
    Keys keys;
    switch (openHeader(*lib, below, request, h, keys)) {
        case HeaderRead::Failed:
            return PasswordTest::Failed;
        case HeaderRead::Wrong:
            return PasswordTest::Wrong;
        case HeaderRead::Opened:
            break;
    }
    return PasswordTest::Matches;
}

// Writing and reading 50 MB through the document byte stream: plain,
// compressed, and compressed with the password encoding, as ratios against
// the plain stream measured in the same run. Numbers are meaningful in a
// release build only; the smoke run under the sanitizers moves 1 MB and
// derives keys at the lowest cost, just to keep the benchmark working. The
// encrypted timings include deriving the key at its full cost, as opening
// and saving a protected document do; the time spent setting the password
// (deriving the key, slow on purpose) is also reported apart, and the read
// past it is set against the plain and the compressed reads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/bench_timing.h"
#include "platform/files.h"
#include "platform/stream/byte_stream.h"

namespace {

using bench::seconds;

enum class Layers { Plain, Compressed, Encrypted };

const HChar kPassword[] = u"benchmark password";
constexpr std::size_t kPiece = 4096;

// Document-like bytes: runs of text units with some noise, so that the
// compressor has realistic work.
std::vector<std::uint8_t> documentBytes(std::size_t size) {
    const std::string text =
        "The byte stream writes paragraphs of 16-bit units, shapes and controls. ";
    std::vector<std::uint8_t> out(size);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = (i % 997 < 40) ? static_cast<std::uint8_t>(random())
                                : static_cast<std::uint8_t>(text[i % text.size()]);
    return out;
}

// Answers the seconds the password took to set: its key derivation.
double switchOn(Layers layers) {
    if (layers == Layers::Plain) return 0;
    L20_StreamControl(kStreamOpCompressOn);
    if (layers != Layers::Encrypted) return 0;
    return bench::timed([] {
        if (L20_StreamControl(kStreamOpPassword, kPassword) != 1) std::abort();
    });
}

struct Timing {
    double write = 0;
    double read = 0;
    double writeKey = 0;
    double readKey = 0;
    std::uintmax_t fileSize = 0;
};

Timing runOnce(const std::string& path, const std::vector<std::uint8_t>& data, Layers layers) {
    Timing t;
    auto start = std::chrono::steady_clock::now();
    L20_StreamOpenWrite("", path.c_str(), kStreamDocumentBuffer);
    t.writeKey = switchOn(layers);
    for (std::size_t at = 0; at < data.size(); at += kPiece)
        L20_StreamWrite(data.data() + at, std::min(kPiece, data.size() - at));
    if (L20_StreamCloseRead() != 1) std::abort();
    t.write = seconds(std::chrono::steady_clock::now() - start);
    t.fileSize = std::filesystem::file_size(path);

    std::vector<std::uint8_t> piece(kPiece);
    start = std::chrono::steady_clock::now();
    L20_StreamOpenRead("", path.c_str(), kStreamDocumentBuffer);
    t.readKey = switchOn(layers);
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < data.size(); at += kPiece) {
        const std::size_t n = std::min(kPiece, data.size() - at);
        if (L20_StreamRead(piece.data(), n) != 1) std::abort();
        sum += piece[0];
    }
    L20_StreamCloseRead();
    t.read = seconds(std::chrono::steady_clock::now() - start);
    benchmark::DoNotOptimize(sum);
    return t;
}

std::string scratchFile() {
    std::random_device random;
    const auto dir =
        std::filesystem::temp_directory_path() / ("jwdw-stream-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return (dir / "bench.jwd").string();
}

void BM_StreamLayersAgainstPlain(benchmark::State& state) {
    const std::size_t size = bench::smokeRun() ? (std::size_t{1} << 20) : 50 * (std::size_t{1} << 20);
    Stream_SetKeyCost(bench::smokeRun() ? StreamKeyCost::Minimum : StreamKeyCost::Full);
    const std::vector<std::uint8_t> data = documentBytes(size);
    const std::string path = scratchFile();
    Timing plain, compressed, encrypted;
    for (auto _ : state) {
        plain = runOnce(path, data, Layers::Plain);
        compressed = runOnce(path, data, Layers::Compressed);
        encrypted = runOnce(path, data, Layers::Encrypted);
        state.SetIterationTime(plain.write + plain.read + compressed.write + compressed.read +
                               encrypted.write + encrypted.read);
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    Stream_SetKeyCost(StreamKeyCost::Full);
    state.counters["megabytes"] = static_cast<double>(size) / (1 << 20);
    state.counters["plain_write_MBps"] = static_cast<double>(size) / (1 << 20) / plain.write;
    state.counters["compressed_write_over_plain"] = compressed.write / plain.write;
    state.counters["compressed_read_over_plain"] = compressed.read / plain.read;
    state.counters["encrypted_write_over_plain"] = encrypted.write / plain.write;
    state.counters["encrypted_read_over_plain"] = encrypted.read / plain.read;
    state.counters["plain_read_ms"] = plain.read * 1e3;
    state.counters["key_derivation_read_ms"] = encrypted.readKey * 1e3;
    state.counters["key_derivation_write_ms"] = encrypted.writeKey * 1e3;
    // What decryption itself adds: the encrypted read past the key, against
    // the plain read and against the compressed read it wraps.
    const double pastKey = encrypted.read - encrypted.readKey;
    state.counters["encrypted_read_past_key_over_plain"] = pastKey / plain.read;
    state.counters["encrypted_read_past_key_over_compressed"] = pastKey / compressed.read;
    state.counters["encrypted_write_past_key_over_compressed"] =
        (encrypted.write - encrypted.writeKey) / compressed.write;
    state.counters["compressed_size_over_plain"] =
        static_cast<double>(compressed.fileSize) / static_cast<double>(plain.fileSize);
}
BENCHMARK(BM_StreamLayersAgainstPlain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// A stand-in for the address-book add-on: VAddrSelect answers a block of
// two records (or, by JW_VADDR_MODE, a block with a wrong tag, one with no
// records, or none); VAddrExit notes its call in the file JW_VADDR_LOG.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kRecords = 36;
constexpr std::size_t kRecord = 859;

void put(unsigned char* record, std::size_t offset, const char* text) {
    std::memcpy(record + offset, text, std::strlen(text));
}

}  // namespace

extern "C" unsigned char* VAddrSelect(const char* argument) {
    const char* mode = std::getenv("JW_VADDR_MODE");
    mode = mode ? mode : "good";
    if (std::strcmp(argument, "/JWDMM") != 0 || std::strcmp(mode, "null") == 0) return nullptr;
    const int count = std::strcmp(mode, "empty") == 0 ? 0 : 2;
    auto* block = static_cast<unsigned char*>(std::calloc(1, kRecords + kRecord * 2));
    if (!block) return nullptr;
    std::memcpy(block, std::strcmp(mode, "badtag") == 0 ? "JWDMM V1.2" : "JWDMM V1.1", 11);
    std::memcpy(block + 32, &count, 4);
    unsigned char* first = block + kRecords;
    put(first, 0, "Kim Cheolsu");
    put(first, 411, "02-123-4567");
    put(first, 668, "Hanbit Co");
    unsigned char* second = first + kRecord;
    put(second, 0, "Lee Younghee");
    put(second, 411, "031-765-4321");
    // A column that fills its whole width has no zero byte of its own.
    std::memset(second + 668, 'X', 31);
    return block;
}

extern "C" void VAddrExit() {
    if (const char* log = std::getenv("JW_VADDR_LOG")) {
        if (std::FILE* f = std::fopen(log, "a")) {
            std::fputs("exit\n", f);
            std::fclose(f);
        }
    }
}

// Trailing blocks after the body, the stash of blocks this program does not
// know, and the plain tail with the preview picture and text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NativeFile;

inline constexpr std::uint32_t kBlockEnd = 0;
inline constexpr std::uint32_t kBlockEmbeddedPictures = 1;
inline constexpr std::uint32_t kBlockOle = 2;
inline constexpr std::uint32_t kBlockHyperlinks = 3;
inline constexpr std::uint32_t kBlockSlides = 4;
inline constexpr std::uint32_t kBlockReserved = 5;
inline constexpr std::uint32_t kBlockPageBackground = 6;
inline constexpr std::uint32_t kBlockExtension = 0x100;
inline constexpr std::uint32_t kBlockFieldNames = 0x101;
inline constexpr std::uint32_t kTailEnd = 0x80000000;
inline constexpr std::uint32_t kTailPicture = 0x80000001;
inline constexpr std::uint32_t kTailText = 0x80000002;

// kind 0 whole document, 1 block, 2 style file; 0x100: a copy written for a
// converter (no previews). 1/0.
int DocFile_WriteTrailer(NativeFile& file, int kind);
// Reads the blocks after the body's end record (kinds 0 and 1). 1/0.
int DocFile_ReadTrailer(NativeFile& file, int kind);
// Deletes the current document's stash file.
void Native_DeleteBlockStash();

// The preview text of the current document's body, in the internal 2-byte
// code, CR LF between paragraphs, ended by a zero unit.
std::vector<std::uint8_t> DocFile_PreviewText();
// A block of a file's plain tail (kTailPicture or kTailText), read without
// decompressing or decrypting anything; 1 when found.
int DocFile_ReadPreview(const std::string& path, std::uint32_t id, std::vector<std::uint8_t>* out);

// What the writer asks of the configuration.
struct SaveOptions {
    bool compress = true;  // FileCompress
    bool previews = true;  // bSavePrevImage
    bool backups = false;  // EtcDoBackUp
};
SaveOptions& DocFile_SaveOptions();

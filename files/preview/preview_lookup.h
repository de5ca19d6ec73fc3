// The previews the open dialog shows beside a file: from the preview
// cache, else from the file's plain tail, else made by loading the
// document into a temporary document (its first lines only); what was made
// is added to the cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/preview/preview_cache.h"

enum class PreviewSource {
    kNone = 0,       // no preview (a pending error may say why)
    kTemporary = 1,  // a temporary file: the caller deletes it after use
    kCached = 2,     // a file of the cache: the caller leaves it
};

PreviewSource DocFile_PreviewLookup(const std::string& path, PreviewKind kind, std::string* file);

// The preview text as UTF-8 (paragraphs on lines of their own). 1, or 0
// with a pending error whose text says why there is none.
int DocFile_FetchPreviewText(const std::string& path, std::string* text);
// The preview picture's bytes (a device-independent bitmap file). 1, or 0
// with a pending error whose text says why there is none.
int DocFile_FetchPreviewPicture(const std::string& path, std::vector<std::uint8_t>* bytes);

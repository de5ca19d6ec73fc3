// Direct lookup tables for code sets 0 (Johab) and 1 (KS as CP949), built
// from iconv at first use. Whole text files go through these two codes, so
// they convert without calling iconv per character. Private to the
// character-code library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charcode/convert.h"

class KoreanCodeTable {
  public:
    // The table of TextCode::Johab or TextCode::Ks.
    static const KoreanCodeTable& Get(TextCode code);

    HString decode(std::string_view bytes, std::size_t& replaced) const;
    std::string encode(HStringView text, std::size_t& replaced) const;

    // One character's byte form, lead byte high; and back.
    std::optional<unsigned> byteForm(HChar ch) const;
    std::optional<HChar> fromByteForm(unsigned form) const;

  private:
    explicit KoreanCodeTable(TextCode code);
    void buildDecoding();
    void buildEncoding() const;
    // The encoding table, built at its first use: opening a document only
    // decodes, and the encoding asks iconv for each of 65,000 characters.
    const std::vector<std::uint16_t>& encoding() const;

    TextCode code_;
    // Indexed by (lead - 0x80) << 8 | trail; 0 where no character is.
    std::vector<std::uint16_t> pairToInternal_;
    // Indexed by internal code from 0x80 up; 0 where the code has no form.
    mutable std::vector<std::uint16_t> internalToBytes_;
    mutable std::once_flag encodingBuilt_;
};

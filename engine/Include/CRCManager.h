#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qor {

// The checksum of profile files: a multiplicative hash over the header and
// the document, each byte taken as a signed char, modulo 2^32. Stateless; the
// seed and multiplier are part of the file format (changing them makes every
// saved profile fail its check).
class CRCManager {
public:
    static constexpr std::uint32_t kSeed = 2166136261u;
    static constexpr std::uint32_t kMultiplier = 16777619u;

    static CRCManager* instance();

    static std::uint32_t checksum(std::string_view text);
    // Inserts one blank and the decimal checksum of the whole text at
    // headerLength (right after the header).
    void sign(std::string& text, std::size_t headerLength) const;
    // Whether `digits` (decimal) is the checksum of the text once the blank
    // and the digits at headerLength are taken out of it.
    bool verify(std::string_view text, std::string_view digits, std::size_t headerLength) const;

private:
    CRCManager() = default;
};

} // namespace qor

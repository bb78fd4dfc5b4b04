#include "CRCManager.h"

#include <charconv>

namespace qor {

CRCManager* CRCManager::instance()
{
    // No state: one object for the whole process, never torn down.
    static CRCManager manager;
    return &manager;
}

std::uint32_t CRCManager::checksum(std::string_view text)
{
    std::uint32_t value = kSeed;
    for (char c : text) {
        // A signed char, as the files of every earlier build were signed.
        const auto byte = static_cast<std::int32_t>(static_cast<signed char>(c));
        value = value * kMultiplier + static_cast<std::uint32_t>(byte);
    }
    return value;
}

void CRCManager::sign(std::string& text, std::size_t headerLength) const
{
    if (headerLength > text.size())
        headerLength = text.size();
    const std::uint32_t value = checksum(text);
    text.insert(headerLength, " " + std::to_string(value));
}

bool CRCManager::verify(std::string_view text, std::string_view digits, std::size_t headerLength) const
{
    std::uint32_t stored = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, stored);
    if (digits.empty() || error != std::errc() || stop != end)
        return false;
    // The blank and the digits must stand where the writer put them.
    const std::size_t taken = 1 + digits.size();
    if (headerLength + taken > text.size() || text[headerLength] != ' ' ||
        text.substr(headerLength + 1, digits.size()) != digits)
        return false;
    std::string rest;
    rest.reserve(text.size() - taken);
    rest.append(text.substr(0, headerLength));
    rest.append(text.substr(headerLength + taken));
    return checksum(rest) == stored;
}

} // namespace qor

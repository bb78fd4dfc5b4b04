#pragma once

#include <stdexcept>
#include <string>

namespace PyroParticles {

// What the particle kit throws when it refuses library data; the text says
// which field was bad and where.
class CPyroException : public std::runtime_error {
public:
    explicit CPyroException(const std::string& text) : std::runtime_error(text) {}
};

} // namespace PyroParticles

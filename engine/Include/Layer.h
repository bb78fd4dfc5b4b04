#pragma once

#include <cstdint>
#include <vector>

namespace qor {

// One numbered layer of a LayeredContainer: the held objects in insertion
// order (not owned).
template <class T>
class Layer {
public:
    explicit Layer(std::uint32_t number) : mNumber(number) {}
    virtual ~Layer() = default;

    std::uint32_t mNumber;
    std::vector<T*> mObjects;
};

} // namespace qor

#pragma once

#include <cstdint>

// A class is known by the hash of its plain name (no namespace), so that data,
// records and factories can name classes by a 32-bit number.
using TypeId = std::uint32_t;

// h = 5381, then h = h * 33 + c for every byte taken as a signed char.
// Computed at compile time so no start-up order can ever see an unset id.
constexpr TypeId hashTypeName(const char* name)
{
    TypeId h = 5381u;
    for (; *name != '\0'; ++name) {
        const int c = static_cast<signed char>(*name);
        h = h * 33u + static_cast<TypeId>(c);
    }
    return h;
}

// Gives a class its `sTypeId` and `sTypeName`.
#define QOR_TYPE_ID(Name)                                         \
public:                                                           \
    static constexpr const char* sTypeName = #Name;               \
    static constexpr TypeId sTypeId = hashTypeName(#Name);

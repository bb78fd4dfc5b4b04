#pragma once

#include <cstdint>
#include <string>

// Where a video clip reads its Ogg bytes from.
class TheoraDataSource {
public:
    virtual ~TheoraDataSource() = default;
    // Copies up to count bytes; 0 at the end.
    virtual int read(void* buffer, int count) = 0;
    virtual std::string describe() = 0;
    virtual void seek(std::uint64_t position) = 0;
    virtual std::uint64_t size() = 0;
    virtual std::uint64_t tell() = 0;
};

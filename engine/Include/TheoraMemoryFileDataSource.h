#pragma once

#include "TheoraDataSource.h"

#include <cstdint>
#include <string>

// The bytes of one resource of the resource table, held for the source's
// life. An id the table lacks gives no bytes.
class TheoraMemoryFileDataSource : public TheoraDataSource {
public:
    explicit TheoraMemoryFileDataSource(const char* resourceId);
    ~TheoraMemoryFileDataSource() override;
    TheoraMemoryFileDataSource(const TheoraMemoryFileDataSource&) = delete;
    TheoraMemoryFileDataSource& operator=(const TheoraMemoryFileDataSource&) = delete;

    int read(void* buffer, int count) override;
    std::string describe() override { return mName; }
    // A position past the end is taken as the end, so reads stay inside.
    void seek(std::uint64_t position) override;
    std::uint64_t size() override { return mSize; }
    std::uint64_t tell() override { return mPosition; }

private:
    std::string mName;
    std::uint32_t mSize = 0;
    std::uint32_t mPosition = 0;
    const char* mData = nullptr; // held from the resource table
    bool mHeld = false;
};

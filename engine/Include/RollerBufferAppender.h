#pragma once

#include <log4cplus/appender.h>

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace qor {

// Keeps the newest formatted log lines in memory, their lengths adding up to
// less than the capacity (131072 bytes): the oldest lines go first, and a
// single line that alone reaches the capacity empties the buffer and is
// dropped. The program's instance is named "DefaultBufferAppender".
class RollerBufferAppender : public log4cplus::Appender {
public:
    static constexpr std::uint32_t DEFAULT_CAPACITY = 0x20000;

    // Starts with the line layout; a smaller capacity is for tests.
    explicit RollerBufferAppender(std::uint32_t capacity = DEFAULT_CAPACITY);
    ~RollerBufferAppender() override;

    void close() override {}

    // The kept lines, oldest first, as one zero-terminated text. The text
    // stays valid until the next call.
    const char* getBuffer();
    // A copy of the kept lines, oldest first.
    std::vector<std::string> getLines() const;
    std::uint32_t getTotal() const;
    std::uint32_t getCapacity() const { return mCapacity; }
    void clear();

    // Keeps one formatted line (line feed included) as append does.
    void addLine(std::string line);

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override;

private:
    const std::uint32_t mCapacity;
    std::vector<char> mText; // capacity bytes: the kept lines always fit with their zero
    // Its own lock: getBuffer may run on a thread that is not logging.
    mutable std::mutex mLinesMutex;
    std::list<std::string> mLines;
    std::uint32_t mTotal = 0; // always below the capacity
};

} // namespace qor

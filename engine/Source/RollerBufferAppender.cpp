/*
 * Keeps the latest formatted log lines in memory within a fixed capacity, dropping the oldest to
 * make room. A mutex lets threads append while others read.
 */
#include "RollerBufferAppender.h"

#include "LogLineLayout.h"

#include <cstring>

namespace qor {

// A capacity of 0 becomes 1, so mText always has room for the closing zero.
RollerBufferAppender::RollerBufferAppender(std::uint32_t capacity)
    : mCapacity(capacity == 0 ? 1 : capacity)
    , mText(mCapacity, '\0')
{
    layout = std::make_unique<LogLineLayout>();
}

// log4cplus requires this call in the destructor of each concrete appender.
RollerBufferAppender::~RollerBufferAppender()
{
    destructorImpl();
}

void RollerBufferAppender::append(const log4cplus::spi::InternalLoggingEvent& event)
{
    addLine(formatEvent(event));
}

void RollerBufferAppender::addLine(std::string line)
{
    // 64-bit sums: a line may be longer than the capacity itself.
    const std::uint64_t length = line.size();
    std::lock_guard<std::mutex> guard(mLinesMutex);
    // With capacity 10 and lines of 4 and 3, a new line of 4 drops the first, leaving a total of
    // 7.
    while (!mLines.empty() && mTotal + length >= mCapacity) {
        mTotal -= static_cast<std::uint32_t>(mLines.front().size());
        mLines.pop_front();
    }
    if (mTotal + length < mCapacity) {
        mTotal += static_cast<std::uint32_t>(length);
        mLines.push_back(std::move(line));
    }
}

// The text stays valid only until the next call, which rewrites mText.
const char* RollerBufferAppender::getBuffer()
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    // The total is below the capacity, so the lines and their zero fit.
    char* out = mText.data();
    for (const std::string& line : mLines) {
        std::memcpy(out, line.data(), line.size());
        out += line.size();
    }
    *out = '\0';
    return mText.data();
}

std::vector<std::string> RollerBufferAppender::getLines() const
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    return {mLines.begin(), mLines.end()};
}

std::uint32_t RollerBufferAppender::getTotal() const
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    return mTotal;
}

void RollerBufferAppender::clear()
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    mLines.clear();
    mTotal = 0;
}

} // namespace qor

#pragma once

#include <log4cplus/appender.h>

namespace qor {

// Hands each formatted log line (line feed included) to the debug console.
// Lines arrive on whichever thread logs, under the logging lock.
class ConsoleManagerAppender : public log4cplus::Appender {
public:
    static constexpr const char* NAME = "ConsoleManagerAppender";

    ConsoleManagerAppender();
    ~ConsoleManagerAppender() override;

    void close() override {}

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override;
};

} // namespace qor

#pragma once

#include <log4cplus/layout.h>

namespace qor {

// Formats one logging event as "<LEVEL> - <logger> - <message>\n". The source
// file and line travel with the event but are not printed.
class LogLineLayout : public log4cplus::Layout {
public:
    LogLineLayout() = default;
    ~LogLineLayout() override = default;

    void formatAndAppend(log4cplus::tostream& output,
                         const log4cplus::spi::InternalLoggingEvent& event) override;
};

} // namespace qor

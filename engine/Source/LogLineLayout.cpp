/*
 * Writes each log event as a single line of level name, logger name and message, separated by
 * dashes.
 */
#include "LogLineLayout.h"

#include "LogManager.h"

#include <log4cplus/spi/loggingevent.h>

namespace qor {

void LogLineLayout::formatAndAppend(log4cplus::tostream& output,
                                    const log4cplus::spi::InternalLoggingEvent& event)
{
    output << LogManager::levelName(event.getLogLevel()) << " - " << event.getLoggerName()
           << " - " << event.getMessage() << '\n';
}

} // namespace qor

#include "ConsoleManagerAppender.h"

#include "ConsoleManager.h"
#include "LogLineLayout.h"

namespace qor {

ConsoleManagerAppender::ConsoleManagerAppender()
{
    layout = std::make_unique<LogLineLayout>();
    setName(NAME);
}

ConsoleManagerAppender::~ConsoleManagerAppender()
{
    destructorImpl();
}

void ConsoleManagerAppender::append(const log4cplus::spi::InternalLoggingEvent& event)
{
    // Only an existing console: the console detaches this appender before it
    // goes, so a line logged late in the teardown never builds a new one.
    if (ConsoleManager* console = ConsoleManager::peekInstance())
        console->print(formatEvent(event).c_str());
}

} // namespace qor

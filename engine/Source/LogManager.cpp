/*
 * Routes the engine's log lines into log4cplus through one manager that is created on first use.
 * Each thread has its own current logger name and stack in tState, which pushLogger and popLogger
 * change, so nested components build dotted logger names under ROOT_NAME. Output goes to a ring
 * buffer attached at construction, and to file and stderr appenders when those are attached. A Use
 * counts its holder in gUsers; destroyInstance unpublishes the manager, waits for that count to
 * reach zero and then deletes it. After that instance() returns null, so callers must check what
 * they get.
 */
#include "LogManager.h"

#include "Assert.h"
#include "LogLineLayout.h"
#include "RollerBufferAppender.h"
#include "ThreadManager.h"

#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <filesystem>
#include <fstream>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qor {
namespace {

std::mutex gInstanceMutex;
std::atomic<LogManager*> gInstance{nullptr};
// Set by destroyInstance and not cleared again, so a late log statement can't bring the manager
// back to life.
bool gGone = false; // guarded by gInstanceMutex
// Statements, pushes and pops in progress on any thread.
std::atomic<int> gUsers{0};

// Each thread keeps its own component stack and current logger: components
// running on other threads can then never lend a line their name.
struct ThreadLogState {
    std::string currentName;
    std::vector<std::string> stack; // names current before each pending push
    // Empty until state() first runs on the thread.
    std::optional<log4cplus::Logger> logger;
};

thread_local ThreadLogState tState;

ThreadLogState& state()
{
    // A thread's first call starts it at the root logger, so code that needs the logger must come
    // through here and not read tState directly.
    if (!tState.logger) {
        tState.currentName = LogManager::ROOT_NAME;
        tState.logger.emplace(log4cplus::Logger::getInstance(tState.currentName));
    }
    return tState;
}

void makeCurrent(ThreadLogState& s, std::string name)
{
    s.currentName = std::move(name);
    s.logger.emplace(log4cplus::Logger::getInstance(s.currentName));
}

void logAssertion(const char* condition, const char* file, int line)
{
    // Keeps the manager alive until the message has been written.
    const LogManager::Use use;
    LogManager* manager = use.get();
    // forcedLog doesn't look at the level, so it is checked here, before the text is built.
    if (manager == nullptr || !manager->isEnabled(LogManager::ERROR_LEVEL))
        return;
    std::ostringstream message;
    message << "Assertion failed: " << (condition ? condition : "") << ", file: "
            << (file ? file : "") << ", line: " << line;
    manager->forcedLog(LogManager::ERROR_LEVEL, message.str(), file, line);
}

} // namespace

LogManager* LogManager::instance()
{
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished manager.
    if (LogManager* manager = gInstance.load(std::memory_order_acquire))
        return manager;
    // Creation happens once, even when several threads log first at once.
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    if (gGone)
        return nullptr;
    // Another thread may have created the manager while this one waited for the mutex.
    LogManager* manager = gInstance.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        // The lock has to exist before the ScopedLock below can take it.
        if (ThreadManager* threads = ThreadManager::instance())
            threads->createLock(LockId::Logging);
        ThreadManager::ScopedLock hold(LockId::Logging);
        manager = new LogManager();
        gInstance.store(manager, std::memory_order_release);
        // Installed after the pointer is stored: logAssertion would otherwise find no manager and
        // call back into instance() while gInstanceMutex is held.
        setAssertHandler(&logAssertion);
    }
    return manager;
}

// Must not be called by a thread that still holds a Use, since the wait below would then never
// end.
void LogManager::destroyInstance()
{
    LogManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> guard(gInstanceMutex);
        manager = gInstance.load(std::memory_order_relaxed);
        // Set even when no manager was ever made, so none can be created later.
        gGone = true;
        if (manager == nullptr)
            return;
        ThreadManager::ScopedLock hold(LockId::Logging);
        setAssertHandler(nullptr);
        // A Use raises gUsers and then reads gInstance, while this side stores null and then reads
        // gUsers. In the single order of these operations, either the Use sees null or the loop
        // below sees its count.
        gInstance.store(nullptr, std::memory_order_seq_cst);
    }
    // New statements find no manager now; those under way finish first.
    while (gUsers.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    {
        ThreadManager::ScopedLock hold(LockId::Logging);
        delete manager;
    }
    // Comes after the block above, so that the lock is no longer held when it is deleted.
    if (ThreadManager* threads = ThreadManager::instance())
        threads->deleteLock(LockId::Logging);
}

LogManager::LogManager()
{
    // The library keeps its loggers across managers; start "QOR_Logger"
    // without a level of its own so that it inherits the library's default.
    log4cplus::Logger root = log4cplus::Logger::getInstance(ROOT_NAME);
    root.setLogLevel(log4cplus::NOT_SET_LOG_LEVEL);

    mBufferAppender = new RollerBufferAppender();
    mBufferAppender->setName(BUFFER_APPENDER_NAME);
    mBufferAppender->addReference(); // ours, besides the logger's
    root.addAppender(log4cplus::SharedAppenderPtr(mBufferAppender));
}

LogManager::~LogManager()
{
    // The ring stays attached to "QOR_Logger"; only our reference goes. The
    // file and stderr sinks close with the manager.
    detachAppender(FILE_APPENDER_NAME);
    detachAppender(STDERR_APPENDER_NAME);
    mBufferAppender->removeReference();
}

// The match is exact, including case: "Warning" gives WARN_LEVEL, while "warning", null or any
// other text gives OFF_LEVEL.
int LogManager::parseLogLevel(const char* text)
{
    static constexpr struct {
        const char* text;
        int level;
    } kLevels[] = {
        {"Trace", TRACE_LEVEL}, {"Debug", DEBUG_LEVEL}, {"Info", INFO_LEVEL},
        {"Warning", WARN_LEVEL}, {"Error", ERROR_LEVEL}, {"Fatal", FATAL_LEVEL},
        {"Off", OFF_LEVEL},
    };
    if (text != nullptr) {
        for (const auto& entry : kLevels) {
            if (std::string_view(text) == entry.text)
                return entry.level;
        }
    }
    return OFF_LEVEL;
}

const char* LogManager::levelName(int level)
{
    switch (level) {
    case TRACE_LEVEL: return "TRACE";
    case DEBUG_LEVEL: return "DEBUG";
    case INFO_LEVEL: return "INFO";
    case WARN_LEVEL: return "WARN";
    case ERROR_LEVEL: return "ERROR";
    case FATAL_LEVEL: return "FATAL";
    case OFF_LEVEL: return "OFF";
    case NOT_SET_LEVEL: return "NOTSET";
    default: return "UNKNOWN";
    }
}

// Sets the level on the calling thread's current logger. The library shares loggers by name, so
// other threads using that name are affected, as are child loggers without a level of their own.
void LogManager::setLogLevel(int level)
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    state().logger->setLogLevel(level);
}

int LogManager::getEffectiveLogLevel() const
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    // Walks up from the current logger to the nearest one that has a level of its own.
    return state().logger->getChainedLogLevel();
}

void LogManager::pushLogger(const char* component)
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    ThreadLogState& s = state();
    s.stack.push_back(s.currentName);
    // Pushing "Mask" and then "Quad" from the root gives "QOR_Logger.Mask" and
    // "QOR_Logger.Mask.Quad". The dots make each one a child in the library's hierarchy, so it
    // inherits level and appenders.
    makeCurrent(s, s.currentName + "." + (component != nullptr ? component : "Unknown"));
}

void LogManager::popLogger()
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    ThreadLogState& s = state();
    // A pop without a matching push is harmless and leaves the thread at the root logger.
    if (s.stack.empty()) {
        if (s.currentName != ROOT_NAME)
            makeCurrent(s, ROOT_NAME);
        return;
    }
    // The name is moved out first because pop_back destroys the element.
    std::string previous = std::move(s.stack.back());
    s.stack.pop_back();
    makeCurrent(s, std::move(previous));
}

void LogManager::resetLogger()
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    ThreadLogState& s = state();
    if (s.stack.empty())
        return;
    // The bottom entry is the name that was current before the first pending push, so this undoes
    // all of them at once.
    std::string first = std::move(s.stack.front());
    s.stack.clear();
    makeCurrent(s, std::move(first));
}

std::string LogManager::getCurrentLoggerName() const
{
    return state().currentName;
}

std::size_t LogManager::getStackDepth() const
{
    return state().stack.size();
}

bool LogManager::isEnabled(int level) const
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    return state().logger->isEnabledFor(level);
}

// Writes without checking the level; callers that want the check use log() or ask isEnabled first.
void LogManager::forcedLog(int level, const std::string& message, const char* file, int line)
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    state().logger->forcedLog(level, message, file != nullptr ? file : "", line);
}

void LogManager::log(int level, const std::string& message, const char* file, int line)
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    const log4cplus::Logger& logger = *state().logger;
    if (logger.isEnabledFor(level))
        logger.forcedLog(level, message, file != nullptr ? file : "", line);
}

void LogManager::attachAppender(log4cplus::Appender* appender)
{
    QOR_ASSERT_VOID(appender != nullptr);
    // The shared pointer takes over the appender, so the caller must not delete it. Its layout is
    // replaced by the plain line.
    log4cplus::SharedAppenderPtr shared(appender);
    appender->setLayout(std::make_unique<LogLineLayout>());
    ThreadManager::ScopedLock hold(LockId::Logging);
    log4cplus::Logger::getInstance(ROOT_NAME).addAppender(shared);
}

bool LogManager::attachFileAppender(const std::string& path)
{
    // Tried first: the library would only complain on stderr itself.
    if (!std::ofstream(path, std::ios::app).is_open())
        return false;
    // The old file sink goes only after the new path has proved writable, so a failed call leaves
    // it in place.
    detachAppender(FILE_APPENDER_NAME);
    // Appends to the file and flushes after every line, so the last lines are on disk if the
    // process dies.
    auto* appender = new log4cplus::FileAppender(path, std::ios_base::app, true);
    log4cplus::SharedAppenderPtr shared(appender);
    appender->setName(FILE_APPENDER_NAME);
    // A player's report reads better with the time of each line; the ring
    // and the console keep the plain line.
    appender->setLayout(std::make_unique<log4cplus::PatternLayout>(FILE_LINE_PATTERN));
    ThreadManager::ScopedLock hold(LockId::Logging);
    log4cplus::Logger::getInstance(ROOT_NAME).addAppender(shared);
    return true;
}

std::string LogManager::previousLogPath(const std::string& path)
{
    const std::filesystem::path file(path);
    // "logs/game.log" becomes "logs/game.1.log".
    return (file.parent_path() / (file.stem().string() + ".1" + file.extension().string())).string();
}

bool LogManager::startLogFile(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        // Replaces the log kept from an earlier run, so a single previous one remains. The
        // error_code form reports failure without throwing, and the run goes on with a warning.
        std::filesystem::rename(path, previousLogPath(path), error);
        if (error)
            QOR_LOG_WARN("The previous log can't be kept, path: " << previousLogPath(path) << ", reason: "
                                                                  << error.message());
    }
    // When the previous one stays in place the run starts a fresh file anyway.
    if (!std::ofstream(path, std::ios::trunc).is_open())
        return false;
    return attachFileAppender(path);
}

void LogManager::attachStderrAppender()
{
    detachAppender(STDERR_APPENDER_NAME);
    auto* appender = new log4cplus::ConsoleAppender(true, true);
    appender->setName(STDERR_APPENDER_NAME);
    // The threshold stops lines below WARN and the filter denies those above ERROR, so WARN and
    // ERROR lines reach stderr while INFO and FATAL lines don't.
    appender->setThreshold(WARN_LEVEL);
    appender->addFilter([](const log4cplus::spi::InternalLoggingEvent& event) {
        return event.getLogLevel() > ERROR_LEVEL ? log4cplus::spi::DENY : log4cplus::spi::NEUTRAL;
    });
    attachAppender(appender);
}

void LogManager::detachAppender(const std::string& name)
{
    ThreadManager::ScopedLock hold(LockId::Logging);
    log4cplus::Logger root = log4cplus::Logger::getInstance(ROOT_NAME);
    // Asked first: the library warns on stderr about a name it doesn't hold.
    if (root.getAppender(name))
        root.removeAppender(name);
}

LogManager::Use::Use()
{
    // Counted before the pointer is read; the other way round, destroyInstance could delete the
    // manager between the two steps.
    gUsers.fetch_add(1, std::memory_order_seq_cst);
    mManager = gInstance.load(std::memory_order_seq_cst);
    if (mManager == nullptr) {
        // Created on first use; never while destroyInstance waits for users.
        gUsers.fetch_sub(1, std::memory_order_seq_cst);
        LogManager::instance();
        gUsers.fetch_add(1, std::memory_order_seq_cst);
        // Read again under the new count, since the manager may have gone in between. It stays
        // null after destroyInstance.
        mManager = gInstance.load(std::memory_order_seq_cst);
    }
}

LogManager::Use::~Use()
{
    gUsers.fetch_sub(1, std::memory_order_seq_cst);
}

LogManager::ScopedComponent::ScopedComponent(const char* component)
{
    // Ends with the constructor: a use held for the whole scope would make destroyInstance wait
    // for the component to finish.
    const Use use;
    if (LogManager* manager = use.get()) {
        manager->pushLogger(component);
        // Lets the destructor pop only what was really pushed.
        mPushed = true;
    }
}

LogManager::ScopedComponent::~ScopedComponent()
{
    // Asked again: the manager may have been torn down meanwhile.
    const Use use;
    if (LogManager* manager = use.get(); manager != nullptr && mPushed)
        manager->popLogger();
}

} // namespace qor

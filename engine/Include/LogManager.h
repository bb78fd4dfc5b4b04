#pragma once

#include <sstream>
#include <string>

namespace log4cplus {
class Appender;
}

namespace qor {

class RollerBufferAppender;

// The logging front end. Loggers form a hierarchy under "QOR_Logger"; a
// component pushes its name for the length of an operation, so its lines go
// to "QOR_Logger.<Component>" (pushes nest with dots). Each thread has its
// own component stack, so a line never carries another thread's component.
// Every push, pop, level change and statement holds lock 5555 for its own
// duration. A line reads "<LEVEL> - <logger> - <message>\n".
class LogManager {
public:
    static constexpr int TRACE_LEVEL = 0;
    static constexpr int DEBUG_LEVEL = 10000;
    static constexpr int INFO_LEVEL = 20000;
    static constexpr int WARN_LEVEL = 30000;
    static constexpr int ERROR_LEVEL = 40000;
    static constexpr int FATAL_LEVEL = 50000;
    static constexpr int OFF_LEVEL = 60000;
    static constexpr int NOT_SET_LEVEL = -1;

    static constexpr const char* ROOT_NAME = "QOR_Logger";
    static constexpr const char* BUFFER_APPENDER_NAME = "DefaultBufferAppender";

    // Created once, on first use, with the ring-buffer appender attached to
    // "QOR_Logger"; installs the assertion handler that logs failed checks at
    // error level. Null once destroyInstance ran: logging then does nothing.
    static LogManager* instance();
    static void destroyInstance();

    // "Trace", "Debug", "Info", "Warning", "Error", "Fatal", "Off", compared
    // exactly; anything else (null included) gives OFF_LEVEL.
    static int parseLogLevel(const char* text);
    // "TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL", "OFF", "NOTSET";
    // any other number gives "UNKNOWN".
    static const char* levelName(int level);

    // Sets the level of the calling thread's current logger (the application
    // sets "QOR_Logger" once, from the setting "LogLevel"). Until then the
    // loggers inherit the library's default, debug.
    void setLogLevel(int level);
    // The level the calling thread's current logger logs at (its own, or its
    // nearest ancestor's).
    int getEffectiveLogLevel() const;

    // The calling thread's component stack.
    void pushLogger(const char* component);
    // With an empty stack the root logger becomes current.
    void popLogger();
    // Back to the name current before the oldest pending push; the stack is
    // emptied. Nothing changes with an empty stack.
    void resetLogger();
    std::string getCurrentLoggerName() const;
    std::size_t getStackDepth() const;

    // Whether the calling thread's current logger logs at this level.
    bool isEnabled(int level) const;
    // Logs without the level test; file and line travel with the line but are
    // not printed.
    void forcedLog(int level, const std::string& message, const char* file, int line);
    // The level test, then forcedLog.
    void log(int level, const std::string& message, const char* file, int line);

    // Attaches an appender to "QOR_Logger" (the debug console's appender joins
    // here) and gives it the line layout. Shared ownership passes to the
    // library.
    void attachAppender(log4cplus::Appender* appender);
    void detachAppender(const std::string& name);
    // The sinks a player and a game maker read, both below the level of
    // "QOR_Logger": a file and stderr, which takes warnings and errors only
    // (fatal start-up failures are reported by the program on their own
    // line). The file's lines start with the local time,
    // "2026-01-31 18:05:09.123 WARN - QOR_Logger - ...", and are appended.
    // Both go with the manager. False when the file can't be opened.
    bool attachFileAppender(const std::string& path);
    void attachStderrAppender();
    // A run's log file: the one the previous run left is kept as
    // previousLogPath (replacing the one before it), then a fresh file is
    // attached.
    bool startLogFile(const std::string& path);
    // "<folder>/<name>.1<extension>": "debug/varnhold.log" gives
    // "debug/varnhold.1.log".
    static std::string previousLogPath(const std::string& path);
    static constexpr const char* FILE_LINE_PATTERN = "%D{%Y-%m-%d %H:%M:%S.%q} %p - %c - %m%n";
    static constexpr const char* FILE_APPENDER_NAME = "LogFileAppender";
    static constexpr const char* STDERR_APPENDER_NAME = "StderrAppender";
    // The "DefaultBufferAppender" of the program.
    RollerBufferAppender* getBufferAppender() const { return mBufferAppender; }

    // The manager held for the length of one statement: destroyInstance waits
    // until no statement holds it, so a line logged during the teardown never
    // reaches a deleted manager. get() is null once the manager is gone.
    class Use {
    public:
        Use();
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        LogManager* get() const { return mManager; }

    private:
        LogManager* mManager;
    };

    // Pushes a component for a scope and pops it on every way out.
    class ScopedComponent {
    public:
        explicit ScopedComponent(const char* component);
        ~ScopedComponent();
        ScopedComponent(const ScopedComponent&) = delete;
        ScopedComponent& operator=(const ScopedComponent&) = delete;

    private:
        bool mPushed = false;
    };

private:
    LogManager();
    ~LogManager();
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    RollerBufferAppender* mBufferAppender = nullptr; // owned by the library
};

} // namespace qor

// One-line logging under the calling thread's current component logger. The
// message is built from stream parts, e.g.
//     QOR_LOG_DEBUG("filename: " << path);
// and only when the level is enabled; the parts are evaluated without any
// lock held.
#define QOR_LOG(level, parts)                                                              \
    do {                                                                                   \
        if (const ::qor::LogManager::Use qorLogUse_;                                       \
            qorLogUse_.get() != nullptr && qorLogUse_.get()->isEnabled(level)) {           \
            std::ostringstream qorLogStream_;                                              \
            qorLogStream_ << parts;                                                        \
            qorLogUse_.get()->forcedLog(level, qorLogStream_.str(), __FILE__, __LINE__);   \
        }                                                                                  \
    } while (0)

#define QOR_LOG_TRACE(parts) QOR_LOG(::qor::LogManager::TRACE_LEVEL, parts)
#define QOR_LOG_DEBUG(parts) QOR_LOG(::qor::LogManager::DEBUG_LEVEL, parts)
#define QOR_LOG_INFO(parts) QOR_LOG(::qor::LogManager::INFO_LEVEL, parts)
#define QOR_LOG_WARN(parts) QOR_LOG(::qor::LogManager::WARN_LEVEL, parts)
#define QOR_LOG_ERROR(parts) QOR_LOG(::qor::LogManager::ERROR_LEVEL, parts)
#define QOR_LOG_FATAL(parts) QOR_LOG(::qor::LogManager::FATAL_LEVEL, parts)

#define QOR_LOG_CONCAT_INNER_(a, b) a##b
#define QOR_LOG_CONCAT_(a, b) QOR_LOG_CONCAT_INNER_(a, b)
// Pushes a component logger until the end of the enclosing scope.
#define QOR_LOG_COMPONENT(name) \
    ::qor::LogManager::ScopedComponent QOR_LOG_CONCAT_(qorLogComponent_, __LINE__)(name)

// Logs at error level and returns `result` when `cond` fails, e.g.
//     QOR_FAIL_RETURN_MSG(size < limit, false, "File too large, path: " << path);
#define QOR_FAIL_RETURN_MSG(cond, result, parts)                                 \
    do {                                                                         \
        if (!(cond)) {                                                           \
            QOR_LOG_ERROR(parts);                                                \
            return result;                                                       \
        }                                                                        \
    } while (0)

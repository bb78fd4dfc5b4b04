/*
 * Checks how log lines are built, filtered by level and delivered, how a size-bounded line buffer
 * drops old lines, and how the managers behave once destroyed. A statement passes from a macro to
 * the log manager, which prefixes the level and the calling thread's stack of components and hands
 * the line to the attached appenders. The manager is one per process, so the fixture returns it to
 * the root logger at debug level around each test and reads results back from the program's
 * buffer. A destroyed manager does not come back, which is why the teardown tests do their
 * destroying in a child process.
 */
#include "Assert.h"
#include "FileManager.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "StartupTrace.h"
#include "ThreadManager.h"
#include "ChildProcess.h"

#include <log4cplus/spi/loggingevent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using qor::LogManager;
using qor::RollerBufferAppender;

namespace {

// Runs first: many threads asking for the manager at once must all get the
// one manager, created once.
TEST(LogManagerCreation, FirstUseFromManyThreadsCreatesOneManager)
{
    // Each thread writes just its own slot, and the slots are read after the joins, so the vector
    // needs no lock.
    std::vector<LogManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop changes it while the threads already
        // run; the rest is shared by reference.
        threads.emplace_back([&, i] {
            // The threads spin here until the last one exists, so that their first calls overlap
            // instead of running one after another.
            while (!go)
                std::this_thread::yield();
            seen[i] = LogManager::instance();
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // Checked before the comparison: eight null pointers would also be equal to each other.
    ASSERT_NE(seen[0], nullptr);
    for (LogManager* manager : seen)
        EXPECT_EQ(manager, seen[0]);
    // Creating the log manager also registers its lock with the thread manager; the teardown test
    // checks that the lock goes again with its owner.
    EXPECT_TRUE(qor::ThreadManager::instance()->hasLock(qor::LockId::Logging));
}

// Gives each test the shared manager in a known state: no component pushed, debug level, empty
// buffer.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = LogManager::instance();
        ASSERT_NE(manager, nullptr);
        manager->resetLogger();
        manager->setLogLevel(LogManager::DEBUG_LEVEL);
        buffer = manager->getBufferAppender();
        ASSERT_NE(buffer, nullptr);
        // The buffer belongs to the whole process and may still hold lines of earlier tests, which
        // would break the exact comparisons.
        buffer->clear();
    }
    void TearDown() override
    {
        // Repeated after the test, since a failed ASSERT leaves the test body early, possibly with
        // components pushed or the level raised.
        manager->resetLogger();
        manager->setLogLevel(LogManager::DEBUG_LEVEL);
    }

    std::vector<std::string> lines() const { return buffer->getLines(); }

    // Both pointers are borrowed from the process-wide manager; the fixture never deletes them.
    LogManager* manager = nullptr;
    RollerBufferAppender* buffer = nullptr;
};

// A line is the level name, the logger's dotted name and the message, joined by " - " and ended by
// a newline. The source file and line given to log() do not show in it.
TEST_F(LogTest, LinesHaveTheExactFormat)
{
    struct Case {
        // Pushed in this order, outermost first, so {"AddHint", "ActionParameters"} becomes
        // QOR_Logger.AddHint.ActionParameters.
        std::vector<const char*> components;
        int level;
        const char* message;
        const char* expected;
    };
    // The edge cases are an empty message, which keeps its separator and trailing space, a message
    // that itself contains " - ", and "%s %n", which must come out literally and not be read as a
    // printf format.
    const Case cases[] = {
        {{}, LogManager::FATAL_LEVEL, "Caught Unknown Exception!",
         "FATAL - QOR_Logger - Caught Unknown Exception!\n"},
        {{"FileManager"}, LogManager::INFO_LEVEL, "Loading file",
         "INFO - QOR_Logger.FileManager - Loading file\n"},
        {{"FileManager"}, LogManager::DEBUG_LEVEL, "filename: a b.xml",
         "DEBUG - QOR_Logger.FileManager - filename: a b.xml\n"},
        {{"ResourceManager"}, LogManager::WARN_LEVEL, "x - y", "WARN - QOR_Logger.ResourceManager - x - y\n"},
        {{"AddHint", "ActionParameters"}, LogManager::ERROR_LEVEL, "",
         "ERROR - QOR_Logger.AddHint.ActionParameters - \n"},
        {{"DataRepositoryManager", "FileManager"}, LogManager::INFO_LEVEL, "%s %n",
         "INFO - QOR_Logger.DataRepositoryManager.FileManager - %s %n\n"},
    };
    for (const Case& c : cases) {
        buffer->clear();
        for (const char* component : c.components)
            manager->pushLogger(component);
        manager->log(c.level, c.message, __FILE__, __LINE__);
        // Drops however many components the case pushed, so that the next case starts at the root.
        manager->resetLogger();
        EXPECT_EQ(lines(), std::vector<std::string>{c.expected});
    }
}

TEST_F(LogTest, MacrosBuildMessagesFromParts)
{
    {
        // The component holds until the enclosing block ends: the warning after the block is
        // logged under the bare root name again.
        QOR_LOG_COMPONENT("FileManager");
        const std::string path = "data/config/fonts.xml";
        const unsigned offset = 4096;
        QOR_LOG_DEBUG("filename: " << path);
        QOR_LOG_DEBUG("startOffset: " << offset << ", negative: " << -12);
        // Trace is 0 and debug is 10000, so this line falls below the threshold and is missing
        // from the expected lines.
        QOR_LOG_TRACE("not shown at debug level");
    }
    QOR_LOG_WARN("back at the root");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "DEBUG - QOR_Logger.FileManager - filename: data/config/fonts.xml\n",
                           "DEBUG - QOR_Logger.FileManager - startOffset: 4096, negative: -12\n",
                           "WARN - QOR_Logger - back at the root\n",
                       }));
}

TEST_F(LogTest, DisabledLevelBuildsNothing)
{
    manager->setLogLevel(LogManager::INFO_LEVEL);
    int built = 0;
    // The side effect shows whether a macro evaluated its message. Were the debug statement to
    // build its text, built would end at 2 and the info line would read "parts 2".
    auto count = [&] { return ++built; };
    QOR_LOG_DEBUG("parts " << count());
    QOR_LOG_INFO("parts " << count());
    EXPECT_EQ(built, 1);
    EXPECT_EQ(lines(), std::vector<std::string>{"INFO - QOR_Logger - parts 1\n"});
}

// Feeds each setting through parseLogLevel and logs one info and one debug line. The words are
// matched with their exact case: "Info" lets info through, while "info" and "INFO" silence both
// lines, as a missing or empty setting does.
TEST_F(LogTest, LogLevelSettingSelectsWhatReachesTheBuffer)
{
    struct Case {
        const char* setting;
        bool infoKept;
        bool debugKept;
    };
    const Case cases[] = {
        {"Info", true, false}, {"Debug", true, true},   {"Trace", true, true},
        {"Warning", false, false}, {"info", false, false}, {"", false, false},
        {nullptr, false, false}, {"Off", false, false}, {"INFO", false, false},
    };
    for (const Case& c : cases) {
        // The null setting gets a label of its own, so that a failure still names its case.
        SCOPED_TRACE(c.setting ? c.setting : "(missing)");
        buffer->clear();
        manager->setLogLevel(LogManager::parseLogLevel(c.setting));
        {
            QOR_LOG_COMPONENT("FileManager");
            QOR_LOG_INFO("Loading file");
            QOR_LOG_DEBUG("filename: " << "a.xml");
        }
        // With both flags false this stays empty, so the comparison also proves that nothing else
        // was logged.
        std::vector<std::string> expected;
        if (c.infoKept)
            expected.push_back("INFO - QOR_Logger.FileManager - Loading file\n");
        if (c.debugKept)
            expected.push_back("DEBUG - QOR_Logger.FileManager - filename: a.xml\n");
        EXPECT_EQ(lines(), expected);
    }
}

// The name printed in a line and the word used in the settings are two different spellings of one
// level: 30000 prints as "WARN" but is set with "Warning".
TEST_F(LogTest, LevelNamesAndParsing)
{
    const struct {
        int level;
        const char* name;
        const char* setting;
    } table[] = {
        {0, "TRACE", "Trace"},     {10000, "DEBUG", "Debug"}, {20000, "INFO", "Info"},
        {30000, "WARN", "Warning"}, {40000, "ERROR", "Error"}, {50000, "FATAL", "Fatal"},
        {60000, "OFF", "Off"},
    };
    for (const auto& row : table) {
        EXPECT_STREQ(LogManager::levelName(row.level), row.name);
        EXPECT_EQ(LogManager::parseLogLevel(row.setting), row.level);
    }
    // -1 has a name of its own; another number outside the table, such as 12345, is "UNKNOWN".
    EXPECT_STREQ(LogManager::levelName(-1), "NOTSET");
    EXPECT_STREQ(LogManager::levelName(12345), "UNKNOWN");
    // The printed name is not a valid setting, and an unrecognised word turns logging off instead
    // of falling back to a default level.
    EXPECT_EQ(LogManager::parseLogLevel("Warn"), LogManager::OFF_LEVEL);

    buffer->clear();
    // An unnamed level is still compared as a number: 12345 lies above debug's 10000, so the line
    // is kept.
    manager->log(12345, "odd level", __FILE__, __LINE__);
    EXPECT_EQ(lines(), std::vector<std::string>{"UNKNOWN - QOR_Logger - odd level\n"});
}

TEST_F(LogTest, WithoutALevelOfItsOwnTheRootLoggerLogsDebug)
{
    // Takes the root's own level away; the effective level then falls back to debug, so debug
    // lines pass and trace lines do not.
    manager->setLogLevel(LogManager::NOT_SET_LEVEL);
    EXPECT_EQ(manager->getEffectiveLogLevel(), LogManager::DEBUG_LEVEL);
    QOR_LOG_DEBUG("during the settings");
    QOR_LOG_TRACE("never");
    EXPECT_EQ(lines(), std::vector<std::string>{"DEBUG - QOR_Logger - during the settings\n"});
}

TEST_F(LogTest, ComponentLoggersInheritTheRootLevel)
{
    manager->setLogLevel(LogManager::ERROR_LEVEL);
    // The component is given no level of its own, so the answers below come from the root: warn
    // (30000) is under error (40000) and disabled, error itself is enabled.
    manager->pushLogger("ProfileManager");
    EXPECT_EQ(manager->getEffectiveLogLevel(), LogManager::ERROR_LEVEL);
    EXPECT_FALSE(manager->isEnabled(LogManager::WARN_LEVEL));
    EXPECT_TRUE(manager->isEnabled(LogManager::ERROR_LEVEL));
    manager->popLogger();
}

TEST_F(LogTest, PushPopAndReset)
{
    manager->pushLogger("AddHint");
    manager->pushLogger("ActionParameters");
    EXPECT_EQ(manager->getCurrentLoggerName(), "QOR_Logger.AddHint.ActionParameters");
    manager->popLogger();
    EXPECT_EQ(manager->getCurrentLoggerName(), "QOR_Logger.AddHint");
    manager->popLogger();
    EXPECT_EQ(manager->getCurrentLoggerName(), "QOR_Logger");
    manager->popLogger(); // empty stack: stays at the root
    EXPECT_EQ(manager->getCurrentLoggerName(), "QOR_Logger");
    // The depth counts pushed components; the root is not one of them, so 0 means "at the root".
    EXPECT_EQ(manager->getStackDepth(), 0u);

    manager->pushLogger("A");
    manager->pushLogger("B");
    manager->pushLogger("C");
    // One reset undoes all three pushes, where popLogger takes off one at a time.
    manager->resetLogger();
    EXPECT_EQ(manager->getCurrentLoggerName(), "QOR_Logger");
    EXPECT_EQ(manager->getStackDepth(), 0u);
    manager->resetLogger(); // empty stack: nothing changes
    EXPECT_EQ(manager->getCurrentLoggerName(), "QOR_Logger");
}

TEST_F(LogTest, FailedAssertionsAreLoggedWithConditionFileAndLine)
{
    // The expected text holds the line number of the check, so the check must stay on the very
    // next line; anything inserted between the two breaks the test.
    const int line = __LINE__ + 1;
    // A failed check logs the condition as it is written in the source and execution goes on,
    // which lets the test inspect the result.
    QOR_CHECK(1 + 1 == 3);
    const std::string expected = "ERROR - QOR_Logger - Assertion failed: 1 + 1 == 3, file: " +
                                 std::string(__FILE__) + ", line: " + std::to_string(line) + "\n";
    EXPECT_EQ(lines(), std::vector<std::string>{expected});
}

// Small host for the macro, which needs a function to return from.
bool refuseNegative(int value)
{
    // When the condition is false the macro logs the message and leaves the function with its
    // second argument, so the line below is reached just for zero and above.
    QOR_FAIL_RETURN_MSG(value >= 0, false, "Negative count refused, count: " << value);
    return true;
}

TEST_F(LogTest, FailMacroLogsAndReturnsTheDefinedResult)
{
    EXPECT_TRUE(refuseNegative(3));
    EXPECT_TRUE(lines().empty());
    // Pushed in the caller, yet the line logged inside refuseNegative carries it: the component
    // stack belongs to the thread, not to the function.
    QOR_LOG_COMPONENT("ResourceManager");
    EXPECT_FALSE(refuseNegative(-3));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "ERROR - QOR_Logger.ResourceManager - Negative count refused, count: -3\n"});
}

// Gathers what reaches an attached appender, as the debug console's will.
class CollectingAppender : public log4cplus::Appender {
public:
    // log4cplus asks the most derived destructor to make this call: it closes the appender while
    // virtual calls still reach this class, which the base destructor could no longer do.
    ~CollectingAppender() override { destructorImpl(); }
    // Nothing to release, but the base class declares it pure virtual.
    void close() override {}
    // Moves the gathered lines out under the lock, so the caller owns them; meant to be called
    // once, at the end.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::move(collected);
    }

protected:
    // formatEvent applies the layout the appender holds. This class sets none, so the match with
    // the buffer's lines also shows that attaching gives it the log's format.
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        collected.push_back(formatEvent(event));
    }

private:
    // Guards collected, which append fills from whichever thread logs and take empties.
    std::mutex mutex;
    std::vector<std::string> collected;
};

TEST_F(LogTest, AttachedAppenderGetsTheSameLinesAsTheBuffer)
{
    auto* console = new CollectingAppender();
    // The name is the key for the detach further down, so the two strings must agree.
    console->setName("ConsoleManagerAppender");
    console->addReference(); // kept alive past the detach
    manager->attachAppender(console);
    {
        QOR_LOG_COMPONENT("ResourceManager");
        QOR_LOG_INFO("resource: " << "CFG_cursor");
    }
    manager->detachAppender("ConsoleManagerAppender");
    // Reaches the buffer but not the detached console, which shows that removing one appender
    // leaves the other working.
    QOR_LOG_INFO("after the detach");

    EXPECT_EQ(console->take(),
              std::vector<std::string>{"INFO - QOR_Logger.ResourceManager - resource: CFG_cursor\n"});
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "INFO - QOR_Logger.ResourceManager - resource: CFG_cursor\n",
                           "INFO - QOR_Logger - after the detach\n",
                       }));
    // Gives back the reference taken above; console must not be used after this.
    console->removeReference();
}

// getline strips the newline, so lines read from a file are compared without the "\n" the buffer's
// lines end in. A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::string> fileLines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// The file's lines without their time stamps; a line without one is kept
// whole, so it shows in the comparison.
std::vector<std::string> unstamped(const std::vector<std::string>& lines)
{
    // Matches date, time and milliseconds, then captures the rest of the line as group 1. Static,
    // so the pattern is compiled once.
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*)$)");
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::smatch m;
        out.push_back(std::regex_match(line, m, stamp) ? std::string(m[1]) : "(no time stamp) " + line);
    }
    return out;
}

// The file takes every line the level lets through; stderr only the warnings
// and errors among them (fatal failures are the program's own line).
TEST_F(LogTest, FileAndStderrSinksFollowTheLevel)
{
    const std::string logPath = ::testing::TempDir() + "qor_sinks.log";
    const std::string errPath = ::testing::TempDir() + "qor_sinks.err";
    // A missing folder is reported as false; the folder is not created.
    EXPECT_FALSE(manager->attachFileAppender("/nonexistent-folder/x.log"));
    ASSERT_TRUE(manager->attachFileAppender(logPath));
    // Pushes out what is pending before the descriptor changes, so that it does not land in the
    // test's file.
    std::cerr.flush();
    // Keeps a second descriptor for the real stderr, from which it is restored at the end. The
    // swap is made on descriptor 2 itself, so it catches the output whichever stream writes it.
    const int savedStderr = ::dup(2);
    const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must come before the swap: a failed open ends the test while stderr is still in place.
    ASSERT_GE(errFile, 0);
    ::dup2(errFile, 2);
    manager->attachStderrAppender();
    manager->setLogLevel(LogManager::INFO_LEVEL);
    QOR_LOG_DEBUG("debug line");
    QOR_LOG_INFO("info line");
    QOR_LOG_WARN("warning line");
    {
        QOR_LOG_COMPONENT("FileManager");
        QOR_LOG_ERROR("error line");
    }
    QOR_LOG_FATAL("fatal line");
    // Raises the threshold with both sinks attached: "second warning" now reaches neither, "second
    // error" reaches both.
    manager->setLogLevel(LogManager::ERROR_LEVEL);
    QOR_LOG_WARN("second warning");
    QOR_LOG_ERROR("second error");
    manager->detachAppender(LogManager::STDERR_APPENDER_NAME);
    manager->detachAppender(LogManager::FILE_APPENDER_NAME);
    QOR_LOG_ERROR("after the detach");
    // Flushed before stderr is put back, or late output would miss the file that is read below.
    std::cerr.flush();
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    ::close(errFile);

    EXPECT_EQ(unstamped(fileLines(logPath)), (std::vector<std::string>{
                                      "INFO - QOR_Logger - info line",
                                      "WARN - QOR_Logger - warning line",
                                      "ERROR - QOR_Logger.FileManager - error line",
                                      "FATAL - QOR_Logger - fatal line",
                                      "ERROR - QOR_Logger - second error",
                                  }));
    // Compared without unstamped: the time stamp is part of the file's lines, not of those on
    // stderr.
    EXPECT_EQ(fileLines(errPath), (std::vector<std::string>{
                                      "WARN - QOR_Logger - warning line",
                                      "ERROR - QOR_Logger.FileManager - error line",
                                      "ERROR - QOR_Logger - second error",
                                  }));
    std::remove(logPath.c_str());
    std::remove(errPath.c_str());
}

// A start keeps the previous run's file beside the new one; within a run the
// file is only ever appended to.
TEST_F(LogTest, EachRunStartsAFreshFileAndKeepsThePreviousRunsOne)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "qor_log_runs";
    // A failed earlier run may have left its files here, and they would be taken for a previous
    // log.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "game.log").string();
    const std::string previous = (folder / "game.1.log").string();
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the log starts.
    std::ofstream(previous) << "two runs ago\n";
    std::ofstream(path) << "previous run\n";

    // Moves the text of game.log to game.1.log, replacing "two runs ago": one earlier run is kept,
    // not a growing series.
    ASSERT_TRUE(manager->startLogFile(path));
    QOR_LOG_INFO("this run");
    // Attached again in the same run: nothing of the run is lost.
    ASSERT_TRUE(manager->attachFileAppender(path));
    QOR_LOG_WARN("still this run");
    manager->detachAppender(LogManager::FILE_APPENDER_NAME);

    EXPECT_EQ(fileLines(previous), std::vector<std::string>{"previous run"});
    EXPECT_EQ(unstamped(fileLines(path)), (std::vector<std::string>{
                                              "INFO - QOR_Logger - this run",
                                              "WARN - QOR_Logger - still this run",
                                          }));
    // The first run of all has nothing to keep.
    std::filesystem::remove_all(folder);
    // The empty folder is needed again, since the log does not create folders, as the failing
    // start below shows.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(manager->startLogFile(path));
    manager->detachAppender(LogManager::FILE_APPENDER_NAME);
    EXPECT_FALSE(std::filesystem::exists(previous));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(manager->startLogFile((folder / "missing-folder/game.log").string()));
    std::filesystem::remove_all(folder);

    // The 1 goes before the extension. In the second path the dot belongs to a folder, so the file
    // counts as having no extension and the 1 is appended.
    EXPECT_EQ(LogManager::previousLogPath("debug/varnhold.log"), "debug/varnhold.1.log");
    EXPECT_EQ(LogManager::previousLogPath("/a.b/log"), "/a.b/log.1");
}

TEST_F(LogTest, ProgramBufferIsTheDefaultBufferAppender)
{
    EXPECT_EQ(buffer->getName(), "DefaultBufferAppender");
    // The ring tests below count on this default: kept bytes stay under 131072, so 131071 is the
    // most it holds.
    EXPECT_EQ(buffer->getCapacity(), 131072u);
    // An empty buffer gives an empty string, not a null pointer.
    EXPECT_STREQ(buffer->getBuffer(), "");
    QOR_LOG_INFO("one");
    QOR_LOG_INFO("two");
    EXPECT_STREQ(buffer->getBuffer(), "INFO - QOR_Logger - one\nINFO - QOR_Logger - two\n");
}

// Each thread logs under its own component while the others push and pop
// theirs: a line must never carry another thread's component.
TEST_F(LogTest, ComponentStacksArePerThread)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    const char* components[kThreads] = {"FileManager", "ResourceManager", "DataRepositoryManager",
                                        "ProfileManager"};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                // Inside the loop on purpose: pushing and popping 200 times per thread gives the
                // stacks many chances to mix if they were shared.
                QOR_LOG_COMPONENT(components[t]);
                QOR_LOG_INFO("thread " << t);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<std::string> kept = lines();
    // All 800 lines are still there because they fit: the longest has 51 bytes, so they take at
    // most 40800 of the 131072.
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(kThreads * kLines));
    for (const std::string& line : kept) {
        // The thread's digit stands just before the newline; reading one character works while
        // there are at most ten threads.
        const int t = line.back() == '\n' ? line[line.size() - 2] - '0' : -1;
        // An ASSERT, because t indexes components on the next line.
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(line, "INFO - QOR_Logger." + std::string(components[t]) + " - thread " +
                            std::to_string(t) + "\n");
    }
}

TEST(RollerBuffer, KeepsTheNewestLinesBelowTheCapacity)
{
    RollerBufferAppender ring;
    const std::string old(100, 'o');
    // 1310 lines of 100 bytes make 131000, which is 72 below the capacity, so nothing has been
    // dropped yet.
    for (int i = 0; i < 1310; ++i) {
        // Built in place: GCC's -Wrestrict misreads the operator+ of two
        // temporaries in optimised builds.
        std::string line = old;
        // Marks each line by its position, so the test can tell which one was dropped.
        line[0] = static_cast<char>('0' + i % 10);
        ring.addLine(line);
    }
    ASSERT_EQ(ring.getTotal(), 131000u);

    // 131000 + 100 reaches the capacity: exactly the oldest line goes.
    ring.addLine(std::string(99, 'n') + "\n");
    const std::vector<std::string> kept = ring.getLines();
    ASSERT_EQ(kept.size(), 1310u);
    EXPECT_EQ(kept.front()[0], '1');
    EXPECT_EQ(kept.back(), std::string(99, 'n') + "\n");
    EXPECT_EQ(ring.getTotal(), 131000u);
}

// The rule under test is that the total stays strictly below the capacity. In the last case 131000
// + 72 is exactly 131072, so one 1000-byte line goes, leaving 130 old lines and the new one: 131
// lines, 130072 bytes.
TEST(RollerBuffer, LineSizesAtTheCapacityEdge)
{
    struct Case {
        std::size_t before; // bytes kept before the line, in 1000-byte lines
        std::size_t line;
        std::size_t linesAfter;
        std::size_t totalAfter;
    };
    const Case cases[] = {
        {0, 131071, 1, 131071},      // the largest line that fits alone
        {0, 131072, 0, 0},           // reaches the capacity alone: dropped
        {5000, 200000, 0, 0},        // oversized: empties the buffer
        {131000, 71, 132, 131071},   // fills up to one byte below
        {131000, 72, 131, 130072},   // one more byte pushes the oldest out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RollerBufferAppender ring;
        for (std::size_t kept = 0; kept < c.before; kept += 1000)
            ring.addLine(std::string(1000, 'x'));
        ring.addLine(std::string(c.line, 'y'));
        EXPECT_EQ(ring.getLines().size(), c.linesAfter);
        EXPECT_EQ(ring.getTotal(), c.totalAfter);
        // The joined text must be as long as the counted total, so nothing is added between lines.
        EXPECT_EQ(std::string(ring.getBuffer()).size(), c.totalAfter);
    }
}

TEST(RollerBuffer, GetBufferJoinsTheLinesOldestFirst)
{
    RollerBufferAppender ring(16);
    EXPECT_STREQ(ring.getBuffer(), "");
    ring.addLine("abc\n");
    ring.addLine("defgh\n");
    EXPECT_STREQ(ring.getBuffer(), "abc\ndefgh\n");
    ring.addLine("ijklmn\n"); // 4 + 6 + 7 = 17 >= 16: "abc\n" goes
    EXPECT_STREQ(ring.getBuffer(), "defgh\nijklmn\n");
}

// Teardown deletes logging before the file manager and that before the
// thread manager; whatever still runs afterwards must be harmless. Done in a
// child process, since a destroyed manager stays gone.
TEST(Teardown, ManagersStayGoneAndCallsAfterwardsAreHarmless)
{
    // Both are made before the fork, so the child inherits managers that exist and can be torn
    // down; the parent's own stay untouched.
    LogManager::instance();
    FileManager::instance();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // One bit per check, eight in all, which is as much as an exit status carries. A status of
        // 24, for instance, is 8 + 16: the save and the load failed.
        int failed = 0;
        // A writable array, since mkstemp replaces the X characters in place.
        char name[] = "/tmp/qor_teardown_XXXXXX";
        const int fd = ::mkstemp(name);
        failed |= fd < 0;
        ::close(fd);

        LogManager::destroyInstance();
        failed |= (LogManager::instance() != nullptr) << 1;
        // The lock must leave with its manager, while the thread manager itself still lives.
        failed |= qor::ThreadManager::instance()->hasLock(qor::LockId::Logging) << 2;
        {
            // With the log manager gone, both macros must do nothing and return.
            QOR_LOG_COMPONENT("FileManager");
            QOR_LOG_ERROR("nobody hears this");
        }
        // The file manager has to keep working without a log to write to.
        failed |= !FileManager::instance()->save("abc", name, 3) << 3;
        std::uint32_t size = 0;
        char* data = FileManager::instance()->load(name, &size, true);
        // The data is read as a C string, so the match needs a zero byte after the three saved
        // ones.
        failed |= (data == nullptr || std::string(data) != "abc") << 4;
        // Returned while the file manager still exists; it is destroyed next.
        FileManager::instance()->freeBuffer(data);

        FileManager::destroyInstance();
        failed |= (FileManager::instance() != nullptr) << 5;
        failed |= qor::ThreadManager::instance()->hasLock(qor::LockId::Files) << 6;

        qor::ThreadManager::destroyInstance();
        failed |= (qor::ThreadManager::instance() != nullptr) << 7;
        {
            // Taking and releasing a lock without a thread manager must pass without effect.
            qor::ThreadManager::ScopedLock nothing(qor::LockId::Files);
        }
        ::unlink(name);
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so a crash is reported here and not as a bit
    // pattern.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, as bits";
}

// A worker logs while the teardown deletes the log manager: each statement
// either reaches the manager whole or finds it gone, never a deleted one.
TEST(Teardown, LinesLoggedDuringTheTeardownAreSafe)
{
    // Keeps a child process from starting children of its own.
    if (inChildProcess())
        GTEST_SKIP();
    EXPECT_EQ(runTestInChild("Teardown.LinesLoggedDuringTheTeardownChild"), 0);
}

TEST(Teardown, LinesLoggedDuringTheTeardownChild)
{
    // Destroying the manager is final, and the other tests of an ordinary run still need it.
    if (!inChildProcess())
        GTEST_SKIP() << "runs in a process of its own";
    std::atomic<int> logged{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) {
            QOR_LOG_COMPONENT("Worker");
            QOR_LOG_ERROR("late line " << logged.load());
            // Counts finished statements, whether or not a manager was there to take the line.
            ++logged;
        }
    });
    // Waits until the worker is surely in its loop, so the destruction happens amid running log
    // calls.
    while (logged < 100)
        std::this_thread::yield();
    LogManager::destroyInstance();
    const int after = logged;
    // A hundred more statements after the destruction show that the macros keep returning without
    // a manager.
    while (logged < after + 100) // the worker goes on logging into nothing
        std::this_thread::yield();
    // Must precede the join, which would otherwise wait forever.
    stop = true;
    worker.join();
    EXPECT_EQ(LogManager::instance(), nullptr);
}

// The start-up trace keeps every phase from its begin on, but logs nothing
// until the log is set up (startLogging), then the phases so far and each
// new one as it ends, one debug line each with its time.
TEST_F(LogTest, StartupTraceLogsEachPhaseOnceLoggingStarts)
{
    using qor::StartupTrace;
    // Picks the trace's lines out of the buffer, so that other log lines do not upset the counts.
    const auto traceLines = [&] {
        std::vector<std::string> found;
        for (const std::string& line : lines())
            if (line.find("Start-up") != std::string::npos)
                found.push_back(line);
        return found;
    };
    // The measured times vary from run to run and are matched as a pattern; the 2.5 ms is handed
    // in by the test and is expected literally.
    const std::regex timed(R"(DEBUG - QOR_Logger.Startup - Start-up (phase: window and GL [0-9.e+-]+ ms \([0-9.e+-]+ ms in\)|work beside the main thread: sound device 2.5 ms))");

    StartupTrace::begin();
    StartupTrace::mark("window and GL");
    // Records work timed elsewhere: the duration is passed in, not measured since the last mark.
    StartupTrace::noteBeside("sound device", 2.5);
    EXPECT_TRUE(traceLines().empty());

    // Writes out the two entries gathered so far, in their order.
    StartupTrace::startLogging();
    std::vector<std::string> logged = traceLines();
    ASSERT_EQ(logged.size(), 2u);
    for (const std::string& line : logged)
        EXPECT_TRUE(std::regex_search(line, timed)) << line;

    // From now on a mark is logged at once, which brings the count to three.
    StartupTrace::mark("first frame");
    logged = traceLines();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[2].find("Start-up phase: first frame "), std::string::npos) << logged[2];

    // Above debug level nothing is logged, and the phase is kept all the same.
    manager->setLogLevel(LogManager::WARN_LEVEL);
    StartupTrace::mark("menu");
    EXPECT_EQ(traceLines().size(), 3u);

    const std::vector<StartupTrace::Phase> phases = StartupTrace::phases();
    // Guards the loop below, which uses the same index for the four expected entries.
    ASSERT_EQ(phases.size(), 4u);
    const struct {
        const char* name;
        bool beside;
    } expected[] = {{"window and GL", false}, {"sound device", true}, {"first frame", false}, {"menu", false}};
    for (std::size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(phases[i].name, expected[i].name);
        EXPECT_EQ(phases[i].beside, expected[i].beside) << phases[i].name;
        EXPECT_GE(phases[i].milliseconds, 0.0) << phases[i].name;
    }
    EXPECT_DOUBLE_EQ(phases[1].milliseconds, 2.5);

    // A new start forgets the phases and waits for its log again.
    manager->setLogLevel(LogManager::DEBUG_LEVEL);
    // The old trace lines would still match the filter, so they go before the silence is checked.
    buffer->clear();
    StartupTrace::begin();
    EXPECT_TRUE(StartupTrace::phases().empty());
    StartupTrace::mark("video subsystem");
    EXPECT_TRUE(traceLines().empty());
}

} // namespace

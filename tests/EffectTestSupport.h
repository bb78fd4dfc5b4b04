#pragma once

#include "ActionGraph.h"
#include "ActionManager.h"
#include "GameEffectEntry.h"
#include "LogManager.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// Playing the game's effects by name on a headless fixture, with a fixed
// step and the log's buffer to read back.
namespace effect_test {

using Families = std::initializer_list<std::span<const GameEffectEntry>>;

// The builder of `name` among the families, run on the arguments; a name no
// family offers fails the test.
inline qor::ActionGraph* build(Families families, const std::string& name, const char* runName,
                               std::vector<void*> arguments)
{
    for (std::span<const GameEffectEntry> family : families)
        for (const GameEffectEntry& entry : family)
            if (name == entry.name)
                return entry.builder(runName, &arguments);
    ADD_FAILURE() << "no effect " << name;
    return nullptr;
}

// Builds with the words as parameter text and schedules under the run name.
inline qor::ActionGraph* play(Families families, const std::string& name, void* subject, const char* words,
                              const char* runName = "run")
{
    qor::ActionGraph* graph = build(families, name, runName, {subject, const_cast<char*>(words)});
    if (graph != nullptr)
        qor::ActionManager::instance()->schedule(graph, runName, 2, true);
    return graph;
}

inline void runFor(float seconds, float step)
{
    const int steps = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < steps; ++i)
        qor::ActionManager::instance()->update(step);
}

inline bool running(const char* runName = "run")
{
    return qor::ActionManager::instance()->hasCategory(runName);
}

// The log lines so far that hold the text.
inline int loggedCount(const std::string& text)
{
    int count = 0;
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

inline bool logged(const std::string& text)
{
    return loggedCount(text) > 0;
}

// Test callbacks registered as recordCall<Name> write "<Name> <parameter>"
// here, in the order the effects called them.
inline std::vector<std::string>& calls()
{
    static std::vector<std::string> list;
    return list;
}

template <const char* Name>
void recordCall(const char* parameter)
{
    calls().push_back(std::string(Name) + " " + (parameter != nullptr ? parameter : ""));
}

} // namespace effect_test

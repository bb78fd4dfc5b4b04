// The scenarios application_child runs, by name: each area's file keeps a
// table of its own, one line a scenario. A scenario is its state (a struct
// with its report) and its step, a function the driver calls on each render
// with that state; its line names it, `probed("name", &step)`, and says how
// it runs where that differs. A scenario that runs the program its own way
// is a function of the driver that returns the report.
#pragma once

#include "ScenarioDriver.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qor::scenarios {

struct Scenario {
    const char* name;
    std::function<std::string(ScenarioDriver&)> run; // the report
};

using ScenarioList = std::vector<Scenario>;

// A scenario that runs its state's step on the driver (see ScenarioDriver::run),
// as its table line says: `probed("name", &step)`, then how, if need be.
template <class Probe>
class Probed {
public:
    Probed(const char* name, void (*step)(ScenarioDriver&, Probe*)) : mName(name), mStep(step) {}

    // The log's lines are left out of the report.
    Probed withoutLog() &&
    {
        mHow.withLog = false;
        return std::move(*this);
    }
    // Sets the run up before the game starts.
    Probed before(std::function<void(ScenarioDriver&, Probe&)> setUp) &&
    {
        mHow.before = std::move(setUp);
        return std::move(*this);
    }
    // The state plays in a mode of its own ("save", "load", ...).
    Probed inMode(std::string mode) &&
    {
        mHow.before = [mode = std::move(mode)](ScenarioDriver&, Probe& probe) { probe.mode = mode; };
        return std::move(*this);
    }
    // Adds to the report once the game has stopped (it still exists).
    Probed after(std::function<void(Probe&, Game*)> report) &&
    {
        mHow.after = std::move(report);
        return std::move(*this);
    }

    operator Scenario() const
    {
        return {mName, [step = mStep, how = mHow](ScenarioDriver& driver) { return driver.run(step, how); }};
    }

private:
    const char* mName;
    void (*mStep)(ScenarioDriver&, Probe*);
    RunOf<Probe> mHow;
};

template <class Probe>
Probed<Probe> probed(const char* name, void (*step)(ScenarioDriver&, Probe*))
{
    return {name, step};
}

// The game's state once the run stopped, for the report.
template <class Probe>
void stateLine(Probe& probe, Game* game)
{
    probe.report << "state=" << game->getGameState() << "\n";
}

// The same, and whether the scenario quit by itself.
template <class Probe>
void stateAndQuitLines(Probe& probe, Game* game)
{
    probe.report << "state=" << game->getGameState() << "\nprobeQuit=" << probe.probeQuit << "\n";
}

ScenarioList startupAndMenuScenarios();
ScenarioList playerAndSaveScenarios();
ScenarioList adventureScenarios();
ScenarioList adventureHudScenarios();
ScenarioList effectsGalleryScenarios();
ScenarioList storyBoardScenarios();
ScenarioList galleryBoardScenarios();
ScenarioList galleryMiniGameScenarios();
ScenarioList killAndReplayScenarios();
ScenarioList displayScenarios();
ScenarioList continueSweepScenarios();

// The scenario of that name, from every area's table; null if there is none.
const Scenario* findScenario(const std::string& name);

} // namespace qor::scenarios

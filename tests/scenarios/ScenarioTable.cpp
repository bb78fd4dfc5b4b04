/*
 * Joins the areas' scenario lists into one table and finds a scenario by its exact name. The table
 * is built at the first lookup and then stays unchanged, so returned pointers remain valid until
 * the program ends.
 */
#include "ScenarioTable.h"

namespace qor::scenarios {

const Scenario* findScenario(const std::string& name)
{
    static const ScenarioList all = [] {
        ScenarioList scenarios;
        for (ScenarioList (*area)() : {&startupAndMenuScenarios, &playerAndSaveScenarios, &adventureScenarios,
                                       &adventureHudScenarios, &effectsGalleryScenarios, &storyBoardScenarios,
                                       &galleryBoardScenarios, &galleryMiniGameScenarios, &killAndReplayScenarios,
                                       &displayScenarios, &continueSweepScenarios})
            for (Scenario& scenario : area())
                scenarios.push_back(std::move(scenario));
        return scenarios;
    }();
    // If two areas use the same name, the one listed first wins.
    for (const Scenario& scenario : all)
        if (name == scenario.name)
            return &scenario;
    return nullptr;
}

} // namespace qor::scenarios

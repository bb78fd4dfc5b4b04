// One frame's rule evaluation (RuleManager::update) with N all-mode rules of
// 3 item-state events each, N swept up to 500: quiet rules (no event
// triggered) against rules with one event triggered, which are recorded for
// the journal on every evaluation. Each figure is the best of kRounds timed
// runs on the same rules. Ends with one line of figures.

#include "AdventureGame.h"
#include "GameEventReceiver.h"
#include "PAManager.h"
#include "PARule.h"
#include "PASavingManager.h"
#include "RuleManager.h"
#include "ScenePlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

using namespace qor;
using namespace qor::pa;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 7;

// Microseconds per RuleManager::update over `count` rules; with `partly`
// the first event of every rule is triggered.
double microsecondsPerFrame(int count, bool partly)
{
    AdventureFiles files;
    std::string rules = "<rules>";
    for (int i = 0; i < count; ++i) {
        rules += "<rule><id>r" + std::to_string(i) + "</id><enabled>1</enabled><andLogic>1</andLogic><gameEvents>";
        for (int e = 0; e < 3; ++e)
            rules += "<itemState><itemId>lamp</itemId><value>" + std::to_string(100 + e) + "</value></itemState>";
        rules += "</gameEvents><gameActions><setItemProperty><itemId>lamp</itemId><state>1</state>"
                 "</setItemProperty></gameActions></rule>";
    }
    files.text["CFG_game_rules"] = rules + "</rules>";
    PAManager* manager = startAdventure(files);
    manager->setSaveStateEnabled(true);
    RuleManager* ruleManager = manager->getRuleManager();
    if (partly)
        for (int i = 0; i < count; ++i) {
            std::string id = "r"; // appended, not "r" + ...: GCC's -Wrestrict misreads that when optimising
            id += std::to_string(i);
            ruleManager->findRule(id)->mLists.events[0]->setTriggered(true);
        }
    ruleManager->update(); // warm-up
    const int frames = 200000 / count + 50;
    double micro = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i)
            ruleManager->update();
        micro = std::min(micro, std::chrono::duration<double>(Clock::now() - start).count() * 1e6 / frames);
    }
    manager->getSavingManager()->clearChangedRules();
    stopAdventure();
    return micro;
}

} // namespace

int main()
{
    ScenePlatform platform;
    std::string line = "rule evaluation per frame, 3 events per rule, best of " + std::to_string(kRounds) +
                       " runs (us, quiet / one event triggered):";
    for (int count : {125, 250, 500}) {
        const double quiet = microsecondsPerFrame(count, false);
        const double partly = microsecondsPerFrame(count, true);
        char figures[96];
        std::snprintf(figures, sizeof figures, " %d rules %.2f / %.2f;", count, quiet, partly);
        line += figures;
    }
    std::printf("%s\n", line.c_str());
    return 0;
}

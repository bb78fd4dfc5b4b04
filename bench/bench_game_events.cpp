// The adventure layer's per-click costs: evaluating a typical condition
// compiled once against compiling it on every evaluation, and one click
// dispatched through N click receivers of an item whose keys match (each
// tests its held item, state and condition) against the same N keyed to
// another button (the router passes them by). Each figure is the best of
// kRounds timed runs. Ends with one line of figures.

#include "AdventureGame.h"
#include "ExpressionEvaluator.h"
#include "GraphicObject.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "ScenePlatform.h"
#include "ThreadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

using namespace qor;
using namespace qor::pa;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 7;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr const char* kCondition = "#object[door].state# == 1 && \"$sentItem$\" == \"door\"";

// A game whose door carries `count` click receivers on `button`, each with
// a condition that fails (the door is closed in state 1, they ask for 5).
PAManager* startGame(AdventureFiles& files, int count, int button)
{
    std::string events;
    for (int i = 0; i < count; ++i)
        events += "<itemMouseClick><itemId>door</itemId><mouseButton>" + std::to_string(button) +
                  "</mouseButton><logicExpression>#object[door].state# == 5</logicExpression><gameActions>"
                  "<setItemProperty><state>2</state></setItemProperty></gameActions></itemMouseClick>";
    files.text["PAS_hall"] = adventureScene(
        "hall", 10, "SCN_hall",
        "<item><id>door</id><visible>1</visible><enabled>1</enabled><state>1</state><gameEvents>" + events +
            "</gameEvents></item>");
    files.text["SCN_hall"] = "<scene><objects>" + boxObject("door", 100, 300) + "</objects></scene>";
    return startAdventure(files);
}

// Microseconds per click through the door's receivers.
double microsecondsPerClick(int count, int button)
{
    AdventureFiles files;
    startGame(files, count, button);
    PAItem* door = PAManager::instance()->getSceneManager()->findItem("door", false);
    const int clicks = 20000 / count + 20;
    door->fireClickEvent(0, false); // warm-up: pools reach their size
    double micro = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < clicks; ++i)
            door->fireClickEvent(0, false);
        micro = std::min(micro, secondsSince(start) * 1e6 / clicks);
    }
    stopAdventure();
    return micro;
}

} // namespace

int main()
{
    ScenePlatform platform;

    // Evaluations per second of the door's condition.
    AdventureFiles files;
    startGame(files, 1, 0);
    ExpressionEvaluator* evaluator = ExpressionEvaluator::instance();
    const ExpressionEvaluator::Variables variables = {{"sentItem", "door"}};
    Expression* compiled = evaluator->compile(kCondition);
    const int evaluations = 200000;
    int trues = 0;
    double compiledPerSecond = 0.0;
    double recompiledPerSecond = 0.0;
    for (int r = 0; r < kRounds; ++r) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < evaluations; ++i)
            trues += evaluator->evaluateToBool(compiled, &variables) ? 1 : 0;
        compiledPerSecond = std::max(compiledPerSecond, evaluations / secondsSince(start));
        start = Clock::now();
        for (int i = 0; i < evaluations / 10; ++i) {
            Expression* each = evaluator->compile(kCondition);
            trues += evaluator->evaluateToBool(each, &variables) ? 1 : 0;
            evaluator->release(each);
        }
        recompiledPerSecond = std::max(recompiledPerSecond, (evaluations / 10) / secondsSince(start));
    }
    evaluator->release(compiled);
    stopAdventure();
    if (trues != kRounds * (evaluations + evaluations / 10)) {
        std::printf("bench_game_events: the condition did not hold\n");
        return 1;
    }

    std::printf("%-34s %12s %12s\n", "click receivers on the item", "matching us", "other us");
    double matching1000 = 0.0;
    double other1000 = 0.0;
    for (int count : {10, 100, 1000}) {
        const double matching = microsecondsPerClick(count, 0);
        const double other = microsecondsPerClick(count, 1);
        std::printf("%-34d %12.2f %12.2f\n", count, matching, other);
        if (count == 1000) {
            matching1000 = matching;
            other1000 = other;
        }
    }
    std::printf("bench_game_events (best of %d runs): condition compiled once %.0f eval/s, compiled each time %.0f eval/s; "
                "one click through 1000 matching receivers %.1f us, through 1000 keyed to another button %.2f us\n",
                kRounds, compiledPerSecond, recompiledPerSecond, matching1000, other1000);
    return 0;
}

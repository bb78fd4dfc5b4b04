/*
 * Holds distinct run names and reports whether the action manager still has a category for one of
 * them.
 */
#include "RunHolds.h"

#include "ActionManager.h"

#include <algorithm>

namespace qor {

void RunHolds::hold(const std::string& runName)
{
    if (!runName.empty() && std::find(mRuns.begin(), mRuns.end(), runName) == mRuns.end())
        mRuns.push_back(runName);
}

bool RunHolds::anyRunning()
{
    if (mRuns.empty())
        return false;
    ActionManager* actions = ActionManager::peekInstance();
    // With no action manager every name is dropped, so the answer is false.
    std::erase_if(mRuns, [actions](const std::string& run) {
        return actions == nullptr || !actions->hasCategory(run.c_str());
    });
    return !mRuns.empty();
}

} // namespace qor

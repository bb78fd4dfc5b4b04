#pragma once

#include <string>
#include <vector>

namespace qor {

// Effect runs (action category names) that hold something back, such as the
// journal or Escape, only while their category still runs: the hold goes
// with the category whether its effect ended, was finished or stopped
// halfway, or every effect was dropped by a load. Main thread.
class RunHolds {
public:
    // An empty name holds nothing.
    void hold(const std::string& runName);
    void clear() { mRuns.clear(); }
    // Forgets the runs whose category is gone; true while one still runs.
    bool anyRunning();

private:
    std::vector<std::string> mRuns;
};

} // namespace qor

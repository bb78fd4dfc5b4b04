#pragma once

#include "ManagerInstance.h"

#include <cstdint>
#include <vector>

namespace qor {

class Mask;

// Seam: the scene manager. Only what sprites need of it so far: the current
// tint (top of the tint stack, white when empty) and the mask brackets.
class SceneManager {
public:
    static SceneManager* instance();
    static void destroyInstance();

    std::uint32_t getTint() const { return mTints.empty() ? 0xFFFFFFFFu : mTints.back(); }
    void pushTint(std::uint32_t argb) { mTints.push_back(argb); }
    void popTint()
    {
        if (!mTints.empty())
            mTints.pop_back();
    }
    // Bracket drawing that the mask clips; nothing yet.
    void beginMask(Mask* mask);
    void endMask(Mask* mask);

private:
    friend class ManagerInstance<SceneManager>;
    SceneManager() = default;

    std::vector<std::uint32_t> mTints;
};

} // namespace qor

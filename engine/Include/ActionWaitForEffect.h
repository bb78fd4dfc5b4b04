#pragma once

#include "ActionNode.h"

#include <string>

namespace qor {

// Waits until no category of the run name exists (or until forced).
class ActionWaitForEffect : public ActionNode {
    QOR_ACTION(ActionWaitForEffect)
public:
    ActionWaitForEffect() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(const char* runName);

    const std::string& getRunName() const { return mRunName; }

private:
    std::string mRunName;
};

} // namespace qor

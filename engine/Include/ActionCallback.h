#pragma once

#include "ActionNode.h"

#include <string>

namespace qor {

// Calls a named callback (CallbackManager) with its parameter text when it
// starts, or when a forced update reaches it first; uses no time, so its
// children start in the same pass. A saved node naming a callback that is
// not registered is restored with no callback: saved files can only call
// what the game registered.
class ActionCallback : public ActionNode {
    QOR_ACTION(ActionCallback)
public:
    ActionCallback() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    void setup(const char* callbackId, const char* parameters);

    const std::string& getCallbackId() const { return mCallbackId; }
    const std::string& getParameters() const { return mParameters; }

private:
    void call() const;

    std::string mCallbackId;
    std::string mParameters;
};

} // namespace qor

#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "linkScene": hides and disables one adventure scene, then shows and
// enables another, or hands both ids to a transition effect that does it.
class GameActionLinkScene : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "linkScene"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void update(float dt) override;
    void trigger() override { triggerClone(*this); }

    std::string mSceneIdShow;
    std::string mSceneIdHide;
    bool mShowModal = false;
    std::string mEffectId;
    std::string mParameters;
    bool mBlockActionQueue = false;
};

} // namespace qor::pa

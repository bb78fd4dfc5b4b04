#pragma once

#include "ActionNode.h"

#include <cstdint>

namespace qor {

// Plays a sound instance in its update and lets the sound manager remove it
// when it has played. Set up by name, it creates the instance at once; an
// instance so made that never played is removed when the node is reset or
// goes back to its pool (an effect stopped or replaced before the node ran).
class ActionPlaySound : public ActionNode {
    QOR_ACTION(ActionPlaySound)
public:
    ActionPlaySound() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(std::uint32_t soundInstance);
    virtual void setup(const char* soundName, std::uint32_t soundGroup);

    std::uint32_t getSoundInstance() const { return mSoundInstance; }

private:
    void dropUnplayed();

    std::uint32_t mSoundInstance = 0xFFFFFFFFu;
    bool mOwnsUnplayed = false; // made here by name and not played yet
};

} // namespace qor

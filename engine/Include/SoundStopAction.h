#pragma once

#include "ActionNode.h"
#include "ActionStateXml.h"
#include "SoundManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <cstdint>

namespace qor {

// How the sound actions save and read the number of what they act on: an
// instance or a group (unsigned) or a sound type (signed).
inline const char* formatSoundKey(std::uint32_t key) { return formatUInt(key); }
inline const char* formatSoundKey(std::int32_t key) { return formatInt(key); }
inline bool readSoundKey(const TiXmlElement* element, const char* name, std::uint32_t* key)
{
    return readStateUInt(element, name, key);
}
inline bool readSoundKey(const TiXmlElement* element, const char* name, std::int32_t* key)
{
    return readStateInt(element, name, key);
}

// The actions that stop sounds in their update (using no time). They differ
// only in what their number names, the call that stops it and their saved
// names, which each class gives as its Spec.
template <class Key>
class SoundStopAction : public ActionNode {
public:
    struct Spec {
        const char* element; // the saved element
        const char* field;   // the number's saved child
        Key none;            // the number of a node fresh from its pool
        void (*stop)(SoundManager& sound, Key key);
    };

    void reset() override
    {
        ActionNode::reset();
        mKey = mSpec.none;
    }

    virtual void setup(Key key)
    {
        mKey = key;
        setInitialized();
    }

    float update(float, bool) override
    {
        if (SoundManager* sound = SoundManager::instance())
            mSpec.stop(*sound, mKey);
        finish(true);
        return 0.0f;
    }

    bool loadState(const TiXmlElement* element) override
    {
        if (!ActionNode::loadState(element))
            return false;
        readSoundKey(element, mSpec.field, &mKey);
        return true;
    }

    void saveState(TiXmlElement* element) const override
    {
        ActionNode::saveState(element);
        element->SetValue(mSpec.element);
        appendStateText(element, mSpec.field, formatSoundKey(mKey));
    }

protected:
    explicit SoundStopAction(const Spec& spec) : mSpec(spec), mKey(spec.none) {}

private:
    const Spec& mSpec;
    Key mKey;
};

} // namespace qor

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
// names, which each class gives as its Traits.
template <class Key>
class SoundStopAction : public ActionNode {
public:
    struct Traits {
        const char* element; // the saved element
        const char* field;   // the number's saved child
        Key none;            // the number of a node fresh from its pool
        void (*stop)(SoundManager& sound, Key key);
    };

    void reset() override
    {
        ActionNode::reset();
        mKey = mTraits.none;
    }

    virtual void setup(Key key)
    {
        mKey = key;
        setInitialized();
    }

    float update(float, bool) override
    {
        if (SoundManager* sound = SoundManager::instance())
            mTraits.stop(*sound, mKey);
        finish(true);
        return 0.0f;
    }

    bool loadState(const TiXmlElement* element) override
    {
        if (!ActionNode::loadState(element))
            return false;
        readSoundKey(element, mTraits.field, &mKey);
        return true;
    }

    void saveState(TiXmlElement* element) const override
    {
        ActionNode::saveState(element);
        element->SetValue(mTraits.element);
        appendStateText(element, mTraits.field, formatSoundKey(mKey));
    }

protected:
    explicit SoundStopAction(const Traits& traits) : mTraits(traits), mKey(traits.none) {}

private:
    const Traits& mTraits;
    Key mKey;
};

} // namespace qor

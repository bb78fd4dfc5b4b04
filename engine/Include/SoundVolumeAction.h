#pragma once

#include "InterpolatableAction.h"
#include "SoundStopAction.h"

namespace qor {

// The actions that fade a volume of the sound manager: of an instance, a
// group or a whole sound type. The start volume is read at start through the
// getter, or given by the builder where there is none to read (a group);
// every update writes start + eased change through the setter. They differ
// only in what their number names, those calls and their saved names, which
// each class gives as its Traits.
template <class Key>
class SoundVolumeAction : public InterpolatableAction {
public:
    struct Traits {
        const char* element; // the saved element
        const char* field;   // the number's saved child
        Key none;            // the number of a node fresh from its pool
        // The saved child of a start volume given by the builder; null when
        // the start volume is read.
        const char* startField;
        // Whether the number names something the manager can fade now; null:
        // anything.
        bool (*reaches)(const SoundManager& sound, Key key);
        // Whether an action whose target is not reached at start ends then.
        bool endsWithoutTarget;
        float (*get)(const SoundManager& sound, Key key);
        void (*set)(SoundManager& sound, Key key, float volume);
    };

    void reset() override
    {
        InterpolatableAction::reset();
        mKey = mTraits.none;
        mStartVolume = mFinalVolume = mInitialVolume = mOffsetVolume = 0.0f;
    }

    void start() override
    {
        InterpolatableAction::start();
        if (mTraits.startField != nullptr) {
            mInitialVolume = mStartVolume;
        } else if (SoundManager* sound = reached()) {
            mInitialVolume = mTraits.get(*sound, mKey);
        } else if (mTraits.endsWithoutTarget) {
            finish(true);
            return;
        }
        mOffsetVolume = mFinalVolume - mInitialVolume;
    }

    float update(float dt, bool force) override
    {
        const float used = InterpolatableAction::update(dt, force);
        if (SoundManager* sound = reached())
            mTraits.set(*sound, mKey, mInitialVolume + ease(mOffsetVolume));
        return used;
    }

    bool loadState(const TiXmlElement* element) override
    {
        if (!InterpolatableAction::loadState(element))
            return false;
        readSoundKey(element, mTraits.field, &mKey);
        if (mTraits.startField != nullptr)
            readStateFloat(element, mTraits.startField, &mStartVolume);
        readStateFloat(element, "final-volume", &mFinalVolume);
        readStateFloat(element, "initial-volume", &mInitialVolume);
        readStateFloat(element, "offset-volume", &mOffsetVolume);
        return true;
    }

    void saveState(TiXmlElement* element) const override
    {
        InterpolatableAction::saveState(element);
        element->SetValue(mTraits.element);
        appendStateText(element, mTraits.field, formatSoundKey(mKey));
        if (mTraits.startField != nullptr)
            appendStateText(element, mTraits.startField, formatFloat(mStartVolume));
        appendStateText(element, "final-volume", formatFloat(mFinalVolume));
        appendStateText(element, "initial-volume", formatFloat(mInitialVolume));
        appendStateText(element, "offset-volume", formatFloat(mOffsetVolume));
    }

    Key getKey() const { return mKey; }
    float getFinalVolume() const { return mFinalVolume; }

protected:
    explicit SoundVolumeAction(const Traits& traits) : mTraits(traits), mKey(traits.none) {}

    // What each class's setup sets; the start volume counts only where the
    // Traits names its field.
    void bind(Key key, float startVolume, float finalVolume, float duration, std::uint32_t interpolation,
              const Vector2* points, std::uint32_t count)
    {
        setInterpolation(duration, interpolation, points, count);
        mKey = key;
        mStartVolume = startVolume;
        mFinalVolume = finalVolume;
    }

private:
    SoundManager* reached() const
    {
        SoundManager* sound = SoundManager::instance();
        return sound != nullptr && (mTraits.reaches == nullptr || mTraits.reaches(*sound, mKey)) ? sound : nullptr;
    }

    const Traits& mTraits;
    Key mKey;
    float mStartVolume = 0.0f;
    float mFinalVolume = 0.0f;
    float mInitialVolume = 0.0f;
    float mOffsetVolume = 0.0f;
};

} // namespace qor

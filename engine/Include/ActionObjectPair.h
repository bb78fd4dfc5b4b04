#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class GraphicObject;

// The object actions that ease a pair of values (scale, size, text scale)
// from where they stand at start to a target, or by an amount. They differ
// only in the values they read and write and in their saved names.
class ActionObjectPair : public InterpolatableAction, public ActionTargetWatch {
public:
    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    bool refersTo(const void* target) const override { return target == mObject; }

protected:
    // The action's name for the log, its element and its three saved values.
    struct Names {
        const char* action;
        const char* element;
        const char* initial;
        const char* target;
        const char* change;
    };

    explicit ActionObjectPair(const Names& names) : mNames(names) {}

    void bind(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
              const Vector2* points, std::uint32_t count);
    virtual Vector2 read(const GraphicObject& object) const = 0;
    // Writes mInitial + the eased mChange to the object.
    virtual void apply(GraphicObject& object) = 0;
    // The object a load finds again; null when there is none of the right kind.
    virtual GraphicObject* findTarget(const TiXmlElement* element) const;
    // The "by" variants take the target as the change itself.
    virtual bool byAmount() const { return false; }

    GraphicObject* mObject = nullptr;
    Vector2 mInitial;
    Vector2 mTarget; // the amount for the "by" variants
    Vector2 mChange;

private:
    Names mNames;
};

} // namespace qor

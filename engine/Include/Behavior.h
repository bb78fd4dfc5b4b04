#pragma once

#include <string>

class TiXmlElement;

namespace qor {

class BasicObject;

// Something a basic object owns and drives, created by type name through the
// BehaviorFactory. The engine defines no behaviour type of its own.
class Behavior {
public:
    Behavior() = default;
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;
    virtual ~Behavior() = default;

    virtual void load(TiXmlElement* element);
    virtual void save(TiXmlElement* element);
    virtual void saveState(TiXmlElement* element);
    virtual void loadState(TiXmlElement* element);
    virtual void update(float seconds);
    // Kept for the slot order; the engine never calls it.
    virtual void onUnused();
    virtual void start();
    virtual void stop();

    // The type name it was created under.
    const char* getName() const { return mName.c_str(); }
    void setName(const char* name) { mName = name != nullptr ? name : ""; }
    BasicObject* getOwner() const { return mOwner; }
    void setOwner(BasicObject* owner) { mOwner = owner; }

private:
    std::string mName;
    BasicObject* mOwner = nullptr;
};

} // namespace qor

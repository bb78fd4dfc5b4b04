#pragma once

#include "ActionNode.h"
#include "Factory.h"

namespace qor {

// The one registry of action classes: builders create nodes by type id,
// saved graphs by element name, and graphs give finished nodes back here.
// Destroying it (after the action manager) destroys every pooled action.
class ActionFactory final : public Factory<ActionNode> {
public:
    using FamilyRegistrar = void (*)(ActionFactory& factory);

    static ActionFactory* instance();
    static void destroyInstance();

    // Lets the action library and later subsystems add their classes: the
    // registrar runs now if the factory exists and again each time it is
    // created. A registrar is kept once.
    static void addFamily(FamilyRegistrar registrar);

    // A reset node of class A, or null when A is not registered.
    template <class A>
    A* create()
    {
        return static_cast<A*>(Factory<ActionNode>::create(A::sTypeId));
    }
    using Factory<ActionNode>::create;

private:
    ActionFactory();
    ~ActionFactory() = default;
};

} // namespace qor

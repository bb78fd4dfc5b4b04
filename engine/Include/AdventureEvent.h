#pragma once

#include "AdventureSource.h"

namespace qor::pa {

// An event of the `Base` family fired by an adventure item or scene, with
// its source typed. A recycled event starts without a source.
template <class Base>
class AdventureEvent : public Base, public AdventureSource {
public:
    void reset() override
    {
        Base::reset();
        clearSource();
    }
};

} // namespace qor::pa

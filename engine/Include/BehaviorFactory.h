#pragma once

#include "ManagerInstance.h"

#include <map>
#include <string>

namespace qor {

class Behavior;

// Behaviour name to creator. Nothing in the game registers a behaviour, so
// every "behavior" element of a definition is skipped; the table still works
// for registered types.
class BehaviorFactory {
public:
    using Creator = Behavior* (*)();

    static BehaviorFactory* instance();
    static void destroyInstance();

    // A new behaviour (owned by the caller), or null for a name without a
    // creator.
    Behavior* create(const char* name) const;
    // The first registration of a name stays. Not used by the engine itself;
    // it lets a game or a test add behaviour types.
    void registerCreator(const char* name, Creator creator);

    virtual ~BehaviorFactory() = default;

private:
    friend class ManagerInstance<BehaviorFactory>;
    BehaviorFactory() = default;

    std::map<std::string, Creator, std::less<>> mCreators;
};

} // namespace qor

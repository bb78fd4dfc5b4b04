#pragma once

#include "GameEventReceiver.h"

#include <map>
#include <string>

namespace qor::pa {

// Makes game-event receivers by element name. No classes are known until
// the game events join; an unknown name gives null.
class GameEventFactory {
public:
    using Creator = GameEventReceiver* (*)();

    static GameEventFactory* instance();
    static void destroyInstance();

    void registerCreator(const char* name, Creator creator) { mCreators.emplace(name, creator); }
    GameEventReceiver* createByName(const char* name) const;
    void release(GameEventReceiver* receiver) { delete receiver; }

private:
    GameEventFactory() = default;
    ~GameEventFactory() = default;
    std::map<std::string, Creator, std::less<>> mCreators;
};

} // namespace qor::pa

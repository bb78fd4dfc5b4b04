#pragma once

#include <cstddef>

class TiXmlElement;

namespace qor::pa {

class GameAction;

// The one pool of game actions: a member pool per class, in a fixed order,
// found by element name; a name of no class gives null. Main thread.
class GameActionPool {
public:
    static constexpr std::size_t kClassCount = 26;
    // The element name of the action class at `index` in pool order, or
    // null past the last.
    static const char* nameAt(std::size_t index);

    static GameActionPool* instance();
    static void createInstance();
    // Deletes every action ever handed out.
    static void destroyInstance();

    // A reset action of the class with that element name, or null.
    GameAction* acquire(const char* name);
    // An action of the element's class loaded from it, or null (logged) for
    // a name that no built class has.
    GameAction* loadAction(TiXmlElement* element);
    // Back to the member pool of that name; nothing for an unknown name.
    void release(const char* name, GameAction* action);
    // Actions of the named class created so far (free or handed out).
    std::size_t size(const char* name) const;

    GameActionPool(const GameActionPool&) = delete;
    GameActionPool& operator=(const GameActionPool&) = delete;

    // One class's pool behind a common face.
    struct Member;

private:
    GameActionPool();
    ~GameActionPool();
    Member* find(const char* name) const;
    Member* mMembers[kClassCount] = {};
};

} // namespace qor::pa

#pragma once

namespace qor::pa {

// The pool of game actions; a seam until the game actions join.
class GameActionPool {
public:
    static GameActionPool* instance();
    static void destroyInstance();

private:
    GameActionPool() = default;
};

} // namespace qor::pa

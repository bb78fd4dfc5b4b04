#pragma once

#include "ManagerInstance.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace qor {

class Sprite;

// The game's mouse cursors: sprite cursors defined in XML ("cursor" elements
// with "id", "system-id", "sprite-id", "animation-id", "hotspot", "color",
// "rotation", "filter"), each with the system cursor shown when the sprite
// is not drawn. Moves the current sprite to the pointer, updates it every
// frame and draws it last. Main thread only.
class CursorManager {
public:
    struct Definition {
        std::string id;
        std::string systemId = "ArrowCursor";
        std::unique_ptr<Sprite> sprite;
    };

    // Win32 standard cursor ids (the platform maps them onto SDL's).
    static constexpr int kArrow = 32512;

    // Null once destroyInstance ran.
    static CursorManager* instance();
    static void destroyInstance();

    // Reads the cursor definitions of an XML resource. A cursor whose sprite
    // cannot be made is skipped; an id defined twice keeps the first (both
    // logged). Returns how many were added.
    int load(const char* resourceId);
    Sprite* getCurrent() const { return mCurrent; }
    // Selecting the current cursor again changes nothing; an id without a
    // definition keeps the current cursor.
    void setCursor(const char* id);
    // Follows the pointer; ignored while the cursor is held.
    void moveTo(float x, float y);
    // Puts the sprite cursor on a point away from the pointer, which stays
    // where the player has it: the system pointer is never moved. The hold
    // lapses unless renewed within kHoldLapse seconds (and two updates), so
    // a holder that stops, for whatever reason, gives the cursor back to the
    // pointer a frame or two later and nothing has to release it.
    void holdAt(float x, float y);
    bool isHeld() const { return mHeld; }
    static constexpr float kHoldLapse = 0.05f;
    void showSpriteCursor();
    void hideSpriteCursor();
    void enableSpriteCursors();
    void disableSpriteCursors();
    void render();
    void update(float seconds);
    bool spriteCursorsEnabled() const { return mEnabled; }
    // Shows the standard cursor of the name ("ArrowCursor" ...); a name not
    // in the table shows the arrow.
    void setSystemCursor(const char* name);
    void hideSystemCursor();
    // Hides the system cursor while a sprite cursor is drawn and the platform
    // hides its cursor; otherwise shows the definition's system cursor.
    void reapplyCursor();
    // The platform's mouse callback (state 140).
    static bool onMouseReentered();

    // The Win32 id of a system cursor name, or the arrow's.
    int systemCursorId(const char* name) const;
    // The Win32 id last shown, 0 while hidden, -1 before the first.
    int getShownSystemCursor() const { return mShownSystemCursor; }
    const Definition* findDefinition(const char* id) const;
    std::size_t size() const { return mDefinitions.size(); }
    // Deletes every definition; no cursor is current afterwards.
    void clear();

    ~CursorManager();

private:
    friend class ManagerInstance<CursorManager>;
    CursorManager();

    std::map<std::string, Definition, std::less<>> mDefinitions;
    std::map<std::string, int, std::less<>> mSystemCursors;
    Sprite* mCurrent = nullptr;
    bool mEnabled = true;
    bool mShown = true;
    int mShownSystemCursor = -1;
    bool mHeld = false;
    float mHeldSeconds = 0.0f; // since the last holdAt
    int mHeldUpdates = 0;
};

} // namespace qor

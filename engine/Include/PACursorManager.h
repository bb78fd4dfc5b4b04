#pragma once

#include <string>

class TiXmlElement;

namespace qor::pa {

// Chooses the mouse cursor each frame: the cursor of the nearest adventure
// item under the pointer that names one (while an item is held only items
// that allow it), else the default cursor. Main thread.
class PACursorManager {
public:
    void update();
    // Names the element "cursorManager".
    void saveState(TiXmlElement* element) const;
    // Nothing changes without an element.
    void loadState(const TiXmlElement* element);

    const std::string& getDefaultCursorId() const { return mDefaultCursorId; }
    void setDefaultCursorId(const std::string& id) { mDefaultCursorId = id; }
    bool isCursorChangeAllowed() const { return mAllowCursorChange; }
    void setCursorChangeAllowed(bool allowed) { mAllowCursorChange = allowed; }
    const std::string& getSceneId() const { return mSceneId; }
    // The cursor id set by the last update; empty before the first.
    const std::string& getChosenCursorId() const { return mChosenCursorId; }

private:
    std::string mDefaultCursorId = "CUR_normal";
    bool mAllowCursorChange = true;
    std::string mSceneId;
    std::string mChosenCursorId;
};

} // namespace qor::pa

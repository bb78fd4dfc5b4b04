#pragma once

class TiXmlElement;

namespace qor::pa {

class PAItem;

// An item's padlock; a seam until padlocks join: never shown, no state.
class PAItemPadLock {
public:
    explicit PAItemPadLock(PAItem* owner) : mOwner(owner) {}
    void saveState(TiXmlElement*) const {}
    void loadState(TiXmlElement*) {}
    void show() {}
    void hide() {}
    void toggle() {}
    bool isShown() const { return false; }
    // The key item whose slot lies under the point, or null.
    PAItem* hitTest(float, float) const { return nullptr; }
    PAItem* getOwner() const { return mOwner; }

private:
    PAItem* mOwner;
};

} // namespace qor::pa

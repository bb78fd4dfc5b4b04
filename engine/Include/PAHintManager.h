#pragma once

#include "EventReceiver.h"
#include "HintRecord.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class GraphicObject;
class Vector2;
namespace gui {
class Frame;
}
} // namespace qor

namespace qor::pa {

class PAItem;

// Hints: candidates are the hint items of the visible scenes and the records
// the game definition added; the highest priority wins, drawn at random.
// After a spent hint the button recharges. The button follows through the
// effects "EffectHintUpdate", "EffectHintReady", "EffectHintEnabled" and
// "EffectHintDisabled", each with this manager as argument. Main thread.
class PAHintManager : public EventReceiver {
public:
    PAHintManager() = default;
    ~PAHintManager() override = default;
    PAHintManager(const PAHintManager&) = delete;
    PAHintManager& operator=(const PAHintManager&) = delete;

    // The adventure manager's hint manager, or null.
    static PAHintManager* current();

    void init() { loadOptions(); }
    void loadOptions();
    void update(float dt);
    void showHint(bool autoPlay);
    void showHintById(const std::string& hintId);
    void showClue();
    void addHint(const std::string& hintId, const char* itemId, const std::string& hintTextId, bool showPosition,
                 bool spendHint, bool ignoreIfAddedAgain, bool showOnlyIfEmpty, std::uint32_t priority);
    void removeHint(const std::string& hintId);
    void clearHints();
    void setEnabled(bool enabled);
    // 0 right after a spent hint, 1 when ready; 1 when no time is set.
    float getRechargeProgress() const;
    void restartRecharge();
    // The qualifying records for these visible scenes, fallbacks only when
    // nothing else qualifies.
    std::vector<const HintRecord*> collectHintRecords(const std::set<std::string>& visibleSceneIds) const;
    void saveState(TiXmlElement* element) const;
    void loadState(TiXmlElement* element);

    const std::map<std::string, HintRecord>& getHints() const { return mHints; }
    gui::Frame* getHintFrame() const { return mHintFrame; }
    bool isEnabled() const { return mEnabled; }
    bool isRecharged() const { return mRecharged; }
    float getRemainingRechargeTime() const { return mRemainingRechargeTime; }

    bool mActive = false;

private:
    // Candidates and records; true when anything is available.
    bool collect(std::vector<const HintRecord*>& records);
    float fullRechargeTime() const;
    void play(const char* effect);
    void notifyChange();
    void playHintEffects(const Vector2* position, const char* textId, GraphicObject* object, bool spent);

    bool mRecharged = false;
    float mRechargeTime = 0.0f;
    float mRechargeTimeHardModeDiff = 0.0f;
    float mRemainingRechargeTime = 0.0f;
    gui::Frame* mHintFrame = nullptr; // not owned
    bool mHintAvailable = false;
    bool mEnabled = true;
    std::vector<PAItem*> mCandidates;
    std::vector<std::string> mIgnoredHintIds;
    std::map<std::string, HintRecord> mHints;
};

} // namespace qor::pa

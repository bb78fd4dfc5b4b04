#pragma once

#include "GraphicObject.h"
#include "Vector2.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace qor {
class Sprite;
class Text;
}

namespace qor::pa {

// "pa-objective-list": a column layout of objectives, each a translated
// text with an optional picture, laid over the placeholders named in its
// definition. It draws nothing itself; the texts and pictures live in the
// container that holds the list. Changes take lock 2028, which the save
// writer holds while it walks the lists; main thread otherwise.
class PAObjectiveList : public GraphicObject {
public:
    struct Objective {
        std::string mId;
        std::string mTextKey;    // what its text shows
        std::string mSpriteName; // its picture's sprite definition
        Text* mText = nullptr;
        Sprite* mPicture = nullptr;
        Sprite* mStrike = nullptr;
        bool mComplete = false;
        std::int32_t mOrderGroup = 0;
    };

    static constexpr std::uint32_t kStrikeLayer = 13;
    static constexpr std::uint32_t kTextLayer = 14;
    static constexpr std::uint32_t kPictureLayer = 15;
    static constexpr float kCompleteAlpha = 0.15f;

    PAObjectiveList();
    ~PAObjectiveList() override;
    static void registerSceneObjectType();

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "pa-objective-list"; }
    void setVisible(bool visible) override;

    // Returns the generated id ("AUTO_ID_" + key + counter).
    std::string addObjective(const char* textKey, const char* spriteName, std::int32_t orderGroup, bool randomPosition);
    // An id the list holds already changes nothing.
    void insertObjective(const std::string& id, const char* textKey, const char* spriteName, std::int32_t orderGroup,
                         bool randomPosition);
    void completeObjective(const char* id, bool notifyInventory, bool forceRemoval);
    // A negative count completes every objective.
    void completeRandomObjectives(std::int32_t count);
    // The text itself, not a key.
    void setObjectiveText(const char* id, const char* text);
    void highlightObjective(const char* id);

    // Reads the column positions from the placeholders again (replacing
    // those held), hides the placeholders and lays out.
    void bindPlaceholders();
    void layout();

    void saveObjectives(TiXmlElement* element) const;
    // Replaces the records with the saved ones; the objects are found by id.
    // The counter of generated ids goes on past the saved one and past every
    // generated id the records hold; none (a new game) starts it at 0.
    void loadObjectives(TiXmlElement* element);
    std::uint32_t getAutoId() const { return mAutoId; }

    const std::vector<Objective>& getObjectives() const { return mObjectives; }
    const std::vector<Vector2>& getColumnPositions() const { return mColumnPositions; }
    const Objective* findObjective(const char* id) const;
    bool isListVisible() const { return mListVisible; }
    std::int32_t getLinesPerColumn() const { return mLinesPerColumn; }

private:
    std::vector<Objective>::iterator find(const char* id);
    // The saved records taken in; the strikes it had to make are listed.
    void loadRecords(TiXmlElement* element, std::vector<std::pair<Text*, Sprite*>>& restruck);
    void applyVisible();
    void removeObjects(Objective& objective);
    // The objective's text and picture, made as a new objective's are.
    Text* makeText(const std::string& id, const char* textKey) const;
    Sprite* makePicture(const std::string& id, const char* spriteName) const;
    // The strike-through of a completed objective, over its text.
    void addStrike(Objective& objective);
    void playDisappearEffect(Text* text, Sprite* strike);
    // The number a new generated id takes after these objectives.
    static std::uint32_t nextAutoId(const std::vector<Objective>& objectives);

    bool mListVisible = false;
    std::vector<Objective> mObjectives;
    std::string mColumnPlaceholderText;
    std::vector<std::string> mColumnPlaceholders;
    std::vector<Vector2> mColumnPositions;
    std::int32_t mLinesPerColumn = 1;
    std::int32_t mLineSpacing = 1;
    bool mRemoveCompleted = true;
    std::string mAppearEffect;
    std::string mDisappearEffect;
    std::string mHintEffect;
    std::string mFile; // the list's data file, named when an effect does not fit
    std::string mFont;
    std::string mStrikeSpriteId;
    Vector2 mFontScale{1.0f, 1.0f};
    std::uint32_t mFontColor = 0xFFFFFFFFu;
    std::int32_t mHorizontalAlignment = 2;
    std::int32_t mVerticalAlignment = 2;
    std::uint32_t mAutoId = 0;
    // A definition read since the last load of the records gave "auto-id":
    // the counter the game saved with the list's object.
    bool mAutoIdRead = false;
};

} // namespace qor::pa

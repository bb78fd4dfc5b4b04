#pragma once

#include "GUI/BaseProgressBar.h"

namespace qor::gui {

// A progress bar that cuts (or stretches) its progress sprite along X, Y or
// both inside the progress rectangle. The element is "linear-progress-bar".
class LinearProgressBar : public BaseProgressBar {
    QOR_TYPE_ID(LinearProgressBar)
public:
    enum ProgressType : std::int32_t { TYPE_NONE = -1, TYPE_X = 0, TYPE_Y = 1, TYPE_XY = 2 };

    LinearProgressBar() = default;
    ~LinearProgressBar() override;

    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "linear-progress-bar"; }
    TypeId getTypeId() const override { return sTypeId; }
    void updateProgress() override;

    void setScaleTexture(bool scale);
    bool isScaleTexture() const { return mScaleTexture; }
    void setProgressType(std::int32_t type);
    std::int32_t getProgressType() const { return mProgressType; }
    Sprite* getProgressSprite() const { return mProgress; }

    // "X" 0, "Y" 1, "XY" 2; any other word -1.
    static std::int32_t parseProgressType(const char* word);
    static const char* progressTypeName(std::int32_t type);
    // Registers "linear-progress-bar" (skipped, logged, without known
    // "sprite-id" and "progress-sprite").
    static void registerSceneObjectType();

protected:
    Sprite* createProgressSprites(const char* progressName) override;
    void renderProgress(float x, float y) override;
    void loadProgress(TiXmlElement* element) override;
    void collectSprites(std::vector<Sprite*>& sprites) const override;
    void deleteSprites() override;

    Sprite* mProgress = nullptr;
    bool mScaleTexture = false;
    std::int32_t mProgressType = TYPE_X;
};

} // namespace qor::gui

#pragma once

#include "GUI/BaseProgressBar.h"

#include <array>

namespace qor::gui {

// A progress bar that wipes its progress sprite like a clock hand from the
// top middle, drawing what remains with up to three quads whose corners are
// cut inside the progress rectangle. At 0 the whole rectangle shows, at 1
// (and above) nothing. The element is "circular-progress-bar".
class CircularProgressBar : public BaseProgressBar {
    QOR_TYPE_ID(CircularProgressBar)
public:
    static constexpr int kQuadCount = 3;

    CircularProgressBar() = default;
    ~CircularProgressBar() override;

    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "circular-progress-bar"; }
    TypeId getTypeId() const override { return sTypeId; }
    void updateProgress() override;
    using BaseProgressBar::setProgressRect;
    void setProgressRect(float x, float y, float w, float h) override;

    Sprite* getQuad(int i) const { return i >= 0 && i < kQuadCount ? mQuads[static_cast<std::size_t>(i)] : nullptr; }
    bool isQuadDrawn(int i) const { return i >= 0 && i < kQuadCount && mDraw[static_cast<std::size_t>(i)]; }
    // The corner pairs (fx, fy) last given to a quad: top-left, top-right,
    // bottom-right, bottom-left.
    const std::array<float, 8>& getQuadCorners(int i) const { return mCorners[static_cast<std::size_t>(i) % 3]; }

    // Registers "circular-progress-bar" (skipped, logged, without known
    // "sprite-id" and "progress-sprite").
    static void registerSceneObjectType();

protected:
    Sprite* createProgressSprites(const char* progressName) override;
    void renderProgress(float x, float y) override;
    void collectSprites(std::vector<Sprite*>& sprites) const override;
    void deleteSprites() override;
    void setCorners(int quad, const std::array<float, 8>& corners);

    std::array<Sprite*, kQuadCount> mQuads{};
    std::array<bool, kQuadCount> mDraw{};
    std::array<std::array<float, 8>, kQuadCount> mCorners{};
};

} // namespace qor::gui

#include "BoardTurnEffects.h"

#include "EffectBuilder.h"

#include "ActionCallback.h"
#include "ActionPARotateTo.h"
#include "ActionRotateTo.h"
#include "ActionScaleTo.h"
#include "ActionWait.h"
#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PASavingManager.h"
#include "Sprite.h"
#include "Vector2.h"

#include <cstdio>
#include <string>

namespace {

// The game's code hands the item itself, the data's playEffect the item's
// graphic object: the subject is told apart by its address among the
// adventure's items, never by a cast to a type it may not have.
qor::pa::PAItem* turnedItem(const void* subject)
{
    qor::pa::PAItem* found = nullptr;
    if (qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager())
        scenes->forEachScene([&](qor::pa::PAScene& scene) {
            for (const auto& [id, item] : scene.getItems())
                if (found == nullptr && item != nullptr &&
                    (subject == item.get() || subject == static_cast<const void*>(item->peekGraphicObject())))
                    found = item.get();
        });
    return found;
}

// The item turns to the angle (radians) over the duration; its picture is
// smoothed so the turn does not shimmer.
qor::ActionGraph* buildRotateTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = BoardTurnEffects::kRotateTo;
    EffectArguments args(kOwner, arguments, "an angle in radians and a duration");
    void* subject = args.subject<void>("paItem != NULL");
    qor::pa::PAItem* item = subject != nullptr ? turnedItem(subject) : nullptr;
    if (subject != nullptr && item == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << " turns an adventure item or its object, the subject is neither");
    }
    qor::WordListReader& words = args.words();
    float angle = 0.0f;
    float seconds = 0.0f;
    if (item == nullptr || !words.exactly(2) || !words.read(0, &angle) || !words.read(1, &seconds))
        return nullptr;
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->markItemChanged(item);
    if (qor::GraphicObject* object = item->getGraphicObject())
        object->setFilteringMode(qor::RenderPropertiesInterface::parseFilteringMode("BILINEAR"));
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(EffectBuilder::kRoot,
            b.addNode<qor::pa::ActionPARotateTo>(item, angle, effectSeconds(kOwner, "the turn", seconds),
                                                 qor::EASEINOUT, static_cast<const qor::Vector2*>(nullptr), 0u));
    return b.release();
}

struct Mirror {
    qor::Vector2 sign{1.0f, 1.0f};   // the mirrored place is the place times this
    qor::Vector2 middle{1.0f, 1.0f}; // the squash half-way, times the piece's scale
    bool turns = false;              // a single mirror turns a piece the other way
};

Mirror mirrorOf(std::int32_t mode)
{
    switch (mode) {
    case 1:
        return {{-1.0f, 1.0f}, {0.0f, 1.0f}, true};
    case 2:
        return {{1.0f, -1.0f}, {1.0f, 0.0f}, true};
    case 3:
        return {{-1.0f, -1.0f}, {0.0f, 0.0f}, false};
    default:
        return {};
    }
}

// Squash to the middle scale, flip by callback, grow back: the flip falls
// where the piece is flat.
void squashAndFlip(EffectBuilder& b, qor::GraphicObject* piece, const char* flipId, std::int32_t mode,
                   const Mirror& mirror, float seconds, std::uint32_t after)
{
    const qor::Vector2 scale = piece->getScale();
    const std::uint32_t squash =
        b.addNode<qor::ActionScaleTo>(piece, scale.x * mirror.middle.x, scale.y * mirror.middle.y, seconds * 0.5f,
                                      qor::LINEAR, static_cast<const qor::Vector2*>(nullptr), 0u);
    b.chain(after, squash);
    char text[320];
    std::snprintf(text, sizeof text, "%s %d", flipId, static_cast<int>(mode));
    const std::uint32_t flip = b.addNode<qor::ActionCallback>("ActionFlipObject", text);
    b.chain(squash, flip);
    b.chain(flip, b.addNode<qor::ActionScaleTo>(piece, scale.x, scale.y, seconds * 0.5f, qor::LINEAR,
                                                 static_cast<const qor::Vector2*>(nullptr), 0u));
    if (mirror.turns)
        b.chain(after, b.addNode<qor::ActionRotateTo>(piece, -piece->getRotation(), seconds, qor::LINEAR,
                                                       static_cast<const qor::Vector2*>(nullptr), 0u));
}

// Mode 1 mirrors left-right, 2 top-bottom, 3 both; any other squashes and
// ends where it started. The journal waits while the board is mirrored
// (a quit or a full save still saves), however the mirror ends.
qor::ActionGraph* buildFlipFrameContent(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = BoardTurnEffects::kFlipFrameContent;
    EffectArguments args(kOwner, arguments, "a mirror mode and a duration");
    auto* frame = dynamic_cast<qor::gui::Frame*>(args.subject<qor::GraphicObject>("frame != NULL"));
    qor::WordListReader& words = args.words();
    std::int32_t mode = 0;
    float seconds = 0.0f;
    if (arguments != nullptr && !arguments->empty() && (*arguments)[0] != nullptr && frame == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << " needs a frame, object: \"" << static_cast<qor::GraphicObject*>((*arguments)[0])->getId()
                             << "\"");
    }
    // The duration is needed as well: one word mirrors nothing.
    if (frame == nullptr || !words.exactly(2) || !words.read(0, &mode) || !words.read(1, &seconds))
        return nullptr;
    seconds = effectSeconds(kOwner, "the mirror", seconds);
    const Mirror mirror = mirrorOf(mode);
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    const std::uint32_t start = b.addNode<qor::ActionWait>(0.0f);
    b.chain(EffectBuilder::kRoot, start);
    if (qor::Sprite* background = frame->getBackgroundSprite())
        squashAndFlip(b, background, frame->getId(), mode, mirror, seconds, start);
    for (qor::GraphicObject* child : frame->getObjects()) {
        if (child == nullptr)
            continue;
        const qor::Vector2 at = child->getPosition();
        b.moveBy(child, at.x * mirror.sign.x - at.x, at.y * mirror.sign.y - at.y, seconds, qor::LINEAR, start);
        squashAndFlip(b, child, child->getId(), mode, mirror, seconds, start);
    }
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->holdWhileRunning(runName);
    return b.release();
}

} // namespace

std::span<const GameEffectEntry> BoardTurnEffects::effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {kRotateTo, &buildRotateTo, EffectShape::SubjectWords},
        {kFlipFrameContent, &buildFlipFrameContent, EffectShape::SubjectWords},
    };
    return kAll;
}

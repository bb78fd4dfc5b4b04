#include "LiquidEffects.h"

#include "CallbackLookup.h"
#include "EffectBuilder.h"

#include "ActionCallback.h"
#include "ActionMove.h"
#include "ActionMoveMask.h"
#include "ActionPlayAnimation.h"
#include "ActionStopSound.h"
#include "ActionWait.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "Mask.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using qor::pa::PAItem;

namespace {

constexpr const char* kComponent = "Effects";

// "<id> <x> <y>" for the position callbacks.
std::string placeText(const std::string& id, float x, float y)
{
    char text[320];
    std::snprintf(text, sizeof text, "%s %f %f", id.c_str(), static_cast<double>(x), static_cast<double>(y));
    return text;
}

std::uint32_t callbackAfter(EffectBuilder& b, std::uint32_t after, const char* callback, const std::string& text)
{
    const std::uint32_t node = b.addNode<qor::ActionCallback>(callback, text.c_str());
    b.chain(after, node);
    return node;
}

// An item's graphic object whose height can count levels; a flat one is
// logged with its item and file and gives null.
qor::GraphicObject* measure(const char* owner, PAItem* item, const char* role)
{
    qor::GraphicObject* object = item != nullptr ? item->getGraphicObject() : nullptr;
    if (object == nullptr)
        return nullptr;
    if (!(object->getSize().y > 0.0f)) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR(owner << ": the " << role << " has no height to count levels by, nothing moves, item: \""
                            << item->getIdString() << "\", file: " << CallbackLookup::fileOf(item));
        return nullptr;
    }
    return object;
}

// The skip: the liquid drops (or rises) to the level given, is set there
// exactly, and the glasses' content is checked.
qor::ActionGraph* buildSkipLiquid(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = LiquidEffects::kSkipLiquid;
    EffectArguments args(kOwner, arguments, "a duration, a level, a glass item id and an area id");
    auto* liquid = args.subject<qor::GraphicObject>("object != NULL");
    qor::WordListReader& words = args.words();
    float seconds = 0.0f;
    float level = 0.0f;
    std::string glassId;
    std::string areaId;
    if (liquid == nullptr || !words.exactly(4) || !words.read(0, &seconds) || !words.read(1, &level) ||
        !words.read(2, &glassId) || !words.read(3, &areaId))
        return nullptr;
    PAItem* glass = EffectObjects::item(kOwner, glassId.c_str(), true);
    const qor::GraphicObject* scale = measure(kOwner, glass, "glass");
    if (scale == nullptr)
        return nullptr;
    const float targetY = scale->getPosition().y - scale->getSize().y * level;
    const qor::Vector2 at = liquid->getPosition();
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t move =
        b.moveBy(liquid, 0.0f, targetY - at.y, effectSeconds(kOwner, "the drop", seconds), qor::EASEINOUT);
    const std::uint32_t place = callbackAfter(b, move, "ActionSetPosition", placeText(liquid->getId(), at.x, targetY));
    callbackAfter(b, place, "ActionCheckGlassContent", areaId + " " + glassId);
    return b.release();
}

// The first glass of the tag that is selected (state 1); null when none is.
PAItem* selectedGlass(const std::string& tag)
{
    const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = manager != nullptr ? manager->getTagRegistry() : nullptr;
    const std::vector<PAItem*>* glasses = tags != nullptr ? tags->findTagItemsInJoinOrder(tag) : nullptr;
    if (glasses == nullptr)
        return nullptr;
    const auto it = std::find_if(glasses->begin(), glasses->end(), [](const PAItem* g) { return g->getState() == 1; });
    return it != glasses->end() ? *it : nullptr;
}

// "<glass>_liquid" -> "<glass>_oil": the stream that pours out of (or into)
// that glass.
std::string oilOf(const std::string& liquidId)
{
    constexpr std::string_view kLiquid = "_liquid";
    const std::size_t at = liquidId.rfind(kLiquid);
    if (at == std::string::npos)
        return liquidId + "_oil";
    return liquidId.substr(0, at) + "_oil" + liquidId.substr(at + kLiquid.size());
}

// A stream's mask slides by dy after `after`. A stream without a mask (a
// game may show none) only takes its time, so the pour keeps its timetable.
std::uint32_t slideStream(EffectBuilder& b, qor::GraphicObject* oil, float dy, float seconds, std::uint32_t after)
{
    if (oil == nullptr || oil->getMask() == nullptr) {
        const std::uint32_t wait = b.addNode<qor::ActionWait>(seconds);
        b.chain(after, wait);
        return wait;
    }
    const std::uint32_t slide = b.addNode<qor::ActionMoveMask>(oil, 0.0f, dy, seconds, qor::LINEAR,
                                                               static_cast<const qor::Vector2*>(nullptr), 0u);
    b.chain(after, slide);
    return slide;
}

// Where the stream's mask stands now, to put it back at the end.
std::uint32_t restoreStream(EffectBuilder& b, const std::string& oilId, qor::GraphicObject* oil, std::uint32_t after)
{
    const qor::Mask* mask = oil != nullptr ? oil->getMask() : nullptr;
    if (mask == nullptr)
        return after;
    return callbackAfter(b, after, "ActionSetMaskPosition", placeText(oilId, mask->getPosition().x, mask->getPosition().y));
}

// The pour: as much as the target can take and the source holds. The source
// drops over D = amount / 2 s, the stream leaves it from D / 2, reaches the
// target from D, and the target rises over its last half; both levels are
// then set exactly. Escape is ignored meanwhile, and the journal waits while
// the pour runs, however it ends.
qor::ActionGraph* buildGlassFill(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = LiquidEffects::kGlassFill;
    EffectArguments args(kOwner, arguments, "a glass tag and a game prefix");
    auto* targetLiquid = args.subject<qor::GraphicObject>("object != NULL");
    qor::WordListReader& words = args.words();
    std::string tag;
    std::string prefix;
    if (targetLiquid == nullptr || !words.exactly(2) || !words.read(0, &tag) || !words.read(1, &prefix))
        return nullptr;
    PAItem* source = selectedGlass(tag);
    if (source == nullptr)
        return nullptr; // no glass selected: nothing to pour from
    PAItem* sourceItem = EffectObjects::item(kOwner, (source->getIdString() + "_liquid").c_str());
    PAItem* targetItem = EffectObjects::item(kOwner, targetLiquid->getId(), true);
    PAItem* config = EffectObjects::item(kOwner, (prefix + "_game_config").c_str(), true);
    qor::GraphicObject* sourceLiquid = sourceItem != nullptr ? sourceItem->getGraphicObject() : nullptr;
    const qor::GraphicObject* scale = measure(kOwner, config, "configuration");
    if (sourceLiquid == nullptr || targetItem == nullptr || scale == nullptr)
        return nullptr;
    // The selected glass clicked again would pour into itself and lose what
    // it poured: nothing happens.
    if (sourceLiquid == targetLiquid)
        return nullptr;
    const float cy = scale->getPosition().y;
    const float h = scale->getSize().y;
    const qor::Vector2 from = sourceLiquid->getPosition();
    const qor::Vector2 to = targetLiquid->getPosition();
    const float space = static_cast<float>(targetItem->getState()) - (cy - to.y) / h;
    const float held = (cy - from.y) / h;
    const float amount = std::min(space, held);
    if (!(amount > 0.0f))
        return nullptr;

    // The pump plays its frames once over the whole pour.
    PAItem* pump = EffectObjects::item(kOwner, (prefix + "_pump").c_str(), true);
    auto* pumpSprite = pump != nullptr ? dynamic_cast<qor::Sprite*>(pump->getGraphicObject()) : nullptr;
    const auto pumping = pumpSprite != nullptr ? pumpSprite->getAnimations().find(LiquidEffects::kPumpAnimation)
                                               : std::map<std::string, SpriteAnimation>::const_iterator();
    if (pumpSprite != nullptr && pumping == pumpSprite->getAnimations().end())
        pumpSprite = nullptr;
    if (pumpSprite != nullptr && !pumping->second.cells.empty())
        pumpSprite->setAnimationFps(LiquidEffects::kPumpAnimation, static_cast<float>(pumping->second.cells.size()) /
                                                                       (amount * LiquidEffects::kPumpSecondsPerUnit));
    qor::SoundManager* sounds = qor::SoundManager::instance();
    std::vector<std::uint32_t> streaming;
    if (sounds != nullptr) {
        sounds->playSoundByName(LiquidEffects::kOilSound, LiquidEffects::kOilGroup);
        sounds->getGroupInstances(LiquidEffects::kOilGroup, streaming);
        for (std::uint32_t instance : streaming)
            sounds->removeFromGroup(instance, LiquidEffects::kOilGroup);
    }

    EffectBuilder b(runName, CategoryPolicy::None);
    const float d = amount * 0.5f;
    const float rise = amount * h;
    const std::string sourceOilId = oilOf(sourceItem->getIdString());
    const std::string targetOilId = oilOf(targetItem->getIdString());
    qor::GraphicObject* sourceOil = EffectObjects::itemGraphic(kOwner, sourceOilId.c_str());
    qor::GraphicObject* targetOil = EffectObjects::itemGraphic(kOwner, targetOilId.c_str());

    const std::uint32_t ignore = callbackAfter(b, EffectBuilder::kRoot, "ActionSetIgnoreEscapeRequest", "1");
    if (pumpSprite != nullptr)
        b.chain(ignore, b.addNode<qor::ActionPlayAnimation>(pumpSprite, LiquidEffects::kPumpAnimation, 0.0f));
    b.moveBy(sourceLiquid, 0.0f, rise, d, qor::LINEAR);
    const std::uint32_t wait1 = b.addNode<qor::ActionWait>(d * 0.5f);
    b.chain(EffectBuilder::kRoot, wait1);
    const std::uint32_t leave = slideStream(b, sourceOil, LiquidEffects::kStreamLength, d * 0.5f, wait1);
    slideStream(b, targetOil, -LiquidEffects::kStreamLength, d * 0.5f, leave);
    const std::uint32_t wait2 = b.addNode<qor::ActionWait>(d * 0.5f);
    b.chain(leave, wait2);
    const std::uint32_t fill = b.moveBy(targetLiquid, 0.0f, -rise, d * 0.5f, qor::LINEAR, wait2);
    for (std::uint32_t instance : streaming)
        b.chain(fill, b.addNode<qor::ActionStopSound>(instance));
    const std::uint32_t placeTarget =
        callbackAfter(b, fill, "ActionSetPosition", placeText(targetItem->getIdString(), to.x, to.y - rise));
    const std::uint32_t placeSource =
        callbackAfter(b, placeTarget, "ActionSetPosition", placeText(sourceItem->getIdString(), from.x, from.y + rise));
    const std::uint32_t back = restoreStream(b, targetOilId, targetOil, restoreStream(b, sourceOilId, sourceOil, placeSource));
    callbackAfter(b, back, "ActionSetIgnoreEscapeRequest", "0");
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->holdWhileRunning(runName);
    return b.release();
}

} // namespace

std::span<const GameEffectEntry> LiquidEffects::effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {kSkipLiquid, &buildSkipLiquid, EffectShape::SubjectWords},
        {kGlassFill, &buildGlassFill, EffectShape::SubjectWords},
    };
    return kAll;
}

/*
 * Shows and hides a tooltip frame for an item. Showing sizes and places the frame while the graph
 * is being built, then the graph makes it visible and fades it in; hiding fades it out and only
 * then makes it invisible. Outside the inventory a follow item is enabled by the show, and the
 * hide disables it again. Both graphs use the Remove category policy.
 */
#include "TooltipEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "TagRegistry.h"
#include "Text.h"

namespace {

using qor::GraphicObject;
using qor::pa::PAItem;

// Without a manager or a tag registry the answer is false, so the item's text source is left as it
// is.
bool preTooltip(PAItem* item)
{
    const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    qor::pa::TagRegistry* tags = manager != nullptr ? manager->getTagRegistry() : nullptr;
    return tags != nullptr && tags->hasItem(TooltipEffects::kPreTag, item);
}

// Acts at once, while the graph is being built, not when it plays. The effect name passed along is
// that of the show or the hide, whichever is calling.
void setFollowing(bool following)
{
    if (PAItem* follow = EffectObjects::item(following ? TooltipEffects::kShow : TooltipEffects::kHide,
                                             TooltipEffects::kFollowItem))
        follow->setEnabled(following);
}

// Over a scene item the frame is one text line high and follows the pointer
// from the start of the show; in the inventory it is half a line high and
// stands at the item's slot, at the height the layout object gives.
void layOut(EffectBuilder& b, GraphicObject* frame, qor::Text* text, PAItem* item, bool inInventory,
            std::uint32_t start)
{
    // The text source and the font must be set before the height and width are read below, because
    // the frame is sized from those measurements.
    if (text != nullptr) {
        if (!inInventory && preTooltip(item))
            text->setTextSource(TooltipEffects::kPreText, false);
        text->setFontByName(TooltipEffects::kFont);
    }
    const float textHeight = text != nullptr ? text->getTextHeight() : 0.0f;
    if (!inInventory) {
        frame->setHeight(textHeight);
        b.chain(start, b.addNode<qor::ActionCallback>("ActionFollowCursor", frame->getId()));
        setFollowing(true);
    } else {
        frame->setHeight(textHeight / 2.0f);
        qor::pa::PAInventory* inventory = qor::pa::currentInventory();
        GraphicObject* place = EffectObjects::sceneObject(TooltipEffects::kShow, TooltipEffects::kInventoryPlace, true);
        // Only the x comes from the item's slot. If the inventory or the layout object is missing,
        // the frame keeps its present position.
        if (inventory != nullptr && place != nullptr)
            frame->setPosition(inventory->getItemSlotPosition(item->getId()).x, place->getPosition().y);
    }
    GraphicObject* offset = EffectObjects::child(TooltipEffects::kShow, frame, TooltipEffects::kOffset);
    const float margin = offset != nullptr ? offset->getWidth() : 0.0f;
    // The offset child's width serves as the left-over margin: 12 for the child and 200 for the
    // text make a frame 212 wide. A missing child or text counts as 0.
    frame->setWidth(margin + (text != nullptr ? text->getTextWidth(false) : 0.0f));
    // Has to come after both the height and the width are set, as it copies the finished frame
    // size.
    if (GraphicObject* decoration = EffectObjects::child(TooltipEffects::kShow, frame, TooltipEffects::kDecoration))
        decoration->setSize(frame->getSize());
}

qor::ActionGraph* buildShow(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(TooltipEffects::kShow, arguments, "");
    auto* frame = args.subject<GraphicObject>("frame != NULL");
    auto* item = args.at<PAItem>(1, "item != NULL");
    // The manager's flags are bools.
    const auto* inInventory = args.at<const bool>(3, "inventory flag != NULL");
    // Must precede any use of the arguments, since the flag is dereferenced and the item's id is
    // read further down.
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // A wait of zero length gives the follow callback, the visibility switch and the fade one
    // common parent, so they all begin together.
    const std::uint32_t start = b.addNode<qor::ActionWait>(0.0f);
    b.chain(EffectBuilder::kRoot, start);
    b.chain(start, b.addNode<qor::ActionVisible>(frame, true));
    b.chain(start, b.addNode<qor::ActionAlphaTo>(frame, 1.0f, 0.1f, qor::EASEOUT, nullptr, 0u));
    auto* text = dynamic_cast<qor::Text*>(EffectObjects::child(TooltipEffects::kShow, frame, TooltipEffects::kText));
    layOut(b, frame, text, item, *inInventory, start);
    return b.release();
}

qor::ActionGraph* buildHide(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(TooltipEffects::kHide, arguments, "");
    auto* frame = args.subject<GraphicObject>("frame != NULL");
    if (!args.isGood())
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Remove);
    setFollowing(false);
    const std::uint32_t start = b.addNode<qor::ActionWait>(0.0f);
    b.chain(EffectBuilder::kRoot, start);
    const std::uint32_t fade = b.addNode<qor::ActionAlphaTo>(frame, 0.0f, 0.5f, qor::EASEOUT, nullptr, 0u);
    b.chain(start, fade);
    // Chained to the fade rather than to the start; otherwise the frame would vanish before its
    // 0.5 fade could be seen.
    b.chain(fade, b.addNode<qor::ActionVisible>(frame, false));
    return b.release();
}

constexpr GameEffectEntry kEffects[] = {
    {TooltipEffects::kShow, &buildShow, EffectShape::CodeOnly},
    {TooltipEffects::kHide, &buildHide, EffectShape::Subject},
};

} // namespace

std::span<const GameEffectEntry> TooltipEffects::effects()
{
    return kEffects;
}

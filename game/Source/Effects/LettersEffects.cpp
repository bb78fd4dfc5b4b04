/*
 * Checks one press in a puzzle whose buttons must be taken in order. The state of the prefix's
 * "_logic" item is the state of the button due next; buildCheck() compares the pressed button with
 * it, then advances it or starts the order again. The items are changed while the graph is built,
 * so the graph returned carries no steps.
 */
#include "LettersEffects.h"

#include "BoardSupport.h"
#include "EffectBuilder.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"

#include <string>

namespace {

constexpr const char* kOwner = LettersEffects::kCheck;

// The two numbers after "<prefix>_button_" in a button's id, when its id is
// that and nothing more.
bool buttonPlace(const std::string& id, const std::string& prefix, std::int32_t* ring, std::int32_t* line)
{
    const std::string pattern = prefix + "_button_";
    return id.compare(0, pattern.size(), pattern) == 0 &&
           BoardSupport::numberPair(id.substr(pattern.size()), ring, line);
}

qor::ActionGraph* buildCheck(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args(kOwner, arguments, "the puzzle's prefix");
    auto* object = args.subject<qor::GraphicObject>();
    qor::WordListReader& words = args.words();
    if (object == nullptr || !words.atLeast(1))
        return nullptr;
    const std::string prefix = words.getWords()[0];
    qor::pa::PAItem* button = qor::pa::PAItem::fromObject(object);
    if (button == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << " needs a button bound to an adventure item, object: " << object->getId());
        return nullptr;
    }
    qor::pa::PAItem* logic = EffectObjects::item(kOwner, (prefix + "_logic").c_str());
    if (logic == nullptr)
        return nullptr;
    const std::int32_t wanted = logic->getState();
    // With 3 wanted, a button in state 3 moves the logic to 4, and one in state 5 sends it back to
    // 1.
    if (button->getState() != wanted) {
        logic->setState(1);
    } else {
        logic->setState(wanted + 1);
        button->setFrame(2);
        button->setEnabled(false);
        std::int32_t ring = 0;
        std::int32_t line = 0;
        // Logged where the button is taken: once, as a taken button stays
        // disabled.
        if (!buttonPlace(button->getIdString(), prefix, &ring, &line)) {
            QOR_LOG_COMPONENT("Effects");
            QOR_LOG_ERROR(kOwner << " lights no ring or line for a button not named \"" << prefix
                                 << "_button_RING_LINE\", item: " << button->getIdString());
        } else if (ring != 0 && line != 0) {
            const std::string ringId = prefix + "_ring_" + std::to_string(ring);
            const std::string lineId = prefix + "_line_" + std::to_string(line);
            for (const std::string& id : {ringId, lineId})
                if (qor::pa::PAItem* lit = EffectObjects::item(kOwner, id.c_str()))
                    lit->setFrame(1);
        }
    }
    // A handled press, right or wrong, gives an empty graph; bad arguments give null.
    EffectBuilder b(runName, CategoryPolicy::None);
    return b.release();
}

} // namespace

namespace LettersEffects {

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {kCheck, &buildCheck, EffectShape::SubjectWords},
    };
    return kAll;
}

} // namespace LettersEffects

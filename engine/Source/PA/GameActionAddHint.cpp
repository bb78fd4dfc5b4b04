/*
 * An action that adds a hint to the current hint manager. load sets defaults and then reads the
 * XML fields over them, save writes the fields back under the same names, and execute passes them
 * to addHint and finishes at once. The common fields are handled by GameAction.
 */
#include "GameActionAddHint.h"

#include "GlobalOptions.h"
#include "LogManager.h"
#include "PAHintManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>


namespace qor::pa {
namespace {

std::uint32_t defaultAddedPriority()
{
    // Starts at 0, so that is the priority when the option supplies no number.
    std::uint32_t value = 0;
    GlobalOptions::readNumber("PuzzleAdventure", "DefaultAddedHintPriority", &value, false);
    return value;
}

} // namespace

void GameActionAddHint::reset()
{
    GameAction::reset();
    mHintId.clear();
    mTextId.clear();
    mItemId.clear();
    mShowPosition = false;
    mSpendHint = false;
    mShowOnlyIfEmpty = false;
}

void GameActionAddHint::load(TiXmlElement* element)
{
    loadCommon(element);
    // Defaults are set before reading because the reads below write into the same fields: a hint
    // is spent and a repeated one ignored unless the element says otherwise.
    mShowPosition = false;
    mSpendHint = true;
    mIgnoreIfAddedAgain = true;
    mShowOnlyIfEmpty = false;
    mPriority = defaultAddedPriority();
    const XmlFieldReader reader(element);
    for (auto [name, field] :
         {std::pair{"hintId", &mHintId}, std::pair{"textId", &mTextId}, std::pair{"itemId", &mItemId}})
        reader.read(name, field);
    for (auto [name, field] : {std::pair{"showPosition", &mShowPosition}, std::pair{"spendHint", &mSpendHint},
                               std::pair{"ignoreIfAddedAgain", &mIgnoreIfAddedAgain},
                               std::pair{"showOnlyIfEmpty", &mShowOnlyIfEmpty}})
        reader.read(name, field);
    // A priority in the element takes precedence over the global default. save writes the number
    // in use, so a saved action no longer depends on that option.
    reader.read("priority", &mPriority);
}

void GameActionAddHint::save(TiXmlElement* element)
{
    GameAction::save(element);
    // GameAction::save checks for null too, but its return ends just that call, so the test is
    // needed again here.
    if (element == nullptr)
        return;
    xmlAddChildText(element, "hintId", mHintId.c_str());
    xmlAddChildText(element, "textId", mTextId.c_str());
    xmlAddChildText(element, "itemId", mItemId.c_str());
    xmlAddChildText(element, "showPosition", formatInt(mShowPosition ? 1 : 0));
    xmlAddChildText(element, "spendHint", formatInt(mSpendHint ? 1 : 0));
    xmlAddChildText(element, "ignoreIfAddedAgain", formatInt(mIgnoreIfAddedAgain ? 1 : 0));
    xmlAddChildText(element, "showOnlyIfEmpty", formatInt(mShowOnlyIfEmpty ? 1 : 0));
    xmlAddChildText(element, "priority", formatUInt(mPriority));
}

void GameActionAddHint::execute()
{
    QOR_LOG_INFO("Executing Action AddHint");
    QOR_LOG_COMPONENT("AddHint");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("hintId: " << mHintId);
        QOR_LOG_DEBUG("textId: " << mTextId);
        QOR_LOG_DEBUG("itemId: " << mItemId);
        QOR_LOG_DEBUG("showPosition: " << mShowPosition);
        QOR_LOG_DEBUG("spendHint: " << mSpendHint);
        QOR_LOG_DEBUG("showOnlyIfEmpty: " << mShowOnlyIfEmpty);
        QOR_LOG_DEBUG("priority: " << mPriority);
    }
    mRunning = false;
    mFinished = false;
    // An empty item id is passed as null, while the hint and text ids are passed as they are, even
    // when empty.
    if (PAHintManager* manager = PAHintManager::current())
        manager->addHint(mHintId, mItemId.empty() ? nullptr : mItemId.c_str(), mTextId, mShowPosition, mSpendHint,
                         mIgnoreIfAddedAgain, mShowOnlyIfEmpty, mPriority);
    // Reached with or without a hint manager, so the action completes within this call either way.
    finish();
}

} // namespace qor::pa

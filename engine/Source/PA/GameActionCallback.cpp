/*
 * Passes a callback id and a parameter string, both loaded from XML, to the callback manager. It
 * waits for nothing and keeps no result, so the next action in the queue can run in the same
 * update.
 */
#include "GameActionCallback.h"

#include "CallbackManager.h"
#include "LogManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionCallback::reset()
{
    GameAction::reset();
    mCallbackId.clear();
    mParameters.clear();
}

void GameActionCallback::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("callbackId", &mCallbackId);
    reader.read("parameters", &mParameters);
}

void GameActionCallback::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "callbackId", mCallbackId.c_str());
    xmlAddChildText(element, "parameters", mParameters.c_str());
}

void GameActionCallback::execute()
{
    QOR_LOG_INFO("Executing Action Callback");
    QOR_LOG_COMPONENT("Callback");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("callbackId: " << mCallbackId);
        QOR_LOG_DEBUG("parameters: " << mParameters);
    }
    mRunning = false;
    mFinished = false;
    // Without a callback manager the call is dropped and the action still finishes, so the queue
    // is not held up.
    if (CallbackManager* callbacks = CallbackManager::instance())
        callbacks->callCallback(mParameters.c_str(), mCallbackId.c_str());
    finish();
}

} // namespace qor::pa

#include "ActionCallback.h"

#include "ActionStateXml.h"
#include "CallbackManager.h"
#include "LogManager.h"

#include <tinyxml.h>

namespace qor {

void ActionCallback::reset()
{
    ActionNode::reset();
    mCallbackId.clear();
    mParameters.clear();
}

void ActionCallback::setup(const char* callbackId, const char* parameters)
{
    mCallbackId.assign(callbackId != nullptr ? callbackId : "");
    mParameters.assign(parameters != nullptr ? parameters : "");
    setInitialized();
}

void ActionCallback::call() const
{
    if (mCallbackId.empty())
        return;
    // An unknown name is logged by the manager itself.
    CallbackManager::instance()->callCallback(mParameters.c_str(), mCallbackId.c_str());
}

void ActionCallback::start()
{
    ActionNode::start();
    // Marked done before the call: the callback may finish this node's own
    // effect, whose forced walk must not call it a second time.
    finish(true);
    call();
}

float ActionCallback::update(float, bool force)
{
    if (force && !isDone()) {
        finish(true);
        call();
    }
    return 0.0f;
}

// Saved games are data like the game's own files: they may name any
// callback the game registered, with any parameter text, but nothing else.
bool ActionCallback::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateString(element, "callbackId", &mCallbackId);
    readStateString(element, "parameters", &mParameters);
    if (!mCallbackId.empty() && !CallbackManager::instance()->hasCallback(mCallbackId.c_str())) {
        QOR_LOG_COMPONENT("ActionManager");
        QOR_LOG_ERROR("ActionCallback: saved callback is not registered, refused, callbackId: " << mCallbackId);
        mCallbackId.clear();
    }
    return true;
}

void ActionCallback::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-callback");
    appendStateText(element, "callbackId", mCallbackId.c_str());
    appendStateText(element, "parameters", mParameters.c_str());
}

} // namespace qor

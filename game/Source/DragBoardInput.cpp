/*
 * Lets a drag board hear mouse moves, presses and releases through its input router. subscribe
 * registers one handler for each of the three event types; a handler casts the receiver and the
 * event back to their real types and returns the board's own answer. unsubscribe takes the same
 * three off again.
 */
#include "DragBoardInput.h"

#include "EventRouter.h"
#include "GraphicObject.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"

namespace DragBoardInput {
namespace {

// The cast is unchecked and relies on subscribe, which registers these handlers with graphic
// objects only.
qor::GraphicObject* boardOf(qor::EventReceiver* receiver)
{
    return static_cast<qor::GraphicObject*>(receiver);
}

// The event cast holds because the handler is registered under the matching type id; the same goes
// for the two below.
bool onMove(qor::EventReceiver* receiver, const qor::Event* event)
{
    return boardOf(receiver)->onMouseMove(static_cast<const qor::MouseMoveEvent*>(event));
}

bool onPress(qor::EventReceiver* receiver, const qor::Event* event)
{
    return boardOf(receiver)->onMouseButtonPress(static_cast<const qor::MouseButtonPressEvent*>(event));
}

bool onRelease(qor::EventReceiver* receiver, const qor::Event* event)
{
    return boardOf(receiver)->onMouseButtonRelease(static_cast<const qor::MouseButtonReleaseEvent*>(event));
}

} // namespace

void subscribe(qor::GraphicObject& board)
{
    qor::EventRouter* router = board.getInputRouter();
    if (router == nullptr)
        return;
    qor::EventReceiver* receiver = &board;
    // Each type is tested on its own, so subscribing twice adds no second listener and a partly
    // subscribed board is completed.
    if (!router->hasListener(qor::MouseMoveEvent::sTypeId, receiver))
        router->addListener(qor::MouseMoveEvent::sTypeId, receiver, &onMove);
    if (!router->hasListener(qor::MouseButtonPressEvent::sTypeId, receiver))
        router->addListener(qor::MouseButtonPressEvent::sTypeId, receiver, &onPress);
    if (!router->hasListener(qor::MouseButtonReleaseEvent::sTypeId, receiver))
        router->addListener(qor::MouseButtonReleaseEvent::sTypeId, receiver, &onRelease);
    // Told of pointer events taken above it, so its hover ends with them.
    board.setHearsHandled(true);
}

void unsubscribe(qor::GraphicObject& board)
{
    // Works on the board's current router, so call it while the board still has the router it
    // subscribed to.
    qor::EventRouter* router = board.getInputRouter();
    if (router == nullptr)
        return;
    qor::EventReceiver* receiver = &board;
    router->removeListener(qor::MouseMoveEvent::sTypeId, receiver);
    router->removeListener(qor::MouseButtonPressEvent::sTypeId, receiver);
    router->removeListener(qor::MouseButtonReleaseEvent::sTypeId, receiver);
    board.setHearsHandled(false);
}

} // namespace DragBoardInput

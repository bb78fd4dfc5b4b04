#pragma once

namespace qor {
class GraphicObject;
}

// The input subscription of the boards played by dragging (tile swap,
// bridges, untangle), and of the letters board, which takes its presses the
// same way: a drag may leave the board while the button is held, so such a
// board hears every pointer move, press and release its input router
// delivers, wherever the pointer is, whatever listens on the board's own
// router. A board calls these from its subscribeInput and
// unsubscribeInput, and keeps onListenerAdded and onListenerRemoved empty
// so listeners on its own router never change the subscription.
namespace DragBoardInput {

// Adds the move, press and release listeners to the board's input router
// (none without a router). Never the drag event.
void subscribe(qor::GraphicObject& board);
// Takes those three listeners off the board's input router.
void unsubscribe(qor::GraphicObject& board);

} // namespace DragBoardInput

/*
 * Sets up the shared widget receiver for button clicks by passing it a constant set of names and
 * type ids.
 */
#include "GameEventButtonClicked.h"

#include "GUI/ButtonClickEvent.h"
#include "GUI/Button.h"

namespace qor::pa {
namespace {

const GameEventWidget::Kind kKind = {"ButtonClicked", "buttonId", gui::Button::sTypeId, gui::ButtonClickEvent::sTypeId};

} // namespace

GameEventButtonClicked::GameEventButtonClicked()
    : GameEventWidget(kKind)
{
}

} // namespace qor::pa

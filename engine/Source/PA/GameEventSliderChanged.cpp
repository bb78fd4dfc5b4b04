/*
 * Configures the general widget receiver for slider bars, which are looked up by sliderId and
 * watched for slider events.
 */
#include "GameEventSliderChanged.h"

#include "GUI/SliderEvent.h"
#include "GUI/SliderBar.h"

namespace qor::pa {
namespace {

const GameEventWidget::Kind kKind = {"SliderChanged", "sliderId", gui::SliderBar::sTypeId, gui::SliderEvent::sTypeId};

} // namespace

GameEventSliderChanged::GameEventSliderChanged()
    : GameEventWidget(kKind)
{
}

} // namespace qor::pa

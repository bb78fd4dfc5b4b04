/*
 * Gives FlagAction the tag, field name and setter with which it switches an ActionItem's enabled
 * state, and saves it.
 */
#include "ActionEnablePAItem.h"

#include "ActionItem.h"

namespace qor::pa {
namespace {

constexpr ActionEnablePAItem::Traits kTraits = {
    .name = ActionEnablePAItem::sTypeName,
    .element = "action-enable-pa-item",
    .field = "enabled",
    .what = "item",
    .reportsTarget = true,
    .set = [](ActionItem& item, bool value) { item.setEnabled(value); },
};

} // namespace

ActionEnablePAItem::ActionEnablePAItem() : FlagAction(kTraits) {}

} // namespace qor::pa

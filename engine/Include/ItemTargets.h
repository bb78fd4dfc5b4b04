#pragma once

#include <string>
#include <vector>

class TiXmlElement;

namespace qor::pa {

class PAItem;

// The three targeting parameters that six action classes share, and the
// rule that picks their items: itemId, else tags, else itemIdMask with the
// inherited id.
struct ItemTargets {
    std::string itemId;
    std::string itemIdMask;
    std::string tags;

    void reset();
    void load(TiXmlElement* element);
    void save(TiXmlElement* element) const;
    // Fills `items` (cleared first) in target order; unknown ids and tags
    // are logged and skipped.
    void find(const std::string& inheritItemId, std::vector<PAItem*>& items) const;
    // The one id that itemId or the mask names ("" for tags, no target or a
    // mask without "%"), without looking the item up.
    std::string singleId(const std::string& inheritItemId) const;
};

} // namespace qor::pa

#pragma once

#include <string>

namespace qor::pa {

// The objective lists; a seam until they join.
class ObjectiveListManager {
public:
    void registerFromScenes() {}
    void clear() {}
    void setListVisible(const std::string&, bool) {}
};

} // namespace qor::pa

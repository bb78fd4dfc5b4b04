#pragma once

namespace qor::pa {

// The item cursor; a seam until the cursor joins.
class PACursorManager {
public:
    void update() {}
};

} // namespace qor::pa

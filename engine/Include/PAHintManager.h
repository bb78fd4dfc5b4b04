#pragma once

namespace qor::pa {

// Hints; a seam until hints join.
class PAHintManager {
public:
    void init() {}
    void update(float) {}
    void showHint(bool /*autoPlay*/) {}
};

} // namespace qor::pa

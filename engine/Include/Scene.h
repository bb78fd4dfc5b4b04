#pragma once

#include <string>

namespace qor {

// Seam: the scene that holds graphic objects. Only what objects and the
// saving manager need of it so far (its id); the scene proper replaces this.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    virtual ~Scene() = default;

    const char* getId() const { return mId.c_str(); }
    void setId(const char* id) { mId = id != nullptr ? id : ""; }

private:
    std::string mId;
};

} // namespace qor

#pragma once

#include <map>
#include <string>
#include <vector>

namespace qor {

// Named callbacks that data and engine code trigger by name with one
// parameter text. A callback must accept both an empty text and null.
class CallbackManager {
public:
    using Callback = void (*)(const char* parameter);

    static CallbackManager* instance();
    static void destroyInstance();

    // A name that is already registered gets the new function.
    void registerCallback(const char* name, Callback callback);
    // Case-sensitive.
    bool hasCallback(const char* name) const;
    // Calls the named function; an unknown name is logged and does nothing.
    void callCallback(const char* parameter, const char* name) const;
    // Every registered name, in byte order.
    std::vector<std::string> getNames() const;

private:
    CallbackManager() = default;
    ~CallbackManager() = default;

    std::map<std::string, Callback, std::less<>> mCallbacks;
};

} // namespace qor

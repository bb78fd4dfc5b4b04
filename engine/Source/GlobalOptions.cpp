/*
 * Keeps options from an XML file as text, by group and key, and turns them into numbers on
 * request. load walks the file and feeds setValue; the readNumber overloads share one template
 * that asks the single instance for the text and hands it to a parser. load adds to what is
 * already held, and the first value stored for a key stays until clear is called.
 */
#include "GlobalOptions.h"

#include "FileManager.h"
#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlReader.h"

#include <cstdint>
#include <string_view>

namespace {

ManagerInstance<GlobalOptions> gInstance;

} // namespace

GlobalOptions* GlobalOptions::instance()
{
    return gInstance.get();
}

void GlobalOptions::destroyInstance()
{
    gInstance.destroy();
}

bool GlobalOptions::load(const char* path)
{
    // Kept for the warning in readOptionNumber, which names the file.
    mFile = path != nullptr ? path : "";
    return readRegistryFile(path, "Globals", "Global options", [this](XmlReader& reader) {
        if (!reader.firstChild())
            return;
        do {
            // A copy, since the reader moves on to the keys while the group's name is still
            // needed.
            const std::string group = reader.currentName();
            if (reader.firstChild()) {
                do {
                    // A key without text is skipped: it must never take
                    // another key's value, and a missing key reads as null.
                    if (const char* value = reader.currentText())
                        setValue(group.c_str(), reader.currentName(), value);
                } while (reader.nextSiblingElement());
                // Back up to the group, so that the outer loop steps to the next group and not
                // along the keys.
                reader.parent();
            }
        } while (reader.nextSiblingElement());
    });
}

const char* GlobalOptions::getValue(const char* group, const char* key) const
{
    if (group == nullptr || key == nullptr)
        return nullptr;
    auto g = mGroups.find(std::string_view(group));
    if (g == mGroups.end())
        return nullptr;
    auto k = g->second.find(std::string_view(key));
    return k == g->second.end() ? nullptr : k->second.c_str();
}

namespace {

template <class T, class Parse>
bool readOptionNumber(const char* group, const char* key, T* value, bool required, Parse parse)
{
    const GlobalOptions* options = GlobalOptions::instance();
    const char* text = options != nullptr ? options->getValue(group, key) : nullptr;
    if (text == nullptr) {
        // The flag decides only whether the gap is logged; the result is false either way.
        if (required)
            QOR_LOG_ERROR("Option missing, group: " << group << ", key: " << key);
        return false;
    }
    // Parsed into a local first, so on failure *value keeps what the caller put there, such as a
    // default.
    T read{};
    std::string note;
    if (!parse(text, &read, &note)) {
        QOR_LOG_ERROR("Option unreadable, group: " << group << ", key: " << key << ", value: \"" << text << "\"");
        return false;
    }
    if (!note.empty())
        QOR_LOG_WARN("Option read as sscanf reads it, group: " << group << ", key: " << key << ", value: \"" << text
                                                               << "\", " << note << ", file: "
                                                               << options->getFile());
    *value = read;
    return true;
}

} // namespace

bool GlobalOptions::readNumber(const char* group, const char* key, std::int32_t* value, bool required)
{
    return readOptionNumber(group, key, value, required, &parseInt);
}

bool GlobalOptions::readNumber(const char* group, const char* key, std::uint32_t* value, bool required)
{
    return readOptionNumber(group, key, value, required, &parseUInt);
}

bool GlobalOptions::readNumber(const char* group, const char* key, float* value, bool required)
{
    return readOptionNumber(group, key, value, required, &parseFloat);
}

void GlobalOptions::setValue(const char* group, const char* key, const char* value)
{
    if (group == nullptr || key == nullptr || value == nullptr)
        return;
    Group& target = mGroups[group];
    // Leaves an existing key alone: setting a key to 1 and then to 2 keeps 1.
    target.try_emplace(key, value);
}

void GlobalOptions::clear()
{
    mGroups.clear();
}

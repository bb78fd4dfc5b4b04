#include "GlobalOptions.h"

#include "FileManager.h"
#include "LogManager.h"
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
    FileManager* files = FileManager::instance();
    XmlReader* reader = XmlReader::instance();
    if (files == nullptr || reader == nullptr)
        return false;
    std::uint32_t size = 0;
    char* buffer = files->load(path, &size, true);
    if (buffer == nullptr) {
        QOR_LOG_ERROR("Global options not found, path: " << (path ? path : ""));
        return false;
    }
    reader->parse(buffer);
    bool found = reader->currentName() != nullptr &&
                 (std::string_view(reader->currentName()) == "Globals" || reader->nextSibling("Globals"));
    if (found && reader->firstChild()) {
        do {
            const std::string group = reader->currentName();
            if (reader->firstChild()) {
                do {
                    // A key without text is skipped: it must never take
                    // another key's value, and a missing key reads as null.
                    if (const char* value = reader->currentText())
                        setValue(group.c_str(), reader->currentName(), value);
                } while (reader->nextSiblingElement());
                reader->parent();
            }
        } while (reader->nextSiblingElement());
    }
    if (!found)
        QOR_LOG_ERROR("Global options without a \"Globals\" element, path: " << path);
    reader->reset();
    files->freeBuffer(buffer);
    return found;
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

void GlobalOptions::setValue(const char* group, const char* key, const char* value)
{
    if (group == nullptr || key == nullptr || value == nullptr)
        return;
    Group& target = mGroups[group];
    target.try_emplace(key, value);
}

void GlobalOptions::clear()
{
    mGroups.clear();
}

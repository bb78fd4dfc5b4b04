/*
 * Gives a test real files to load, since the engine reads its registries and images by path. One
 * object stands for one folder; each write method puts a file there and returns its full path,
 * ready to pass to a loader. Images are written first and then named in a resource list. The
 * object must live as long as something may still read the files. A separate helper counts
 * matching log lines, to check for reported errors.
 */
#pragma once

// Fixture files for the scene tests, written into a fresh temporary folder:
// PNG images made here with stb_image_write, and the XML registries that
// name them by absolute path.

#include "LogManager.h"
#include "RollerBufferAppender.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class SceneTestFiles {
public:
    SceneTestFiles()
    {
        // A local array and not a pointer to the literal, because mkdtemp replaces the X
        // characters in place.
        char pattern[] = "/tmp/qor_scene_XXXXXX";
        const char* made = mkdtemp(pattern);
        mFolder = made != nullptr ? made : "/tmp";
    }
    ~SceneTestFiles() { std::filesystem::remove_all(mFolder); }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    SceneTestFiles(const SceneTestFiles&) = delete;
    SceneTestFiles& operator=(const SceneTestFiles&) = delete;

    // Only joins the names; it neither creates the file nor checks for it.
    std::string path(const std::string& name) const { return mFolder + "/" + name; }

    // ARGB pixels, row after row.
    std::string writePng(const std::string& name, int width, int height, const std::vector<std::uint32_t>& argb) const
    {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < argb.size() && i * 4 < rgba.size(); ++i) {
            // The image writer wants the bytes as R, G, B, A, so alpha moves from the top byte to
            // the end: 0xFF102030 becomes 10 20 30 FF.
            rgba[i * 4 + 0] = static_cast<unsigned char>(argb[i] >> 16);
            rgba[i * 4 + 1] = static_cast<unsigned char>(argb[i] >> 8);
            rgba[i * 4 + 2] = static_cast<unsigned char>(argb[i]);
            rgba[i * 4 + 3] = static_cast<unsigned char>(argb[i] >> 24);
        }
        const std::string file = path(name);
        stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4);
        return file;
    }

    std::string writeText(const std::string& name, const std::string& text) const
    {
        const std::string file = path(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // For content that is not text, such as damaged images; zero bytes are written like others.
    std::string writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // "resources" > "resource" with "id" and an absolute "url".
    std::string resourcesXml(const std::vector<std::pair<std::string, std::string>>& idToFile) const
    {
        std::string xml = "<resources>";
        // The second value is a file name within the folder, not a path, as path() is applied
        // here. Both values go in unescaped, so they must not contain markup characters.
        for (const auto& [id, file] : idToFile)
            xml += "<resource><id>" + id + "</id><url>" + path(file) + "</url></resource>";
        xml += "</resources>";
        // The name is fixed, so a second call replaces the first list.
        return writeText("resources.xml", xml);
    }

private:
    std::string mFolder;
};

// The newest log lines that contain the text.
inline int countLogLines(const std::string& text)
{
    // Without a log or its buffer the answer is 0, the same as for no match. A line holding the
    // text twice counts once.
    qor::LogManager* log = qor::LogManager::instance();
    if (log == nullptr || log->getBufferAppender() == nullptr)
        return 0;
    int count = 0;
    for (const std::string& line : log->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

// Loading a large XML resource as the registry loaders do (readRegistryFile:
// the file read through FileManager, the limits and top-level checks, the
// reader's cursor), against parsing the same bytes, already in memory, with
// TinyXML directly: the ratio is what our layer costs on top of the parser.
#include "FileManager.h"
#include "LogManager.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A resource list of about 16 MB: many records, with texts of several sizes.
std::string makeDocument()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (int i = 0; xml.size() < 16u * 1024 * 1024; ++i) {
        xml += "    <resource>\n        <id>RES_" + std::to_string(i) + "</id>\n";
        xml += "        <url>data\\images\\scene_" + std::to_string(i % 97) + "\\object_" + std::to_string(i) + ".png</url>\n";
        xml += "        <!-- generated -->\n        <note>" + std::string(static_cast<std::size_t>(i % 64), 'x') + " &amp; more</note>\n";
        xml += "    </resource>\n";
    }
    return xml + "</resources>\n";
}

// The registry loaders' way: readRegistryFile.
std::size_t walkOurs(const char* path)
{
    std::size_t records = 0;
    readRegistryFile(path, "resources", "Resource list", [&](XmlReader& reader) {
        if (!reader.firstChildNamed("resource"))
            return;
        do {
            const char* id = nullptr;
            const char* url = nullptr;
            if (reader.readChildText("id", &id) && reader.readChildText("url", &url))
                ++records;
        } while (reader.nextSibling("resource"));
    });
    return records;
}

std::size_t walkTinyXml(const std::string& bytes)
{
    TiXmlDocument document;
    document.Parse(bytes.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    std::size_t records = 0;
    const TiXmlElement* root = document.FirstChildElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("resource") : nullptr; e != nullptr;
         e = e->NextSiblingElement("resource")) {
        const TiXmlElement* id = e->FirstChildElement("id");
        const TiXmlElement* url = e->FirstChildElement("url");
        if (id && id->FirstChild() && id->FirstChild()->ToText() && url && url->FirstChild() &&
            url->FirstChild()->ToText())
            ++records;
    }
    return records;
}

template <class F>
double seconds(F&& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main()
{
    // The program's default level: lines are tested for, not written.
    if (qor::LogManager* log = qor::LogManager::instance())
        log->setLogLevel(qor::LogManager::OFF_LEVEL);
    XmlReader::instance(); // white space kept, for both sides alike

    const std::string bytes = makeDocument();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qor-bench-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const double megabytes = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    std::size_t oursRecords = 0, tinyRecords = 0;
    const int runs = 5;
    // The sides take turns, so a change in the machine's load falls on both.
    double ours = 1e30, tiny = 1e30;
    for (int i = 0; i < runs; ++i) {
        ours = std::min(ours, seconds([&] { oursRecords = walkOurs(path.c_str()); }));
        tiny = std::min(tiny, seconds([&] { tinyRecords = walkTinyXml(bytes); }));
    }
    std::filesystem::remove(path);

    if (oursRecords != tinyRecords || oursRecords == 0) {
        std::printf("record counts differ: ours=%zu tinyxml=%zu\n", oursRecords, tinyRecords);
        return 1;
    }
    std::printf("document %.1f MB, %zu records, best of %d alternating runs\n", megabytes, oursRecords, runs);
    std::printf("xml MB/s ours=%.1f tinyxml=%.1f ratio=%.3f\n", megabytes / ours, megabytes / tiny,
                (megabytes / ours) / (megabytes / tiny));
    return 0;
}

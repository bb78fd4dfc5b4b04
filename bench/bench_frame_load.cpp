// A frame's children: 100, 1,000 and 3,000 child frames loaded from one
// "children" element (a saved board's or any frame's in data) against the
// same children added one by one, each add a change of its own. The scroll
// range, which takes the bounds of every child, is computed once per load
// and once per add. Best of three rounds each way, the two taking turns.
// Ends with one summary line.

#include "GUI/Frame.h"
#include "SceneObjectFactory.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kSizes[] = {100, 1000, 3000};

// A list frame of `count` child frames, 40 by 20, in rows of ten.
std::string listXml(int count)
{
    std::string xml = "<frame><id>list</id><position>200 150</position><size>400 300</size><children>";
    for (int i = 0; i < count; ++i)
        xml += "<frame><id>row" + std::to_string(i) + "</id><position>" + std::to_string(20 + (i % 10) * 40) + " " +
               std::to_string(10 + (i / 10) * 20) + "</position><size>40 20</size></frame>";
    xml += "</children></frame>";
    return xml;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    qor::gui::Frame::registerSceneObjectType();
    double loadMs[std::size(kSizes)];
    double addMs[std::size(kSizes)];
    for (std::size_t s = 0; s < std::size(kSizes); ++s) {
        const int count = kSizes[s];
        TiXmlDocument document;
        document.Parse(listXml(count).c_str());
        TiXmlElement* list = document.RootElement();
        std::vector<TiXmlElement*> rows;
        for (TiXmlElement* row = list->FirstChildElement("children")->FirstChildElement(); row != nullptr;
             row = row->NextSiblingElement())
            rows.push_back(row);
        loadMs[s] = addMs[s] = 1e30;
        for (int round = 0; round < kRounds; ++round) {
            {
                auto frame = std::make_unique<qor::gui::Frame>();
                const auto start = std::chrono::steady_clock::now();
                frame->load(list);
                loadMs[s] = std::min(loadMs[s], millisecondsSince(start));
                if (frame->getObjects().size() != static_cast<std::size_t>(count))
                    std::printf("load made %zu children, not %d\n", frame->getObjects().size(), count);
            }
            {
                auto frame = std::make_unique<qor::gui::Frame>();
                const auto start = std::chrono::steady_clock::now();
                for (TiXmlElement* row : rows) {
                    auto* child = new qor::gui::Frame();
                    child->load(row);
                    frame->add(child, 0);
                }
                addMs[s] = std::min(addMs[s], millisecondsSince(start));
            }
        }
        std::printf("children=%d load_ms=%.2f add_one_by_one_ms=%.2f\n", count, loadMs[s], addMs[s]);
    }
    std::printf("frame-children: load-ms 100=%.2f 1000=%.2f 3000=%.2f add-ms 100=%.2f 1000=%.2f 3000=%.2f "
                "load-growth-3000/1000=%.1f\n",
                loadMs[0], loadMs[1], loadMs[2], addMs[0], addMs[1], addMs[2], loadMs[2] / loadMs[1]);
    return 0;
}

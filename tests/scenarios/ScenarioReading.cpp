#include "ScenarioReading.h"

#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAObjectiveList.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ObjectiveListManager.h"
#include "Scene.h"
#include "Sprite.h"
#include "Text.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qor::scenarios {

// ---- the frame ----------------------------------------------------------------------

int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFFu);
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

std::string fixed2(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::uint32_t readLogicalPixel(Platform_Impl* platform, float x, float y)
{
    float rx = 1.0f;
    float ry = 1.0f;
    platform->logicalToScreenScale(&rx, &ry); // the ratios
    int mx = 0;
    int my = 0;
    platform->letterboxMargin(&mx, &my);
    return platform->readTargetPixels(mx + static_cast<int>(x * rx), my + static_cast<int>(y * ry), 1, 1).at(0);
}

double luminance(std::uint32_t argb)
{
    double sum = 0.0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    const int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
        const double c = channel(argb, shifts[i]) / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

bool differs(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 1)
            return true;
    return false;
}

std::vector<std::uint32_t> readBox(Platform_Impl* platform, float cx, float cy)
{
    std::vector<std::uint32_t> box;
    for (int y = 0; y < kKeyBox; ++y)
        for (int x = 0; x < kKeyBox; ++x)
            box.push_back(readLogicalPixel(platform, cx - kKeyBox / 2 + x, cy - kKeyBox / 2 + y));
    return box;
}

double contrastWithSurroundings(Platform_Impl* platform, const GraphicObject* button)
{
    const Vector2 centre = button->localToWorld(button->getX(), button->getY());
    const float half = button->getSize().x / 2.0f;
    std::vector<double> inside;
    std::vector<double> outside;
    for (float dy = -half - 8.0f; dy <= half + 8.0f; dy += 1.0f)
        for (float dx = -half - 8.0f; dx <= half + 8.0f; dx += 1.0f) {
            const float reach = std::max(std::abs(dx), std::abs(dy));
            if (reach <= half * 0.6f)
                inside.push_back(luminance(readLogicalPixel(platform, centre.x + dx, centre.y + dy)));
            else if (reach >= half + 3.0f)
                outside.push_back(luminance(readLogicalPixel(platform, centre.x + dx, centre.y + dy)));
        }
    // Medians: what most of the button and most of its surroundings look like,
    // a cross or a border line aside.
    const auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const double a = median(inside);
    const double b = median(outside);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

int clearlyDifferent(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(channel(a[i], shift) - channel(b[i], shift)) > 48) {
                ++count;
                break;
            }
    return count;
}

// ---- the game -----------------------------------------------------------------------

std::string printed(const TiXmlElement* element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element->Accept(&printer);
    return printer.CStr();
}

std::size_t objectiveCount()
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PAObjectiveList* list = adventure != nullptr ? adventure->getObjectiveLists()->getList("OBJ_journal") : nullptr;
    return list != nullptr ? list->getObjectives().size() : 0;
}

GraphicObject* itemObject(pa::PASceneManager* scenes, const char* id)
{
    pa::PAItem* item = scenes->findItem(id, false);
    return item != nullptr ? item->peekGraphicObject() : nullptr;
}

void reportGame(std::ostringstream& report, pa::PAManager* adventure, const std::string& prefix)
{
    pa::PASceneManager* scenes = adventure->getSceneManager();
    std::string shown;
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const Scene* engine = scene->peekEngineScene(); engine != nullptr && engine->isVisible())
            shown += scene->getId() + ",";
    report << prefix << "Scenes=" << shown << "\n";
    std::string entries;
    for (const auto& [id, entry] : adventure->getInventory()->getEntries())
        entries += id + ",";
    report << prefix << "Inventory=" << entries << "\n";
    std::string objectives;
    if (pa::PAObjectiveList* list = adventure->getObjectiveLists()->getList("OBJ_journal"))
        for (const pa::PAObjectiveList::Objective& objective : list->getObjectives())
            objectives += objective.mId + (objective.mComplete ? ":done," : ":open,");
    report << prefix << "Objectives=" << objectives << "\n";
    pa::PAItem* chest = scenes->findItem("chest", false);
    pa::PAItem* torch = scenes->findItem("torch", false);
    report << prefix << "ChestLocked=" << (chest != nullptr && chest->isLocked()) << "\n";
    report << prefix << "ChestFrame=" << (chest != nullptr && chest->getSprite() != nullptr ? chest->getSprite()->getFrame() : -1)
           << "\n";
    report << prefix << "Torch=" << (torch != nullptr ? torch->getState() : -1) << " frame="
           << (torch != nullptr && torch->getSprite() != nullptr ? torch->getSprite()->getFrame() : -1) << "\n";
}

} // namespace qor::scenarios

/*
 * Holds a set of item property values and moves them between memory, XML and the debug log. The
 * caller of reset chooses the markers that stand for an unset integer or float, and load
 * overwrites the fields it reads. Rotation is in radians in memory and in degrees in XML. For save
 * to recognise unset floats, it must be given the same marker as reset.
 */
#include "ItemPropertyFields.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {
namespace {

// Pi at float precision, held as a double, so both conversions use one factor and round to float
// only at the end.
constexpr double kPi = 3.1415927410125732;

} // namespace

void ItemPropertyFields::reset(std::int32_t unset, float unsetFloat)
{
    visible = enabled = locked = particleEnabled = particleVisible = frame = layer = unset;
    pickable = state = emit = unset;
    rotation = x = y = alpha = unsetFloat;
}

void ItemPropertyFields::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("visible", &visible);
    reader.read("enabled", &enabled);
    reader.read("locked", &locked);
    reader.read("particleEnabled", &particleEnabled);
    reader.read("particleVisible", &particleVisible);
    reader.read("frame", &frame);
    reader.read("layer", &layer);
    float degrees = 0.0f;
    // Converted only after a successful read: otherwise the unset marker must stay exactly as it
    // is, since save compares it for equality. 180 degrees becomes about 3.1416.
    if (reader.read("rotation", &degrees) == XmlFieldReader::Result::Read)
        rotation = static_cast<float>(degrees * kPi / 180.0);
    reader.read("x", &x);
    reader.read("y", &y);
    reader.read("pickable", &pickable);
    reader.read("alpha", &alpha);
    reader.read("state", &state);
    reader.read("emit", &emit);
}

void ItemPropertyFields::save(TiXmlElement* element, float unsetFloat, const std::int32_t* locationId) const
{
    auto writeFloat = [&](const char* name, float value, float shown) {
        // A float equal to the marker is written as empty text, unless the marker is 0, which is
        // then an ordinary number. With marker -1, a value of -1 gives "" and 0 is written as a
        // number.
        xmlAddChildText(element, name, value == unsetFloat && unsetFloat != 0.0f ? "" : formatFloat(shown));
    };
    for (auto [name, value] : {std::pair{"visible", visible}, std::pair{"enabled", enabled}, std::pair{"locked", locked},
                               std::pair{"particleEnabled", particleEnabled},
                               std::pair{"particleVisible", particleVisible}, std::pair{"frame", frame},
                               std::pair{"layer", layer}})
        xmlAddChildText(element, name, formatInt(value));
    // The stored radians are compared with the marker, while the degrees are what gets written.
    writeFloat("rotation", rotation, static_cast<float>(rotation * 180.0 / kPi));
    writeFloat("x", x, x);
    writeFloat("y", y, y);
    xmlAddChildText(element, "pickable", formatInt(pickable));
    writeFloat("alpha", alpha, alpha);
    // Without a location id the element is left out altogether rather than written empty.
    if (locationId != nullptr)
        xmlAddChildText(element, "locationId", formatInt(*locationId));
    xmlAddChildText(element, "state", formatInt(state));
    xmlAddChildText(element, "emit", formatInt(emit));
}

void ItemPropertyFields::logParameters() const
{
    QOR_LOG_DEBUG("visible: " << visible);
    QOR_LOG_DEBUG("enabled: " << enabled);
    QOR_LOG_DEBUG("locked: " << locked);
    QOR_LOG_DEBUG("particleEnabled: " << particleEnabled);
    QOR_LOG_DEBUG("particleVisible: " << particleVisible);
    QOR_LOG_DEBUG("frame: " << frame);
    QOR_LOG_DEBUG("rotation: " << rotation);
    QOR_LOG_DEBUG("x: " << x);
    QOR_LOG_DEBUG("y: " << y);
    QOR_LOG_DEBUG("pickable: " << pickable);
    QOR_LOG_DEBUG("alpha: " << alpha);
}

} // namespace qor::pa

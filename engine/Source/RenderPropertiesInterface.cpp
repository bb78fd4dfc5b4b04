/*
 * Holds the blend, filtering, texture environment and depth write settings of an object and moves
 * them to and from XML. Settings are kept as integer codes, and the name tables translate between
 * those codes and the words used in XML. Codes given to the setters are checked first, a bad one
 * leaving the old value in place, and each setter then calls onRenderPropertiesChanged. load goes
 * through the same setters, so values from XML get the same checks and notifications.
 */
#include "RenderPropertiesInterface.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <cstring>

namespace qor {
namespace {

// A name's place in its table decides its code, so reordering or inserting entries changes the
// meaning of codes used elsewhere. Blend codes start at 1, which makes SRC_ALPHA 5; the other two
// tables start at 0.
constexpr const char* kBlendNames[] = {"ZERO",      "ONE",       "SRC_COLOR",           "ONE_MINUS_SRC_COLOR",
                                       "SRC_ALPHA", "ONE_MINUS_SRC_ALPHA", "DST_ALPHA", "ONE_MINUS_DST_ALPHA",
                                       "DST_COLOR", "ONE_MINUS_DST_COLOR", "SRC_ALPHA_SATURATE"};
constexpr const char* kFilterNames[] = {"NEAREST", "BILINEAR", "TRILINEAR", "ANISOTROPIC"};
constexpr const char* kTextureEnvNames[] = {"MODULATE", "DECAL", "BLEND", "REPLACE", "ADD"};

// Compares case-sensitively and returns the table index plus first, or -1 for a null or unknown
// name. -1 lies below the codes of all three tables, so it cannot be mistaken for one.
template <std::size_t N>
int findName(const char* const (&names)[N], const char* name, int first)
{
    if (name == nullptr)
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0)
            return static_cast<int>(i) + first;
    return -1;
}

// The reverse of findName: blend code 6 with first 1 gives index 5, ONE_MINUS_SRC_ALPHA. A code
// outside the table gives an empty string rather than reading past the array.
template <std::size_t N>
const char* nameOf(const char* const (&names)[N], int code, int first)
{
    const int index = code - first;
    return index >= 0 && index < static_cast<int>(N) ? names[index] : "";
}

// Keeps `current` when the code is outside its table, so no unknown code
// ever reaches the platform.
int checked(bool valid, int code, int current, const char* what)
{
    if (valid)
        return code;
    QOR_LOG_ERROR("Render code outside its table ignored, property: " << what << ", code: " << code);
    return current;
}

// A child's name, or the default when the child is absent or names nothing
// in the table (the latter logged).
// An unknown name is logged by the reader and takes the default.
int loadCode(const XmlFieldReader& fields, const char* child, int (*parse)(const char*), int fallback)
{
    std::int32_t code = fallback;
    fields.readEnum(child, &code, parse);
    return code;
}

} // namespace

int RenderPropertiesInterface::parseBlendFactor(const char* name) { return findName(kBlendNames, name, 1); }
const char* RenderPropertiesInterface::blendFactorName(int code) { return nameOf(kBlendNames, code, 1); }
int RenderPropertiesInterface::parseFilteringMode(const char* name) { return findName(kFilterNames, name, 0); }
const char* RenderPropertiesInterface::filteringModeName(int code) { return nameOf(kFilterNames, code, 0); }
int RenderPropertiesInterface::parseTextureEnvOperation(const char* name) { return findName(kTextureEnvNames, name, 0); }
const char* RenderPropertiesInterface::textureEnvOperationName(int code) { return nameOf(kTextureEnvNames, code, 0); }

// Each factor is checked by itself, so a bad source does not stop a good destination from being
// stored. The notification comes once, after both are in place, so its handler never sees a
// half-changed pair.
void RenderPropertiesInterface::setBlendFactors(int source, int destination)
{
    mProperties.sourceBlendFactor =
        checked(isValidBlendFactor(source), source, mProperties.sourceBlendFactor, "source-blend-factor");
    mProperties.destinationBlendFactor = checked(isValidBlendFactor(destination), destination,
                                                 mProperties.destinationBlendFactor, "destination-blend-factor");
    onRenderPropertiesChanged();
}

// Derives four settings from three flag bits and leaves the filtering mode alone. The source is
// always SRC_ALPHA; bit 2 picks ONE_MINUS_SRC_ALPHA over ONE as destination, bit 1 picks ADD over
// MODULATE, and bit 4 turns depth writes on. Flags of 6 thus give codes 5 and 6, MODULATE and
// depth writes.
void RenderPropertiesInterface::setBlendMode(int flags)
{
    mProperties.sourceBlendFactor = 5;
    mProperties.destinationBlendFactor = (flags & 2) != 0 ? 6 : 2;
    mProperties.textureEnvOperation = (flags & 1) != 0 ? 4 : 0;
    mProperties.zWrite = (flags & 4) != 0;
    onRenderPropertiesChanged();
}

void RenderPropertiesInterface::setSourceBlendFactor(int factor)
{
    mProperties.sourceBlendFactor =
        checked(isValidBlendFactor(factor), factor, mProperties.sourceBlendFactor, "source-blend-factor");
    // Sent even when the code was refused or equals the old one, so a handler cannot take the call
    // as proof of a change.
    onRenderPropertiesChanged();
}

void RenderPropertiesInterface::setDestinationBlendFactor(int factor)
{
    mProperties.destinationBlendFactor =
        checked(isValidBlendFactor(factor), factor, mProperties.destinationBlendFactor, "destination-blend-factor");
    onRenderPropertiesChanged();
}

void RenderPropertiesInterface::setFilteringMode(int mode)
{
    mProperties.filteringMode =
        checked(isValidFilteringMode(mode), mode, mProperties.filteringMode, "filtering-mode");
    onRenderPropertiesChanged();
}

void RenderPropertiesInterface::setTextureEnvOperation(int operation)
{
    mProperties.textureEnvOperation = checked(isValidTextureEnvOperation(operation), operation,
                                              mProperties.textureEnvOperation, "texture-env-operation");
    onRenderPropertiesChanged();
}

void RenderPropertiesInterface::setZWrite(bool zWrite)
{
    mProperties.zWrite = zWrite;
    onRenderPropertiesChanged();
}

// Stores all five settings before the single notification, where calling the separate setters
// would notify once for each.
void RenderPropertiesInterface::setRenderProperties(int source, int destination, int textureEnvOperation,
                                                    int filteringMode, bool zWrite)
{
    RenderProperties& p = mProperties;
    p.sourceBlendFactor = checked(isValidBlendFactor(source), source, p.sourceBlendFactor, "source-blend-factor");
    p.destinationBlendFactor = checked(isValidBlendFactor(destination), destination, p.destinationBlendFactor,
                                       "destination-blend-factor");
    p.textureEnvOperation = checked(isValidTextureEnvOperation(textureEnvOperation), textureEnvOperation,
                                    p.textureEnvOperation, "texture-env-operation");
    p.filteringMode = checked(isValidFilteringMode(filteringMode), filteringMode, p.filteringMode, "filtering-mode");
    p.zWrite = zWrite;
    onRenderPropertiesChanged();
}

// Either pointer may be null when the caller wants just one of the factors.
void RenderPropertiesInterface::getBlendFactors(int* source, int* destination) const
{
    if (source != nullptr)
        *source = mProperties.sourceBlendFactor;
    if (destination != nullptr)
        *destination = mProperties.destinationBlendFactor;
}

void RenderPropertiesInterface::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    // The four coded settings are always assigned, so an absent child resets its setting to the
    // default instead of keeping what the object had. Each setter notifies by itself, so one load
    // causes several notifications.
    setSourceBlendFactor(loadCode(fields, "source-blend-factor", &parseBlendFactor, kDefaultSourceBlend));
    setDestinationBlendFactor(
        loadCode(fields, "destination-blend-factor", &parseBlendFactor, kDefaultDestinationBlend));
    setFilteringMode(loadCode(fields, "filtering-mode", &parseFilteringMode, 0));
    setTextureEnvOperation(loadCode(fields, "texture-env-operation", &parseTextureEnvOperation, 0));
    // Unlike the coded settings, depth writing is touched only when its child was read; otherwise
    // the current value stays.
    if (bool zWrite = false; fields.read("z-write", &zWrite) == XmlFieldReader::Result::Read)
        setZWrite(zWrite);
}

void RenderPropertiesInterface::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const RenderProperties& p = mProperties;
    // Renames the element passed in; the settings become its children.
    xmlSetName(element, "render-properties");
    // Only values that differ from the default are written. The defaults tested here have to match
    // the fallbacks in load, or an omitted child would come back as another value.
    if (p.sourceBlendFactor != kDefaultSourceBlend)
        xmlAddChildText(element, "source-blend-factor", blendFactorName(p.sourceBlendFactor));
    if (p.destinationBlendFactor != kDefaultDestinationBlend)
        xmlAddChildText(element, "destination-blend-factor", blendFactorName(p.destinationBlendFactor));
    if (p.filteringMode != 0)
        xmlAddChildText(element, "filtering-mode", filteringModeName(p.filteringMode));
    if (p.textureEnvOperation != 0)
        xmlAddChildText(element, "texture-env-operation", textureEnvOperationName(p.textureEnvOperation));
    if (p.zWrite)
        xmlAddChildText(element, "z-write", formatInt(1));
}

} // namespace qor

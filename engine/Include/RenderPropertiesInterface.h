#pragma once

#include "RenderProperties.h"

class TiXmlElement;

namespace qor {

// Blending, texture filtering, texture-environment operation and depth
// writes of an object. Every setter stores and then runs
// onRenderPropertiesChanged once.
//
// Codes outside their tables never reach the device: a setter given one
// logs an error and keeps the value it had, and a name that is not in a
// table loads as that value's default.
class RenderPropertiesInterface {
public:
    static constexpr int kDefaultSourceBlend = 5;
    static constexpr int kDefaultDestinationBlend = 6;

    virtual void onRenderPropertiesChanged() {}
    virtual ~RenderPropertiesInterface() = default;

    virtual void setBlendFactors(int source, int destination);
    // Bit 2: inverse source alpha as destination, else ONE; bit 1: ADD, else
    // MODULATE; bit 4: z-write. Source is always SRC_ALPHA.
    virtual void setBlendMode(int flags);
    virtual void setSourceBlendFactor(int factor);
    virtual void setDestinationBlendFactor(int factor);
    virtual void setFilteringMode(int mode);
    virtual void setTextureEnvOperation(int operation);
    virtual void setZWrite(bool zWrite);
    virtual void setRenderProperties(int source, int destination, int textureEnvOperation, int filteringMode,
                                     bool zWrite);
    virtual void getBlendFactors(int* source, int* destination) const;
    virtual int getSourceBlendFactor() const { return mProperties.sourceBlendFactor; }
    virtual int getDestinationBlendFactor() const { return mProperties.destinationBlendFactor; }
    virtual int getFilteringMode() const { return mProperties.filteringMode; }
    virtual int getTextureEnvOperation() const { return mProperties.textureEnvOperation; }
    virtual bool getZWrite() const { return mProperties.zWrite; }
    virtual RenderProperties getRenderProperties() const { return mProperties; }
    virtual void load(TiXmlElement* element);
    // Names the element "render-properties"; writes only non-default values.
    virtual void save(TiXmlElement* element);

    // Names, matched exactly; -1 for a name outside the table, "" for a code
    // outside it.
    static int parseBlendFactor(const char* name);
    static const char* blendFactorName(int code);
    static int parseFilteringMode(const char* name);
    static const char* filteringModeName(int code);
    static int parseTextureEnvOperation(const char* name);
    static const char* textureEnvOperationName(int code);
    static bool isValidBlendFactor(int code) { return code >= 1 && code <= 11; }
    static bool isValidFilteringMode(int code) { return code >= 0 && code <= 3; }
    static bool isValidTextureEnvOperation(int code) { return code >= 0 && code <= 4; }

protected:
    RenderProperties mProperties;
};

} // namespace qor

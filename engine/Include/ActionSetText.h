#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <string>

namespace qor {

class Text;

// Sets a text object's text when it starts: literal, or a language key shown
// through the language tables.
class ActionSetText : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionSetText)
public:
    ActionSetText() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Text* text, const char* value, bool literal);
    bool refersTo(const void* target) const override;

private:
    void apply();

    Text* mText = nullptr;
    std::string mValue;
    bool mLiteral = true;
};

} // namespace qor

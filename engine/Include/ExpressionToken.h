#pragma once

#include "PoolableObject.h"

#include <cstdint>
#include <string>

namespace qor {

// One token of a condition: a value (int, float, string, bool), an
// identifier (the text between two "#"), or an operator. Pooled by the
// expression evaluator; a string or identifier keeps its text in a string of
// its own, so a token never squeezes a pointer into a 32-bit word.
class ExpressionToken : public PoolableObject {
public:
    enum Kind : std::int32_t { VALUE = 0, IDENTIFIER = 1, OPERATOR = 2 };
    enum Type : std::int32_t { INT = 0, FLOAT = 1, STRING = 2, BOOL = 3 };

    void onAcquire() override { reset(); }
    virtual ~ExpressionToken() = default;
    // Frees the text; kind, type and number stay.
    virtual void reset() { releaseValue(); }

    void makeInt(std::int32_t value);
    void makeFloat(float value);
    void makeBool(bool value);
    void makeString(const char* text);
    void makeString(const std::string& text);
    void makeIdentifier(const std::string& text);
    void makeOperator(std::int32_t opcode);
    void releaseValue() { mText.clear(); }
    void copy(const ExpressionToken& source);

    std::int32_t asInt() const;
    float asFloat() const;
    bool asBool() const;
    // The text that "+" appends: "%d", "%.3f", 1 or 0, or the string itself.
    void appendText(std::string& out) const;

    std::int32_t mKind = VALUE;
    std::int32_t mType = INT; // a value's type code, an operator's opcode
    union {
        std::int32_t mInt;
        float mFloat;
        bool mBool;
    };
    std::string mText; // a string value's or an identifier's text

    ExpressionToken() : mInt(0) {}
};

} // namespace qor

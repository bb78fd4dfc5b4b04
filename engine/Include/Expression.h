#pragma once

#include "ExpressionToken.h"
#include "PoolableObject.h"

#include <vector>

namespace qor {

// A compiled condition: its tokens in reverse Polish order. The tokens come
// from the evaluator's pool and go back there with the expression
// (`ExpressionEvaluator::release`); evaluating never changes them.
class Expression : public PoolableObject {
public:
    void onAcquire() override { reset(); }
    virtual ~Expression() = default;
    // Forgets the tokens without returning them.
    virtual void reset() { mTokens.clear(); }

    std::vector<ExpressionToken*> mTokens;
};

} // namespace qor

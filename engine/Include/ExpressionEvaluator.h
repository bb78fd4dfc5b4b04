#pragma once

#include "Expression.h"
#include "ExpressionToken.h"
#include "ObjectPool.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The expression language of game-event conditions: compiles a text once
// into reverse Polish order and evaluates it against live items, objects and
// scenes, with "$name$" variables replaced as text first. One instance, made
// on first use; main thread.
//
// Missing values never crash: an unknown identifier, a refused operand type,
// too few operands, integer division by zero and a variable that keeps
// naming itself all give no value (logged), which a condition reads as false.
class ExpressionEvaluator {
public:
    using Variables = std::map<std::string, std::string, std::less<>>;

    struct OperatorEntry {
        const char* text;
        std::int32_t opcode;
    };
    struct OperatorRule {
        std::int32_t associativity = 0; // 0 left, 1 right
        std::uint32_t precedence = 0;   // smaller binds tighter
        std::int32_t arity = 2;
        std::map<std::int32_t, std::int32_t> types; // 10 * left + right -> working type
    };

    enum Opcode : std::int32_t {
        OP_EQ = 0, OP_NE = 1, OP_LT = 2, OP_LE = 3, OP_GT = 4, OP_GE = 5, OP_NOT = 6, OP_AND = 7, OP_OR = 8,
        OP_OPEN = 9, OP_CLOSE = 10, OP_ADD = 11, OP_SUB = 12, OP_MUL = 13, OP_DIV = 14, OP_MOD = 15,
    };

    // Replacements of one text before substitution gives up: a variable that
    // names itself would otherwise restart for ever.
    static constexpr int kMaxSubstitutions = 64;

    static ExpressionEvaluator* instance();
    // Deletes the evaluator with every pooled token and expression.
    static void destroy();

    // Null means no condition: an empty or blank text, a text whose first
    // character starts no token, unbalanced parentheses.
    qor::Expression* compile(const char* text);
    // The result token from the pool (the caller releases it with
    // releaseToken), or null when the expression gives no value.
    qor::ExpressionToken* evaluate(const qor::Expression* expression, const Variables* variables);
    // False for no value; a string is false, a NaN true.
    bool evaluateToBool(const qor::Expression* expression, const Variables* variables);
    void release(qor::Expression* expression);

    bool substituteVariables(std::string& text, const Variables* variables);
    qor::ExpressionToken* resolveIdentifier(const qor::ExpressionToken* identifier);
    // `operands` holds arity tokens, left first; null when refused.
    qor::ExpressionToken* applyOperator(std::int32_t opcode, qor::ExpressionToken* const* operands);
    qor::ExpressionToken* nextToken(const char* text, std::size_t& position);
    qor::ExpressionToken* readOperator(const char* text, std::size_t& position);
    qor::ExpressionToken* readIdentifier(const char* text, std::size_t& position);
    qor::ExpressionToken* readLiteral(const char* text, std::size_t& position);
    // "keyword[id]" with one "[" and one closing "]" last; both trimmed.
    static bool parseSelector(const std::string& part, std::string& keyword, std::string& id);

    qor::ExpressionToken* acquireToken();
    void releaseToken(qor::ExpressionToken* token);
    std::size_t tokenPoolSize() const { return mTokenPool.size(); }
    std::size_t freeTokenCount() const { return mTokenPool.freeCount(); }

private:
    ExpressionEvaluator() = default;
    ~ExpressionEvaluator() = default;
    ExpressionEvaluator(const ExpressionEvaluator&) = delete;
    ExpressionEvaluator& operator=(const ExpressionEvaluator&) = delete;

    void initOperators();
    void initOperatorRules();
    void ensureInitialised();
    const OperatorRule* findRule(std::int32_t opcode) const;
    void releaseAll(std::vector<qor::ExpressionToken*>& tokens);

    ObjectPool<qor::ExpressionToken> mTokenPool;
    ObjectPool<qor::Expression> mExpressionPool;
    std::vector<OperatorEntry> mOperators;
    std::map<std::int32_t, OperatorRule> mRules;
    bool mInitialised = false;
    // Working storage reused across calls.
    std::vector<qor::ExpressionToken*> mStack;
    std::vector<std::string> mParts;
    std::string mScratch;
    // Set while compiling when a number literal is past a float's range.
    bool mRefusedLiteral = false;
};

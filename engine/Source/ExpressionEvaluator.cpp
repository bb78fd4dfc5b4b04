/*
 * Compiles condition text into a postfix token list and evaluates it, reading properties of
 * scenes, items and graphic objects on the way. compile() pulls tokens with nextToken and orders
 * them by precedence; evaluate() runs the list on a stack, where applyOperator picks the working
 * type from the operand types. Tokens and expressions come from pools: what compile() returns goes
 * back through release(), what evaluate() returns through releaseToken(). A null result stands for
 * no value and carries through the whole expression. The operator tables are built on first use;
 * the stack and the parts list are members reused between calls.
 */
#include "ExpressionEvaluator.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

ExpressionEvaluator* gEvaluator = nullptr;

using qor::ExpressionToken;

constexpr std::int32_t key(std::int32_t left, std::int32_t right)
{
    // Packs two type codes into one map key and keeps left and right apart: 1 and 2 give 12, 2 and
    // 1 give 21. It stays unambiguous only while the codes are below 10.
    return 10 * left + right;
}

constexpr std::int32_t I = ExpressionToken::INT;
constexpr std::int32_t F = ExpressionToken::FLOAT;
constexpr std::int32_t S = ExpressionToken::STRING;
constexpr std::int32_t B = ExpressionToken::BOOL;

// Two's-complement arithmetic without signed overflow.
std::int32_t wrap(std::int64_t value)
{
    // Going through unsigned keeps the low 32 bits: 2147483647 + 1 arrives as 2147483648 and
    // leaves as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

} // namespace

namespace qor {

// ---- tokens ----------------------------------------------------------------------------

void ExpressionToken::makeInt(std::int32_t value)
{
    releaseValue();
    mKind = VALUE;
    mType = INT;
    mInt = value;
}

void ExpressionToken::makeFloat(float value)
{
    releaseValue();
    mKind = VALUE;
    mType = FLOAT;
    mFloat = value;
}

void ExpressionToken::makeBool(bool value)
{
    releaseValue();
    mKind = VALUE;
    mType = BOOL;
    mInt = 0;
    mBool = value;
}

void ExpressionToken::makeString(const char* text)
{
    releaseValue();
    mKind = VALUE;
    mType = STRING;
    mInt = 0;
    mText = text != nullptr ? text : "";
}

void ExpressionToken::makeString(const std::string& text)
{
    makeString(text.c_str());
    // c_str() ends at the first zero byte, so text with one inside arrives cut short by the call
    // above; the size check spots that and assigns the full text.
    if (mText.size() != text.size())
        mText = text;
}

void ExpressionToken::makeIdentifier(const std::string& text)
{
    releaseValue();
    mKind = IDENTIFIER;
    mText = text;
}

void ExpressionToken::makeOperator(std::int32_t opcode)
{
    releaseValue();
    mKind = OPERATOR;
    mType = opcode;
    mInt = 0;
}

void ExpressionToken::copy(const ExpressionToken& source)
{
    mKind = source.mKind;
    mType = source.mType;
    // Only mInt is copied, so a float or bool value comes along only while it shares storage with
    // mInt; a member with storage of its own would need a line here.
    mInt = source.mInt;
    // Operators and non-text values drop the old text, so a pooled token carries none over from
    // earlier use.
    if (source.mKind == OPERATOR || (source.mKind == VALUE && source.mType != STRING))
        mText.clear();
    else
        mText = source.mText;
}

std::int32_t ExpressionToken::asInt() const
{
    if (mKind != VALUE)
        return 0;
    switch (mType) {
    case INT:
        return mInt;
    case FLOAT:
        // Truncation toward zero; NaN and values out of range are pinned
        // rather than left to undefined conversion.
        if (std::isnan(mFloat))
            return 0;
        // 2147483648 is exact as a float while the largest int is not, hence >= here. The lower
        // bound is exact and itself a valid int, hence < there.
        if (mFloat >= 2147483648.0f)
            return std::numeric_limits<std::int32_t>::max();
        if (mFloat < -2147483648.0f)
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(mFloat);
    case BOOL:
        return mBool ? 1 : 0;
    default:
        return 0;
    }
}

float ExpressionToken::asFloat() const
{
    if (mKind != VALUE)
        return 0.0f;
    switch (mType) {
    case INT:
        // A float holds every whole number only up to 16777216; 16777217 becomes 16777216, which
        // also shows when an int is compared with a float.
        return static_cast<float>(mInt);
    case FLOAT:
        return mFloat;
    case BOOL:
        return mBool ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

// Strings and tokens that are not values count as false, whatever their text.
bool ExpressionToken::asBool() const
{
    if (mKind != VALUE)
        return false;
    switch (mType) {
    case INT:
        return mInt != 0;
    case FLOAT:
        return !(mFloat == 0.0f); // a NaN counts as true
    case BOOL:
        return mBool;
    default:
        return false;
    }
}

void ExpressionToken::appendText(std::string& out) const
{
    switch (mType) {
    case INT:
        out += formatInt(mInt);
        break;
    case FLOAT:
        out += formatFloat(mFloat);
        break;
    case BOOL:
        // Bools join text as digits: "a" + true gives "a1".
        out += formatInt(mBool ? 1 : 0);
        break;
    default:
        out += mText;
        break;
    }
}

} // namespace qor

// ---- the evaluator ---------------------------------------------------------------------

ExpressionEvaluator* ExpressionEvaluator::instance()
{
    if (gEvaluator == nullptr)
        gEvaluator = new ExpressionEvaluator();
    return gEvaluator;
}

void ExpressionEvaluator::destroy()
{
    delete gEvaluator;
    gEvaluator = nullptr;
}

qor::ExpressionToken* ExpressionEvaluator::acquireToken()
{
    return mTokenPool.acquire();
}

void ExpressionEvaluator::releaseToken(qor::ExpressionToken* token)
{
    if (token != nullptr)
        mTokenPool.release(token);
}

void ExpressionEvaluator::releaseAll(std::vector<qor::ExpressionToken*>& tokens)
{
    for (qor::ExpressionToken* token : tokens)
        releaseToken(token);
    tokens.clear();
}

void ExpressionEvaluator::initOperators()
{
    // Two-character operators first: the first whose text matches wins.
    mOperators = {{"==", OP_EQ}, {"!=", OP_NE}, {"<=", OP_LE}, {">=", OP_GE}, {"&&", OP_AND}, {"||", OP_OR},
                  {"<", OP_LT},  {">", OP_GT},  {"!", OP_NOT}, {"(", OP_OPEN},  {")", OP_CLOSE}, {"+", OP_ADD},
                  {"-", OP_SUB}, {"*", OP_MUL}, {"/", OP_DIV}, {"%", OP_MOD}};
}

void ExpressionEvaluator::initOperatorRules()
{
    // These tables map a pair of operand types to the type the work is done in; a pair that is
    // absent is refused. Mixed int and bool compare as bools for equality, so 5 == true holds, but
    // they have no ordering.
    const std::map<std::int32_t, std::int32_t> equality = {
        {key(I, I), I}, {key(F, F), F}, {key(I, F), F}, {key(F, I), F}, {key(B, B), B}, {key(I, B), B},
        {key(B, I), B}, {key(F, B), B}, {key(B, F), B}, {key(S, S), S}};
    const std::map<std::int32_t, std::int32_t> ordering = {{key(I, I), I}, {key(F, F), F}, {key(I, F), F},
                                                           {key(F, I), F}, {key(B, B), B}, {key(S, S), S}};
    const std::map<std::int32_t, std::int32_t> logic = {{key(I, I), B}, {key(F, F), B}, {key(I, F), B},
                                                        {key(F, I), B}, {key(B, B), B}, {key(I, B), B},
                                                        {key(B, I), B}, {key(F, B), B}, {key(B, F), B}};
    const std::map<std::int32_t, std::int32_t> arithmetic = {
        {key(I, I), I}, {key(F, F), F}, {key(I, F), F}, {key(F, I), F}};
    std::map<std::int32_t, std::int32_t> addition = arithmetic;
    // A string plus an int, float or bool joins texts. Evaluation goes left to right, so 1 + 2 +
    // "a" gives "3a" and "a" + 1 + 2 gives "a12".
    for (std::int32_t k : {key(S, S), key(I, S), key(S, I), key(F, S), key(S, F), key(B, S), key(S, B)})
        addition[k] = S;

    // A lower precedence number binds tighter. Associativity 0 groups from the left, 1 from the
    // right. An operator in initOperators other than the parentheses needs a rule here, since
    // compile() uses the rule it finds without a null test.
    auto rule = [this](std::int32_t opcode, std::uint32_t precedence, std::int32_t associativity,
                       std::int32_t arity, const std::map<std::int32_t, std::int32_t>& types) {
        OperatorRule& r = mRules[opcode];
        r.precedence = precedence;
        r.associativity = associativity;
        r.arity = arity;
        r.types = types;
    };
    rule(OP_EQ, 9, 0, 2, equality);
    rule(OP_NE, 9, 0, 2, equality);
    rule(OP_LT, 8, 0, 2, ordering);
    rule(OP_LE, 8, 0, 2, ordering);
    rule(OP_GT, 8, 0, 2, ordering);
    rule(OP_GE, 8, 0, 2, ordering);
    // A unary rule is keyed by the bare operand type, not by a key() pair, which matches how
    // applyOperator looks it up.
    rule(OP_NOT, 3, 1, 1, {{I, I}, {F, F}, {B, B}});
    rule(OP_AND, 13, 0, 2, logic);
    rule(OP_OR, 14, 0, 2, logic);
    rule(OP_ADD, 6, 0, 2, addition);
    rule(OP_SUB, 6, 0, 2, arithmetic);
    rule(OP_MUL, 5, 0, 2, arithmetic);
    rule(OP_DIV, 5, 0, 2, arithmetic);
    rule(OP_MOD, 5, 0, 2, arithmetic);
}

void ExpressionEvaluator::ensureInitialised()
{
    if (mInitialised)
        return;
    initOperators();
    initOperatorRules();
    mInitialised = true;
}

const ExpressionEvaluator::OperatorRule* ExpressionEvaluator::findRule(std::int32_t opcode) const
{
    const auto found = mRules.find(opcode);
    return found != mRules.end() ? &found->second : nullptr;
}

// ---- reading tokens --------------------------------------------------------------------

qor::ExpressionToken* ExpressionEvaluator::nextToken(const char* text, std::size_t& position)
{
    std::size_t at = position;
    while (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')
        ++at;
    if (text[at] == '\0')
        return nullptr;
    // Operators are tried first, so a minus is never the start of a number: "3-2" reads as 3, -,
    // 2, and a negative value has to be written as 0-5.
    qor::ExpressionToken* token = readOperator(text, at);
    if (token == nullptr)
        token = readIdentifier(text, at);
    if (token == nullptr)
        token = readLiteral(text, at);
    // position moves only when a token was read. Null stands for the end of the text as well as
    // for text that cannot be read; a refused number is told apart by mRefusedLiteral.
    if (token != nullptr)
        position = at;
    return token;
}

qor::ExpressionToken* ExpressionEvaluator::readOperator(const char* text, std::size_t& position)
{
    for (const OperatorEntry& entry : mOperators) {
        const std::size_t length = std::strlen(entry.text);
        if (std::strncmp(text + position, entry.text, length) == 0) {
            qor::ExpressionToken* token = acquireToken();
            token->makeOperator(entry.opcode);
            position += length;
            return token;
        }
    }
    return nullptr;
}

// The marks are consumed but not stored: #object[door].visible# gives object[door].visible.
// Without a closing mark nothing is read.
qor::ExpressionToken* ExpressionEvaluator::readIdentifier(const char* text, std::size_t& position)
{
    if (text[position] != '#')
        return nullptr;
    const char* close = std::strchr(text + position + 1, '#');
    if (close == nullptr)
        return nullptr;
    const std::size_t start = position + 1;
    const std::size_t end = static_cast<std::size_t>(close - text);
    qor::ExpressionToken* token = acquireToken();
    token->makeIdentifier(std::string(text + start, end - start));
    position = end + 1;
    return token;
}

qor::ExpressionToken* ExpressionEvaluator::readLiteral(const char* text, std::size_t& position)
{
    const char* at = text + position;
    bool isTrue = true;
    // The test for the terminator stops the loop at the end of a short text, so nothing past it is
    // read. Letter case does not matter here.
    for (int i = 0; i < 4 && isTrue; ++i)
        isTrue = at[i] != '\0' && std::tolower(static_cast<unsigned char>(at[i])) == "true"[i];
    if (isTrue) {
        qor::ExpressionToken* token = acquireToken();
        token->makeBool(true);
        position += 4;
        return token;
    }
    if (std::strncmp(at, "false", 5) == 0) {
        qor::ExpressionToken* token = acquireToken();
        token->makeBool(false);
        position += 5;
        return token;
    }
    // A decimal number: digits, an optional fraction, an optional exponent.
    std::size_t n = 0;
    std::size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(at[n]))) {
        ++n;
        ++digits;
    }
    // The dot is taken only if there is a digit on at least one side: "5." and ".5" are numbers, a
    // lone "." is not.
    if (at[n] == '.') {
        std::size_t fraction = n + 1;
        while (std::isdigit(static_cast<unsigned char>(at[fraction]))) {
            ++fraction;
            ++digits;
        }
        if (digits > 0)
            n = fraction;
    }
    if (digits > 0) {
        if (at[n] == 'e' || at[n] == 'E') {
            std::size_t exponent = n + 1;
            if (at[exponent] == '+' || at[exponent] == '-')
                ++exponent;
            // An exponent counts only with a digit in it; "2e" reads as 2 and leaves the "e" in
            // the text.
            if (std::isdigit(static_cast<unsigned char>(at[exponent]))) {
                while (std::isdigit(static_cast<unsigned char>(at[exponent])))
                    ++exponent;
                n = exponent;
            }
        }
        mScratch.assign(at, n);
        float value = 0.0f;
        if (!parseFloat(mScratch.c_str(), &value)) {
            // Past a float's range either way: no value to compute with.
            QOR_LOG_ERROR("A number in an expression is no float, the expression is refused, number: "
                          << mScratch << ", expression: " << printable(text));
            // compile() checks this flag after its loop, as a null token alone would look like the
            // end of the text.
            mRefusedLiteral = true;
            return nullptr;
        }
        qor::ExpressionToken* token = acquireToken();
        // Whole values within int range read as ints ("7.0" is the int 7);
        // larger ones stay floats instead of overflowing the conversion.
        if (std::isfinite(value) && std::trunc(value) == value && value >= -2147483648.0f && value < 2147483648.0f)
            token->makeInt(static_cast<std::int32_t>(value));
        else
            token->makeFloat(value);
        position += n;
        return token;
    }
    if (*at == '"') {
        // There is no escape for a quote: the text ends at the next one.
        const char* close = std::strchr(at + 1, '"');
        if (close == nullptr)
            return nullptr;
        qor::ExpressionToken* token = acquireToken();
        token->makeString(std::string(at + 1, static_cast<std::size_t>(close - at - 1)));
        position += static_cast<std::size_t>(close - at) + 1;
        return token;
    }
    return nullptr;
}

// ---- compiling -------------------------------------------------------------------------

qor::Expression* ExpressionEvaluator::compile(const char* text)
{
    ensureInitialised();
    if (text == nullptr)
        return nullptr;
    qor::Expression* expression = nullptr;
    std::vector<qor::ExpressionToken*> operators;
    std::size_t position = 0;
    bool failed = false;
    // The evaluator is shared, so a refusal left from an earlier text must not fail this one.
    mRefusedLiteral = false;
    // Operands go straight to the output, while operators wait on a stack until one arrives that
    // does not bind tighter. "1 + 2 * 3" becomes 1 2 3 * +, since * (5) does not push out + (6).
    // Text without a token leaves the expression null.
    while (qor::ExpressionToken* token = nextToken(text, position)) {
        if (expression == nullptr)
            expression = mExpressionPool.acquire();
        if (token->mKind != qor::ExpressionToken::OPERATOR) {
            expression->mTokens.push_back(token);
            continue;
        }
        if (token->mType == OP_OPEN) {
            operators.push_back(token);
            continue;
        }
        if (token->mType == OP_CLOSE) {
            // What has gathered since the opening parenthesis is complete and moves to the output.
            // The parentheses only steer the order and go back to the pool; an empty stack
            // afterwards means this one was never opened.
            while (!operators.empty() && operators.back()->mType != OP_OPEN) {
                expression->mTokens.push_back(operators.back());
                operators.pop_back();
            }
            releaseToken(token);
            if (operators.empty()) {
                failed = true;
                break;
            }
            releaseToken(operators.back());
            operators.pop_back();
            continue;
        }
        const OperatorRule* rule = findRule(token->mType);
        while (!operators.empty() && operators.back()->mType != OP_OPEN) {
            const OperatorRule* top = findRule(operators.back()->mType);
            // Equal precedence pops for left grouping: 8 - 3 - 2 becomes 8 3 - 2 -, which is 3;
            // without that it would be 8 - (3 - 2) = 7. The right-grouping OP_NOT lets an equal
            // one wait, so a double negation works.
            const bool pop = rule->associativity == 0 ? top->precedence <= rule->precedence
                                                      : top->precedence < rule->precedence;
            if (!pop)
                break;
            expression->mTokens.push_back(operators.back());
            operators.pop_back();
        }
        operators.push_back(token);
    }
    failed = failed || mRefusedLiteral;
    while (!operators.empty()) {
        // An opening parenthesis left over was never closed. Each waiting token goes either to the
        // expression or back to the pool, so that none is lost.
        if (operators.back()->mType == OP_OPEN)
            failed = true;
        if (expression != nullptr && !failed)
            expression->mTokens.push_back(operators.back());
        else
            releaseToken(operators.back());
        operators.pop_back();
    }
    if (failed && expression != nullptr) {
        release(expression);
        return nullptr;
    }
    return expression;
}

void ExpressionEvaluator::release(qor::Expression* expression)
{
    if (expression == nullptr)
        return;
    // The tokens must go first; once in the pool, the expression may be handed to the next
    // compile().
    releaseAll(expression->mTokens);
    mExpressionPool.release(expression);
}

// ---- evaluating ------------------------------------------------------------------------

qor::ExpressionToken* ExpressionEvaluator::evaluate(const qor::Expression* expression, const Variables* variables)
{
    ensureInitialised();
    if (expression == nullptr)
        return nullptr;
    // A nested evaluation (an identifier cannot start one, but be safe)
    // keeps its own stack.
    std::vector<qor::ExpressionToken*> stack;
    stack.swap(mStack);
    stack.clear();
    bool missing = false;
    for (const qor::ExpressionToken* compiled : expression->mTokens) {
        if (compiled->mKind == qor::ExpressionToken::VALUE) {
            qor::ExpressionToken* value = acquireToken();
            // Works on a copy, since variables are put into the text and the compiled expression
            // has to stay reusable with other variables.
            value->copy(*compiled);
            if (value->mType == qor::ExpressionToken::STRING && variables != nullptr)
                substituteVariables(value->mText, variables);
            stack.push_back(value);
        } else if (compiled->mKind == qor::ExpressionToken::IDENTIFIER) {
            qor::ExpressionToken* working = acquireToken();
            working->copy(*compiled);
            if (variables != nullptr)
                substituteVariables(working->mText, variables);
            qor::ExpressionToken* value = resolveIdentifier(working);
            releaseToken(working);
            // One identifier without a value ends the whole evaluation. There is no short circuit:
            // in true || #x# a missing x gives null, not true.
            if (value == nullptr) {
                missing = true;
                break;
            }
            stack.push_back(value);
        } else {
            const OperatorRule* rule = findRule(compiled->mType);
            const std::size_t arity = rule != nullptr ? static_cast<std::size_t>(rule->arity) : 0;
            if (rule == nullptr || stack.size() < arity) {
                QOR_LOG_WARN("Condition operator lacks operands, opcode: " << compiled->mType);
                missing = true;
                break;
            }
            // Points at the last arity entries, left operand first, and is valid only until the
            // stack changes. So the operator is applied before the operands are popped and the
            // result is pushed.
            qor::ExpressionToken* const* operands = stack.data() + (stack.size() - arity);
            qor::ExpressionToken* result = applyOperator(compiled->mType, operands);
            for (std::size_t i = 0; i < arity; ++i) {
                releaseToken(stack.back());
                stack.pop_back();
            }
            if (result == nullptr) {
                missing = true;
                break;
            }
            stack.push_back(result);
        }
    }
    qor::ExpressionToken* result = nullptr;
    if (!missing && !stack.empty()) {
        // The caller owns this token and returns it with releaseToken; whatever else is left on
        // the stack goes back to the pool below.
        result = stack.back();
        stack.pop_back();
    }
    releaseAll(stack);
    if (mStack.empty())
        stack.swap(mStack);
    return result;
}

bool ExpressionEvaluator::evaluateToBool(const qor::Expression* expression, const Variables* variables)
{
    qor::ExpressionToken* result = evaluate(expression, variables);
    // No value counts as false, and so does its negation: !#x# with a missing x is false too.
    if (result == nullptr)
        return false;
    const bool value = result->asBool();
    releaseToken(result);
    return value;
}

qor::ExpressionToken* ExpressionEvaluator::applyOperator(std::int32_t opcode, qor::ExpressionToken* const* operands)
{
    const OperatorRule* rule = findRule(opcode);
    if (rule == nullptr || operands == nullptr)
        return nullptr;
    const qor::ExpressionToken& left = *operands[0];
    // A unary operator has a single operand; right then aliases left, so the check below reads
    // nothing past the array.
    const qor::ExpressionToken& right = rule->arity == 2 ? *operands[1] : left;
    if (left.mKind != qor::ExpressionToken::VALUE || right.mKind != qor::ExpressionToken::VALUE)
        return nullptr;
    const std::int32_t k = rule->arity == 2 ? key(left.mType, right.mType) : left.mType;
    const auto found = rule->types.find(k);
    if (found == rule->types.end()) {
        QOR_LOG_WARN("Condition operator refuses its operand types, opcode: " << opcode << ", types: " << k);
        return nullptr;
    }
    const std::int32_t working = found->second;
    qor::ExpressionToken* result = acquireToken();

    auto compare = [&](auto less, auto equal) {
        switch (opcode) {
        case OP_EQ:
            return equal();
        case OP_NE:
            return !equal();
        case OP_LT:
            return less(left, right);
        case OP_LE:
            return less(left, right) || equal();
        case OP_GT:
            return less(right, left);
        default: // OP_GE
            return less(right, left) || equal();
        }
    };
    switch (opcode) {
    case OP_EQ:
    case OP_NE:
    case OP_LT:
    case OP_LE:
    case OP_GT:
    case OP_GE: {
        bool value = false;
        // Ordering of bools goes through ints, so false < true; their equality is left to the bool
        // branch below.
        if (working == I || (working == B && opcode != OP_EQ && opcode != OP_NE))
            value = compare([](const auto& a, const auto& b) { return a.asInt() < b.asInt(); },
                            [&] { return left.asInt() == right.asInt(); });
        else if (working == F)
            // Any comparison with a NaN is false; "!=" is then true.
            value = compare([](const auto& a, const auto& b) { return a.asFloat() < b.asFloat(); },
                            [&] { return left.asFloat() == right.asFloat(); });
        else if (working == B)
            value = compare([](const auto&, const auto&) { return false; },
                            [&] { return left.asBool() == right.asBool(); });
        else
            value = compare([](const auto& a, const auto& b) { return a.mText < b.mText; },
                            [&] { return left.mText == right.mText; });
        // In the text case above, order goes by characters and not by numeric value: "10" < "9" is
        // true.
        result->makeBool(value);
        return result;
    }
    case OP_NOT:
        result->makeBool(!left.asBool());
        return result;
    case OP_AND:
        result->makeBool(left.asBool() && right.asBool());
        return result;
    case OP_OR:
        result->makeBool(left.asBool() || right.asBool());
        return result;
    default:
        break;
    }
    // Apart from the comparisons handled above, only OP_ADD has string rules, so this is always a
    // join.
    if (working == S) {
        std::string text;
        left.appendText(text);
        right.appendText(text);
        result->makeString(text);
        return result;
    }
    // Float division by zero gives an infinity or a NaN and still counts as a value, unlike the
    // int case below, which yields null.
    if (working == F) {
        const float a = left.asFloat();
        const float b = right.asFloat();
        float value = 0.0f;
        switch (opcode) {
        case OP_ADD: value = a + b; break;
        case OP_SUB: value = a - b; break;
        case OP_MUL: value = a * b; break;
        case OP_DIV: value = a / b; break;
        default: value = std::fmod(a, b); break;
        }
        result->makeFloat(value);
        return result;
    }
    // 64 bits hold any sum, difference or product of two ints exactly, so only wrap() cuts the
    // result. Since "7.0" reads as an int, 7.0 / 2.0 lands here too and gives 3.
    const std::int64_t a = left.asInt();
    const std::int64_t b = right.asInt();
    switch (opcode) {
    case OP_ADD:
        result->makeInt(wrap(a + b));
        return result;
    case OP_SUB:
        result->makeInt(wrap(a - b));
        return result;
    case OP_MUL:
        result->makeInt(wrap(a * b));
        return result;
    default:
        break;
    }
    if (b == 0) {
        QOR_LOG_ERROR("Integer division by zero in a condition; it has no value");
        // The result token was taken before this check and has to go back to the pool.
        releaseToken(result);
        return nullptr;
    }
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1)
        QOR_LOG_ERROR("Integer division overflows in a condition; the result wraps");
    // In 64 bits the smallest int divided by -1 is exact; wrap() folds it back.
    result->makeInt(wrap(opcode == OP_DIV ? a / b : a % b));
    return result;
}

// ---- variables and identifiers ---------------------------------------------------------

bool ExpressionEvaluator::substituteVariables(std::string& text, const Variables* variables)
{
    if (variables == nullptr)
        return false;
    bool replaced = false;
    // Each round replaces the first $name$ and searches again from the start, so values may hold
    // further names: with a = "$b$" and b = "door", "$a$" becomes "door" in two rounds. An unknown
    // name or a single $ ends the loop.
    for (int count = 0;; ++count) {
        const std::size_t open = text.find('$');
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find('$', open + 1);
        if (close == std::string::npos)
            break;
        const auto found = variables->find(std::string_view(text).substr(open + 1, close - open - 1));
        if (found == variables->end())
            break;
        // Tested after the lookup, so a text that is finished after exactly kMaxSubstitutions
        // rounds is not reported.
        if (count == kMaxSubstitutions) {
            QOR_LOG_ERROR("Condition variables keep naming each other; substitution stopped, text: " << text);
            break;
        }
        text.replace(open, close - open + 1, found->second);
        replaced = true;
    }
    return replaced;
}

bool ExpressionEvaluator::parseSelector(const std::string& part, std::string& keyword, std::string& id)
{
    const std::size_t open = part.find('[');
    const std::size_t close = part.find(']');
    // Accepts one pair of brackets, with the ] last and something between: "object[door]" passes,
    // while "object", "object[]" and "object[a]x" do not. On failure keyword and id stay as they
    // were.
    if (open == std::string::npos || close == std::string::npos || part.find('[', open + 1) != std::string::npos ||
        part.find(']', close + 1) != std::string::npos || close != part.size() - 1 || close <= open + 1)
        return false;
    keyword = part.substr(0, open);
    id = part.substr(open + 1, close - open - 1);
    trimString(keyword);
    trimString(id);
    toLowerCase(keyword);
    return true;
}

qor::ExpressionToken* ExpressionEvaluator::resolveIdentifier(const qor::ExpressionToken* identifier)
{
    if (identifier == nullptr)
        return nullptr;
    // The text is read as up to two selectors and a property, as in
    // scene[hall].object[door].visible. Ids cannot contain a dot, because the split comes first.
    // mParts is a member, so its contents last only until the next identifier is resolved.
    splitStringInto(mParts, identifier->mText.c_str(), '.');
    for (std::string& part : mParts)
        trimString(part);
    qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* adventureScenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    qor::SceneManager* engineScenes = qor::SceneManager::instance();

    qor::pa::PAScene* adventureScene = nullptr;
    qor::Scene* scene = nullptr;
    qor::pa::PAItem* item = nullptr;
    qor::GraphicObject* object = nullptr;
    std::size_t index = 0;
    std::string keyword;
    std::string id;
    auto missing = [&]() -> qor::ExpressionToken* {
        QOR_LOG_WARN("Condition identifier has no value, identifier: " << identifier->mText);
        return nullptr;
    };

    if (index < mParts.size() && parseSelector(mParts[index], keyword, id) && keyword == "scene") {
        // An adventure scene takes precedence over an engine scene with the same id, and supplies
        // its own engine scene, from which properties such as alpha or modal are read.
        adventureScene = adventureScenes != nullptr ? adventureScenes->getScene(id) : nullptr;
        if (adventureScene != nullptr)
            scene = adventureScene->peekEngineScene();
        else if (engineScenes != nullptr)
            scene = engineScenes->findById(id.c_str());
        if (adventureScene == nullptr && scene == nullptr)
            return missing();
        ++index;
    }
    if (index < mParts.size() && parseSelector(mParts[index], keyword, id) && keyword == "object") {
        // A scene selector narrows the search to that scene. Without one, adventure items are
        // tried first and the engine scenes only if no item has the id.
        if (adventureScene != nullptr) {
            item = adventureScene->findItem(id.c_str(), false);
        } else if (scene != nullptr) {
            object = scene->findObject(id.c_str());
        } else {
            item = adventureScenes != nullptr ? adventureScenes->findItem(id.c_str(), false) : nullptr;
            if (item == nullptr && engineScenes != nullptr)
                object = engineScenes->findObjectRecursive(id.c_str());
        }
        if (item != nullptr) {
            object = item->peekGraphicObject();
            // Reading has a side effect: the saving manager is told that the item changed, even
            // though the condition only looks at it.
            qor::pa::PASavingManager::instance()->markItemChanged(item);
        }
        ++index;
    }
    if (index >= mParts.size())
        return missing();
    const std::string& property = mParts[index];
    // Property names are matched with their case. Where several levels offer one, the item comes
    // before the object and the object before the scene, so scene[hall].object[door].enabled asks
    // a door that was found, not the hall.
    qor::ExpressionToken* value = acquireToken();
    if (property == "enabled" && (item != nullptr || object != nullptr || scene != nullptr))
        value->makeBool(item != nullptr ? item->isEnabled() : object != nullptr ? object->isEnabled() : scene->isEnabled());
    else if (property == "visible" && (object != nullptr || scene != nullptr))
        value->makeBool(object != nullptr ? object->isVisible() : scene->isVisible());
    else if (property == "x" && object != nullptr)
        value->makeFloat(object->getX());
    else if (property == "y" && object != nullptr)
        value->makeFloat(object->getY());
    else if (property == "width" && object != nullptr)
        value->makeFloat(object->getWidth());
    else if (property == "height" && object != nullptr)
        value->makeFloat(object->getHeight());
    else if (property == "rotation" && object != nullptr)
        value->makeFloat(object->getRotation());
    else if (property == "alpha" && (object != nullptr || scene != nullptr))
        value->makeFloat(object != nullptr ? object->getAlpha() : scene->getAlpha());
    else if (property == "layer" && (object != nullptr || scene != nullptr))
        value->makeInt(static_cast<std::int32_t>(object != nullptr ? object->getLayer() : scene->getSceneLayer()));
    else if (property == "state" && item != nullptr)
        value->makeInt(item->getState());
    else if (property == "frame" && object != nullptr && object->getTypeId() == qor::Sprite::sTypeId)
        value->makeInt(static_cast<const qor::Sprite*>(object)->getFrame());
    else if (property == "modal" && scene != nullptr)
        value->makeBool(scene->isModal());
    else if (property == "id" && (item != nullptr || object != nullptr || scene != nullptr))
        value->makeString(item != nullptr ? item->getId() : object != nullptr ? object->getId() : scene->getId());
    else if (property == "userData" && item != nullptr)
        value->makeString(item->getUserDataString());
    else if (property == "type" && adventureScene != nullptr)
        value->makeString(adventureScene->getType());
    else if (property == "pickable" && item != nullptr)
        value->makeBool(item->isPickable());
    else {
        // The token was taken before the property was known, so it goes back to the pool when no
        // branch has used it.
        releaseToken(value);
        return missing();
    }
    return value;
}

// The expression language: every operator over its type table, precedence,
// variables, hostile texts with defined results, and identifiers against a
// small fixture game.

#include "AdventureGame.h"
#include "ExpressionEvaluator.h"
#include "GraphicObject.h"
#include "InstallFixture.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "RecordingPlatform.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "ScenePlatform.h"
#include "ThreadManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace qor;
using qor::pa::PAManager;

namespace {

// "int 3", "float 2.800", "string a1", "bool 1", or "none".
std::string describe(const ExpressionToken* token)
{
    // An evaluation without a value gives a null token, which is told apart from an empty string
    // value: that one reads as "string " with nothing after it.
    if (token == nullptr)
        return "none";
    // The longest finite float has 39 digits before the point; with sign, point, three decimals
    // and the "float " prefix it takes 50 characters, so 64 are enough.
    char text[64];
    switch (token->mType) {
    case ExpressionToken::INT:
        return "int " + std::to_string(token->mInt);
    case ExpressionToken::FLOAT:
        std::snprintf(text, sizeof text, "float %.3f", static_cast<double>(token->mFloat));
        return text;
    case ExpressionToken::BOOL:
        return std::string("bool ") + (token->mBool ? "1" : "0");
    default:
        return "string " + token->mText;
    }
}

// Evaluates and checks that every token taken for the evaluation went back.
std::string evaluate(const char* text, const ExpressionEvaluator::Variables* variables = nullptr)
{
    // Compiles, evaluates and describes one text. The expression is released before returning, so
    // repeated calls leave no tokens behind. A text that fails to compile returns early, before
    // the token count is compared.
    ExpressionEvaluator* evaluator = ExpressionEvaluator::instance();
    Expression* expression = evaluator->compile(text);
    if (expression == nullptr)
        return "no expression";
    // Taken after compile, so tokens held by the expression itself are part of the baseline and
    // only those taken by evaluate are measured.
    const std::size_t inUse = evaluator->tokenPoolSize() - evaluator->freeTokenCount();
    ExpressionToken* result = evaluator->evaluate(expression, variables);
    // The description must be built before the token is released, since a released token goes back
    // to the pool and may be reused.
    const std::string described = describe(result);
    // This is also reached with a null result, for every text that expects "none".
    evaluator->releaseToken(result);
    EXPECT_EQ(evaluator->tokenPoolSize() - evaluator->freeTokenCount(), inUse) << text;
    evaluator->release(expression);
    return described;
}

class ExpressionTest : public ::testing::Test {
protected:
    // The evaluator is a singleton with its own token pool; destroying it gives each test a fresh
    // pool to count.
    void TearDown() override { ExpressionEvaluator::destroy(); }
};

TEST_F(ExpressionTest, OperatorsFollowTheirTypeTablesAndPrecedence)
{
    // "none" means that the text compiled but has no value, "no expression" that compile returned
    // null. In "1 || 0 && 0" the && binds tighter, so the result is 1, where reading left to right
    // would give 0. The sum 4000000000 wraps by 4294967296 to -294967296. A float cannot hold
    // 16777217, so that literal becomes 16777216 although it reads as an int. The smallest int is
    // built by subtraction, and dividing it by -1 has no int result, so it wraps to itself.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        // arithmetic and its types
        {"7 / 2", "int 3"},
        {"7.0 / 2", "int 3"}, // a whole literal reads as an int
        {"7 / 2.5", "float 2.800"},
        {"0 - 7 % 3", "int -1"},
        {"7.5 % 2", "float 1.500"},
        {"3 * 2 + 1", "int 7"},
        {"3 * (2 + 1)", "int 9"},
        {"1.5 / 0", "float inf"},
        {"\"a\" + 1", "string a1"},
        {"1.5 + \"x\"", "string 1.500x"},
        {"true + \"x\"", "string 1x"},
        {"true + 1", "none"},
        {"\"a\" - \"b\"", "none"},
        {"2000000000 + 2000000000", "int -294967296"}, // wraps, never overflows
        // comparisons
        {"1 < 2 == true", "bool 1"},
        {"!1 == 0", "bool 1"},
        {"1 || 0 && 0", "bool 1"},
        {"1 == 1.0", "bool 1"},
        {"1 == 1.5", "bool 0"},
        {"true == 1", "bool 1"},
        {"false < true", "bool 1"},
        {"2 >= 2 && 1 <= 0 || 4 != 4", "bool 0"},
        {"\"abc\" < \"abd\"", "bool 1"},
        {"\"ab\" < \"abc\"", "bool 1"},
        {"\"b\" == \"B\"", "bool 0"},
        {"\"b\" > 1", "none"},
        {"!\"b\"", "none"},
        {"\"a\" && 1", "none"},
        // literals and the end of the token stream
        {"TRUE", "bool 1"},
        {"1 = 1", "int 1"},
        {"16777217", "int 16777216"},
        {"1e20", "float 100000002004087734272.000"},
        {"1e-50 == 0", "bool 1"}, // too small for a float: 0, as single precision holds it
        // missing values
        {"1 +", "none"},
        {"!", "none"},
        {"()", "none"},
        {"7 / 0", "none"},
        {"7 % 0", "none"},
        {"(0 - 2000000000 - 147483648) / (0 - 1)", "int -2147483648"}, // wraps, logged
        {"(0 - 2000000000 - 147483648) % (0 - 1)", "int 0"},
        {"#object[nothing].state#", "none"},
        {"#object[nothing].state# == 1 || 1", "none"},
        // texts that compile to nothing
        {"", "no expression"},
        {"  \t\n", "no expression"},
        {"(1 == 1", "no expression"},
        {"1 == 1)", "no expression"},
        {"False", "no expression"},
        {"$sentItem$ == 1", "no expression"},
        {"\"open", "no expression"},
        {"#open", "no expression"},
        // a number past a float's range has no value to compute with
        {"1e39", "no expression"},
        {"1 + 1e39 * 0", "no expression"},
    };
    // The text is added to each failure message, because all rows share this one line.
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, ConditionsReadValuesAsBooleans)
{
    ExpressionEvaluator* evaluator = ExpressionEvaluator::instance();
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"0.5", true}, {"0", false}, {"\"x\"", false}, {"7 / 0", false}, {"1 +", false},
                 {"1 = 1", true}, {"0 / 0.0", false}, {"(0.5 - 0.5) / (0.5 - 0.5)", true}}; // NaN is true
    for (const auto& c : cases) {
        Expression* expression = evaluator->compile(c.text);
        EXPECT_EQ(evaluator->evaluateToBool(expression, nullptr), c.expected) << c.text;
        evaluator->release(expression);
    }
}

TEST_F(ExpressionTest, VariablesAreReplacedAsTextAndSelfReferenceStops)
{
    ExpressionEvaluator* evaluator = ExpressionEvaluator::instance();
    // "self" grows by two brackets at each replacement, while "ping" and "pong" swap for ever at
    // the same length. A limit on the text's size alone would therefore never stop the second
    // pair.
    const ExpressionEvaluator::Variables variables = {
        {"sentItem", "door"}, {"self", "<$self$>"}, {"ping", "$pong$"}, {"pong", "$ping$"}};
    std::string text = "$sentItem$-$sentItem$";
    EXPECT_TRUE(evaluator->substituteVariables(text, &variables));
    EXPECT_EQ(text, "door-door");
    // The unknown name comes first, so the known one after it is left as it was too, and the false
    // result tells the caller that names remain.
    text = "$unknown$ $sentItem$"; // stops at the unknown name
    EXPECT_FALSE(evaluator->substituteVariables(text, &variables));
    EXPECT_EQ(text, "$unknown$ $sentItem$");

    takeLogLines();
    for (const char* looping : {"$self$", "$ping$"}) {
        text = looping;
        EXPECT_TRUE(evaluator->substituteVariables(text, &variables));
        // Reaching the limit still returns true, so the bounded length and the log line below are
        // what show that the replacing was cut off.
        EXPECT_LT(text.size(), 1000u);
    }
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Condition variables keep naming each other"));

    // The replacement happens on the raw text before it is compiled, which is why it also works
    // inside a quoted string.
    EXPECT_EQ(evaluate("\"$sentItem$\" == \"door\"", &variables), "bool 1");
    // Here the literal "$sentItem$" is compared with "door", which is an ordinary false and not a
    // missing value.
    EXPECT_EQ(evaluate("\"$sentItem$\" == \"door\""), "bool 0"); // no variables: text as written
}

TEST_F(ExpressionTest, LongAndDeepTextsHaveDefinedResults)
{
    // Builds 5000 ones joined by 4999 plus signs, a long flat chain as opposed to the deep nesting
    // below.
    std::string sum = "1";
    for (int i = 1; i < 5000; ++i)
        sum += " + 1";
    EXPECT_EQ(evaluate(sum.c_str()), "int 5000"); // 9999 tokens

    // Nesting ten thousand levels deep must still give the inner value, and the same depth left
    // unclosed must be refused as a whole.
    const std::string deep = std::string(10000, '(') + "1" + std::string(10000, ')');
    EXPECT_EQ(evaluate(deep.c_str()), "int 1");
    const std::string open = std::string(10000, '(') + "1";
    EXPECT_EQ(evaluate(open.c_str()), "no expression");

    // The values cycle through 0 to 6 with no operator between them. The last is 9999 % 7 = 3, so
    // the result is "int 3".
    std::string values; // many values side by side: the last one counts
    for (int i = 0; i < 10000; ++i)
        values += std::to_string(i % 7) + " ";
    EXPECT_EQ(evaluate(values.c_str()), "int " + std::to_string(9999 % 7));
    ExpressionEvaluator* evaluator = ExpressionEvaluator::instance();
    // With every expression released, the whole pool must be free. This also covers the unclosed
    // text above, where compile returned null and left the caller nothing to release.
    EXPECT_EQ(evaluator->freeTokenCount(), evaluator->tokenPoolSize()); // nothing leaked
}

// Identifiers against the fixture game.
class IdentifierTest : public ::testing::Test {
protected:
    // The game starts from the files member, which is constructed before SetUp and destroyed after
    // TearDown, so it outlives the running game.
    void SetUp() override { manager = startAdventure(files); }
    void TearDown() override { stopAdventure(); }

    ScenePlatform platform;
    AdventureFiles files;
    // Set by startAdventure and never deleted by the fixture; stopAdventure ends the game.
    PAManager* manager = nullptr;
};

TEST_F(IdentifierTest, IdentifiersReadItemsObjectsAndScenes)
{
    // An assertion, not an expectation: if the scenes were not loaded, the rows below would fail
    // for a reason unrelated to their identifiers.
    ASSERT_TRUE(manager->getSceneManager()->isAllLoaded());
    // These are filled in between the # signs, so "#scene[$s$].object[$i$].enabled#" reads the
    // lamp in the hall.
    const ExpressionEvaluator::Variables variables = {{"s", "hall"}, {"i", "lamp"}};
    // Keywords such as OBJECT ignore case and spaces between the parts are accepted, but a
    // property name must match exactly. An identifier that leads nowhere compiles and yields
    // "none", even with an unknown variable inside it. An object is looked up in the named scene
    // only, so the coin is not found through the hall.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"#object[lamp].visible#", "bool 1"},
        {"#object[chest].state# == 0", "bool 1"},
        {"#OBJECT[chest].state#", "int 0"},
        {"#object[chest].State#", "none"}, // property names are exact
        {"# scene [ hall ] . object[key] . pickable #", "bool 1"},
        {"#scene[hall].object[lamp].x#", "float 100.000"},
        {"#object[lamp].width#", "float 40.000"},
        {"#object[lamp].id#", "string lamp"},
        {"#object[lamp].userData#", "string "},
        {"#object[clock].frame#", "int 0"},
        {"#object[lamp].frame#", "none"}, // not a sprite
        {"#scene[hall].visible#", "bool 0"},
        {"#scene[hall].modal#", "bool 0"},
        {"#scene[hall].type#", "string "},
        {"#scene[hall].enabled# == false", "bool 1"},
        {"#scene[SCN_hall].id#", "string SCN_hall"}, // an engine scene alone
        {"#scene[SCN_hall].object[lamp].x#", "float 100.000"},
        {"#scene[hall].object[coin].x#", "none"}, // the coin is in the cellar
        {"#scene[nowhere].enabled#", "none"},
        {"#object[lamp]#", "none"},
        {"#scene[$s$].object[$i$].enabled#", "bool 1"},
        {"#scene[$unknown$].object[$i$].state#", "none"},
        {"##", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.text, &variables), c.expected) << c.text;
}

} // namespace

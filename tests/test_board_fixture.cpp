// The board fixture itself: a restore goes through the scene's definition
// before the saved state, in both orders, and input and sounds travel the
// game's own ways.

#include "BoardFixture.h"

#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "Sprite.h"

#include <gtest/gtest.h>

using namespace boardtest;

namespace {

const char* const kItems = "<item><id>lamp</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";

std::string objects()
{
    return "<sprite><id>lamp</id><sprite-id>SPR_grid</sprite-id><position>100 100</position><size>40 40</size>"
           "</sprite>"
           "<button><id>bell</id><sprite-id>SPR_grid</sprite-id><position>400 300</position><size>64 64</size>"
           "<transparent-pick>0</transparent-pick>"
           "<state><id>normal</id><frame>0</frame></state><state><id>hover</id><frame>1</frame></state>"
           "<state><id>pressed</id><frame>2</frame><soundeffect>SND_bell</soundeffect></state></button>";
}

struct Clicks : qor::EventReceiver {
    int count = 0;
    static bool heard(qor::EventReceiver* receiver, const qor::Event*)
    {
        ++static_cast<Clicks*>(receiver)->count;
        return false;
    }
};

class BoardFixtureTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        soundIds = {"SND_bell"};
        defineScene(kItems, objects());
        startBoard();
    }
};

} // namespace

// A restored object takes the saved values over the definition's, whether
// the scene ran before the load or not; the items' states come back too.
TEST_F(BoardFixtureTest, RestoreReadsTheSavedStateOverTheDefinitionInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        object("lamp")->setPosition(300.0f, 250.0f);
        item("lamp")->setState(5);
        const TiXmlElement saved = save(object("lamp"));
        const TiXmlElement lampState = saveItem("lamp");
        restore({saved}, {lampState}, order);
        ASSERT_NE(object("lamp"), nullptr);
        EXPECT_EQ(object("lamp")->getPosition(), qor::Vector2(300.0f, 250.0f));
        EXPECT_EQ(item("lamp")->getState(), 5);
        // The next round starts from the definition again.
        restore({}, {}, order);
        EXPECT_EQ(object("lamp")->getPosition(), qor::Vector2(100.0f, 100.0f));
        EXPECT_EQ(item("lamp")->getState(), 0);
    }
}

// A click goes through the input router to the button, whose pressed look
// plays its sound; the recorder hears it once with its group.
TEST_F(BoardFixtureTest, ClicksReachTheSceneAndTheSoundsPlayedAreRecorded)
{
    auto* bell = dynamic_cast<qor::gui::Button*>(object("bell"));
    ASSERT_NE(bell, nullptr);
    Clicks clicks;
    bell->addListener(qor::gui::ButtonClickEvent::sTypeId, &clicks, &Clicks::heard);
    click(10.0f, 10.0f);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_EQ(recorder.count("SND_bell"), 0);
    click(400.0f, 300.0f);
    EXPECT_EQ(clicks.count, 1);
    ASSERT_EQ(recorder.count("SND_bell"), 1);
    bell->removeListener(qor::gui::ButtonClickEvent::sTypeId, &clicks);
}

// The sound manager on OpenAL Soft's null device with its real sound thread:
// definitions, instances, groups, volumes, pauses and the saved section.

#include "OggVorbisLibrary.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "ThreadManager.h"

#include <AL/al.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace soundtest;
using qor::SoundManager;
using qor::SoundObject;

// OpenAL Soft's mixer thread and the calling thread share its buffers
// through atomics in the uninstrumented library; ThreadSanitizer sees only
// the memcpy and allocation inside it. Scoped to that library alone.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libopenal.so.1\n";
}

namespace {

TempFolder* gFolder = nullptr;
std::string gConfigPath;

constexpr const char* kSounds = R"(<sounds>
  <set><setId>early</setId><soundId>click</soundId></set>
  <sound><soundId>click</soundId><resourceId>short</resourceId></sound>
  <sound><soundId>blip</soundId><resourceId>short</resourceId><autoRemove>1</autoRemove><gain>0.8</gain>
    <minimumGain>0.4</minimumGain><maximumGain>0.9</maximumGain><coneOuterGain>0.5</coneOuterGain></sound>
  <sound><soundId>theme</soundId><resourceId>long</resourceId><type>MUSIC</type><loop>true</loop></sound>
  <sound><soundId>speech</soundId><resourceId>long</resourceId><type>VO</type><streaming>TRUE</streaming></sound>
  <sound><soundId>odd</soundId><resourceId>short</resourceId><type>music</type><streaming>maybe</streaming>
    <position>1.5 2</position><pitchMultiplier>abc</pitchMultiplier></sound>
  <sound><soundId>broken</soundId><resourceId>bad</resourceId><autoRemove>true</autoRemove></sound>
  <sound><soundId>click</soundId><resourceId>long</resourceId></sound>
  <sound><resourceId>short</resourceId></sound>
  <set><setId>mix</setId><soundId>click</soundId><soundId>blip</soundId><soundId>click</soundId>
    <soundId>nonexistent</soundId></set>
  <set><setId>none</setId></set>
  <set><setId>single</setId><soundId>speech</soundId></set>
  <sound><soundId>ambient</soundId><resourceId>long</resourceId><streaming>1</streaming></sound>
</sounds>)";

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        gFolder = new TempFolder();
        addResourceFile(*gFolder, "short", encodeOgg(1, 22050, 22050 / 5, tone(441.0, 22050)));
        // Many pages, so a saved position lies well before the end.
        addResourceFile(*gFolder, "long", encodeOgg(1, 22050, 22050 * 4, noise(9, 0.3f), 0.4f));
        addResourceFile(*gFolder, "bad", std::vector<char>(4000, 'z'));
        gConfigPath = gFolder->file("sounds.xml");
        writeFile(gConfigPath, std::vector<char>(kSounds, kSounds + std::strlen(kSounds)));
    }
    void TearDown() override
    {
        delete gFolder;
        gFolder = nullptr;
    }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// Waits for what the sound thread does on its ticks. The bound only ends a
// test that would otherwise hang; a slow machine never reaches it.
template <class Condition>
bool waitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void sleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearLog();
        mManager = std::make_unique<SoundManager>();
        mManager->loadConfig(gConfigPath.c_str());
    }
    void TearDown() override { mManager.reset(); }

    SoundManager& sm() { return *mManager; }
    std::uint32_t configId(const char* name)
    {
        std::uint32_t id = 0;
        EXPECT_TRUE(sm().getConfigId(name, &id)) << name;
        return id;
    }

    std::unique_ptr<SoundManager> mManager;
};

const char* text(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent != nullptr ? parent->FirstChildElement(name) : nullptr;
    return child != nullptr && child->GetText() != nullptr ? child->GetText() : "(absent)";
}

const TiXmlElement* savedInstance(const TiXmlElement& saved, std::uint32_t id)
{
    const TiXmlElement* list = saved.FirstChildElement("sound-instances");
    for (const TiXmlElement* e = list->FirstChildElement("sound-instance"); e; e = e->NextSiblingElement())
        if (std::to_string(id) == text(e, "id"))
            return e;
    return nullptr;
}

} // namespace

TEST_F(SoundManagerTest, DefinitionsLoadWithTheirDefaultsAndIds)
{
    EXPECT_EQ(configId("click"), 0u);
    EXPECT_EQ(configId("ambient"), 7u);
    const SoundManager::SoundConfigEntry* click = sm().findConfig("click");
    ASSERT_NE(click, nullptr);
    // Only soundId and resourceId given: every default.
    EXPECT_EQ(click->mResourceId, "short") << "a second definition of a name must not win";
    EXPECT_FALSE(click->mStreaming);
    EXPECT_FALSE(click->mLoop);
    EXPECT_FALSE(click->mAutoRemove);
    EXPECT_EQ(click->mType, SoundManager::SFX);
    EXPECT_EQ(click->mPitchMultiplier, 1.0f);
    EXPECT_EQ(click->mGain, 1.0f);
    EXPECT_EQ(click->mMinimumGain, 0.0f);
    EXPECT_EQ(click->mMaximumGain, 1.0f);
    EXPECT_EQ(click->mConeOuterGain, 1.0f);
    EXPECT_EQ(click->mConeInnerAngle, 360.0f);
    EXPECT_EQ(click->mMaximumDistance, 1.0f);
    const char* name = nullptr;
    ASSERT_TRUE(sm().getConfigName(6, &name));
    EXPECT_STREQ(name, "click");
    EXPECT_EQ(sm().findConfigById(6)->mResourceId, "long");

    struct Case {
        const char* sound;
        bool streaming;
        SoundManager::SoundType type;
    };
    for (const Case& c : {Case{"speech", true, SoundManager::VO}, Case{"ambient", true, SoundManager::SFX},
                          Case{"theme", false, SoundManager::MUSIC}, Case{"odd", false, SoundManager::SFX}}) {
        const SoundManager::SoundConfigEntry* config = sm().findConfig(c.sound);
        ASSERT_NE(config, nullptr) << c.sound;
        EXPECT_EQ(config->mStreaming, c.streaming) << c.sound;
        EXPECT_EQ(config->mType, c.type) << c.sound;
    }
    const SoundManager::SoundConfigEntry* odd = sm().findConfig("odd");
    EXPECT_EQ(odd->mPosition[0], 1.5f);
    EXPECT_EQ(odd->mPosition[1], 2.0f);
    EXPECT_EQ(odd->mPosition[2], 0.0f);
    EXPECT_EQ(odd->mPitchMultiplier, 1.0f);
    EXPECT_TRUE(logged("Unknown sound type"));
    EXPECT_TRUE(logged("without soundId"));

    // Sets: one listed before the sounds, repeats kept, unknown members
    // skipped, an empty set registered and the sets after it read.
    struct SetCase {
        const char* set;
        std::vector<std::uint32_t> members;
    };
    for (const SetCase& c : {SetCase{"early", {0}}, SetCase{"mix", {0, 1, 0}}, SetCase{"none", {}},
                             SetCase{"single", {3}}}) {
        std::uint32_t setId = 0;
        ASSERT_TRUE(sm().getSetId(c.set, &setId)) << c.set;
        ASSERT_NE(sm().findSet(setId), nullptr);
        EXPECT_EQ(*sm().findSet(setId), c.members) << c.set;
    }
    EXPECT_TRUE(logged("nonexistent"));
}

TEST_F(SoundManagerTest, MissingOrForeignConfigFileLoadsNothing)
{
    SoundManager& manager = sm();
    manager.loadConfig(gFolder->file("absent.xml").c_str());
    const std::string other = gFolder->file("other.xml");
    writeFile(other, std::vector<char>{'<', 'x', '/', '>'});
    manager.loadConfig(other.c_str());
    std::uint32_t id = 0;
    EXPECT_FALSE(manager.getConfigId("", &id));
    EXPECT_FALSE(manager.getConfigId(nullptr, &id));
    EXPECT_TRUE(logged("absent.xml"));
}

TEST_F(SoundManagerTest, IdsOnlyGrowAndUnplayedInstancesStay)
{
    EXPECT_EQ(sm().createInstanceByName("click", 1), 0u);
    EXPECT_EQ(sm().createInstanceByName("blip", 1), 1u);
    sm().removeInstance(0);
    EXPECT_FALSE(sm().hasInstance(0));
    EXPECT_EQ(sm().createInstanceByName("click", 1), 2u);
    // Auto-remove but never played: the thread leaves it alone.
    sleepMs(200);
    EXPECT_TRUE(sm().hasInstance(1));
    EXPECT_TRUE(sm().getAutoRemove(1));
    EXPECT_TRUE(sm().isStopped(1));
}

TEST_F(SoundManagerTest, ThreadRemovesFinishedPlayAndForgetInstances)
{
    // "click" has no auto-remove of its own: play and forget sets it. The
    // ticks are held while the short sound is looked at.
    sm().setPaused(true);
    const std::uint32_t click = sm().playSoundByName("click", 1);
    EXPECT_TRUE(sm().getAutoRemove(click));
    EXPECT_TRUE(sm().isPlaying(click));
    sm().setPaused(false);
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(click); })) << "finished sound not removed";

    // A looping sound never ends; stopping it lets the next tick remove it.
    const std::uint32_t theme = sm().playSoundByName("theme", 1);
    sleepMs(120);
    EXPECT_TRUE(sm().hasInstance(theme));
    sm().stop(theme);
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(theme); }));

    // Without auto-remove a finished instance stays, stopped.
    const std::uint32_t kept = sm().createInstanceByName("click", 1);
    sm().play(kept);
    EXPECT_TRUE(waitFor([&] { return sm().isStopped(kept); }));
    sleepMs(100);
    EXPECT_TRUE(sm().hasInstance(kept));
}

TEST_F(SoundManagerTest, BadFileIsSilentStoppedAndRemovedOnTheNextTick)
{
    const std::uint32_t id = sm().playSoundByName("broken", 1);
    ASSERT_NE(id, SoundManager::kNoInstance);
    // The sound thread opens it: it stops there, as a sound without samples.
    EXPECT_TRUE(waitFor([&] { return sm().getState(id) == SoundObject::STOPPED; }));
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(id); }));
    EXPECT_TRUE(logged("Cannot open Ogg Vorbis sound"));
}

TEST_F(SoundManagerTest, FocusPauseHoldsRemovalsUntilCleared)
{
    sm().setPaused(true);
    EXPECT_TRUE(sm().isPaused());
    const std::uint32_t id = sm().playSoundByName("broken", 1);
    sleepMs(200);
    EXPECT_TRUE(sm().hasInstance(id)) << "a paused tick removed an instance";
    sm().setPaused(false);
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(id); }));
}

TEST_F(SoundManagerTest, GroupsFollowMembership)
{
    const std::uint32_t id = sm().createInstanceByName("click", 5);
    sm().addToGroup(id, 7);
    sm().addToGroup(id, 7);
    EXPECT_EQ(sm().getInstanceGroups(id), (std::vector<std::uint32_t>{5, 7}));
    sm().removeFromGroup(id, 5);
    EXPECT_EQ(sm().getInstanceGroups(id), (std::vector<std::uint32_t>{7}));
    std::vector<std::uint32_t> members{99};
    sm().getGroupInstances(5, members);
    EXPECT_EQ(members, (std::vector<std::uint32_t>{99})) << "the caller's list is appended to";
    sm().getGroupInstances(7, members);
    EXPECT_EQ(members, (std::vector<std::uint32_t>{99, id}));
    std::vector<std::uint32_t> groups;
    sm().getGroupIds(groups);
    EXPECT_EQ(groups, (std::vector<std::uint32_t>{5, 7}));

    // Playing a group marks its members started: stopped, they are removed.
    const std::uint32_t other = sm().createInstanceByName("blip", 7);
    sm().setPaused(true);
    sm().playGroup(7);
    EXPECT_TRUE(sm().isPlaying(id));
    sm().stopGroup(7);
    sm().setPaused(false);
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(other); })) << "blip has auto-remove";
    EXPECT_TRUE(sm().hasInstance(id));
}

TEST_F(SoundManagerTest, PauseAllSparesMusicAndResumeAllPlaysWhatItPaused)
{
    const std::uint32_t music = sm().playSoundByName("theme", 1);
    const std::uint32_t sfx = sm().playSoundByName("ambient", 1);
    const std::uint32_t vo = sm().playSoundByName("speech", 1);
    sm().pauseAll();
    EXPECT_TRUE(sm().isPlaying(music));
    EXPECT_TRUE(sm().isInstancePaused(sfx));
    EXPECT_TRUE(sm().isInstancePaused(vo));
    // A second pauseAll before resumeAll pauses nothing, not even new sounds.
    const std::uint32_t later = sm().playSoundByName("ambient", 1);
    sm().pauseAll();
    EXPECT_TRUE(sm().isPlaying(later));
    sm().removeInstance(vo);
    sm().resumeAll();
    EXPECT_TRUE(sm().isPlaying(sfx));
    EXPECT_FALSE(sm().hasInstance(vo));

    // With no instance at all the remembered ids wait.
    sm().pauseAll();
    for (std::uint32_t id : {music, sfx, later})
        sm().removeInstance(id);
    ASSERT_EQ(sm().instanceCount(), 0u);
    sm().resumeAll();
    const std::uint32_t fresh = sm().playSoundByName("ambient", 1);
    sm().pauseAll();
    EXPECT_TRUE(sm().isPlaying(fresh)) << "remembered ids were dropped without a resume";
}

TEST_F(SoundManagerTest, GainsFollowDefinitionTypeInstanceAndGlobalVolumes)
{
    sm().setTypeVolume(SoundManager::SFX, 0.5f);
    const std::uint32_t id = sm().createInstanceByName("blip", 1);
    sm().setInstanceVolume(id, 0.5f);
    EXPECT_NEAR(sm().getInstanceGain(id), 0.2f, 1e-6);
    EXPECT_NEAR(sm().getInstanceMinGain(id), 0.1f, 1e-6);
    EXPECT_NEAR(sm().getInstanceMaxGain(id), 0.225f, 1e-6);
    EXPECT_NEAR(sm().getInstanceConeOuterGain(id), 0.125f, 1e-6);

    struct Clamp {
        float given;
        float stored;
    };
    for (const Clamp& c : {Clamp{1.5f, 1.0f}, Clamp{-0.2f, 0.0f}, Clamp{0.3f, 0.3f}}) {
        sm().setInstanceVolume(id, c.given);
        EXPECT_EQ(sm().getInstanceVolume(id), c.stored) << c.given;
    }
    // A direct gain lasts until the next volume change.
    sm().setInstanceGain(id, 0.7f);
    EXPECT_NEAR(sm().getInstanceGain(id), 0.7f, 1e-6);
    sm().setInstanceVolume(id, 1.0f);
    EXPECT_NEAR(sm().getInstanceGain(id), 0.4f, 1e-6);

    const std::uint32_t music = sm().createInstanceByName("theme", 2);
    sm().setInstanceVolume(music, 0.5f);
    sm().setTypeVolume(SoundManager::MUSIC, 0.0f);
    EXPECT_EQ(sm().getInstanceGain(music), 0.0f);
    const std::uint32_t later = sm().createInstanceByName("theme", 2);
    EXPECT_EQ(sm().getInstanceGain(later), 0.0f);
    sm().setTypeVolume(SoundManager::MUSIC, 1.0f);
    EXPECT_NEAR(sm().getInstanceGain(music), 0.5f, 1e-6);
    EXPECT_NEAR(sm().getInstanceGain(later), 1.0f, 1e-6);

    sm().setGroupVolume(2, 0.25f);
    EXPECT_EQ(sm().getInstanceVolume(music), 0.25f);
    EXPECT_EQ(sm().getInstanceVolume(later), 0.25f);
    sm().setGroupVolume(12345, 0.0f);

    // Types outside 0..3 are refused; the fourth, nameless type holds a volume.
    sm().setTypeVolume(-1, 0.0f);
    sm().setTypeVolume(4, 0.0f);
    EXPECT_EQ(sm().getTypeVolume(-1), 0.0f);
    EXPECT_EQ(sm().getTypeVolume(4), 0.0f);
    EXPECT_TRUE(logged("Sound type out of range"));
    sm().setTypeVolume(3, 0.75f);
    EXPECT_EQ(sm().getTypeVolume(3), 0.75f);
    EXPECT_EQ(sm().getInstanceVolume(999), 0.0f);
}

TEST_F(SoundManagerTest, BadNamesIdsAndIndicesCreateNothing)
{
    std::uint32_t mix = 0;
    std::uint32_t none = 0;
    ASSERT_TRUE(sm().getSetId("mix", &mix));
    ASSERT_TRUE(sm().getSetId("none", &none));
    const std::function<std::uint32_t()> attempts[] = {
        [&] { return sm().createInstanceFromSetByName("mix", 3, 1); },
        [&] { return sm().createInstanceFromSetById(mix, 0xFFFFFFFFu, 1); },
        [&] { return sm().createInstanceFromSetById(none, 0, 1); },
        [&] { return sm().createRandomInstanceFromSetById(none, 1); },
        [&] { return sm().createRandomInstanceFromSetByName("none", 1); },
        [&] { return sm().createRandomInstanceFromSetByName("no-such-set", 1); },
        [&] { return sm().createInstanceFromSetById(999, 0, 1); },
        [&] { return sm().createInstanceByName("no-such-sound", 1); },
        [&] { return sm().createInstanceByName(nullptr, 1); },
        [&] { return sm().createInstanceById(999, 1); },
        [&] { return sm().playSoundFromSetByName("mix", 4, 1); },
        [&] { return sm().playRandomSoundFromSetById(none, 1); },
    };
    for (std::size_t i = 0; i < std::size(attempts); ++i) {
        clearLog();
        const std::uint32_t id = attempts[i]();
        EXPECT_EQ(id, SoundManager::kNoInstance) << "attempt " << i;
        EXPECT_EQ(sm().instanceCount(), 0u) << "attempt " << i;
        // Callers go on with the result without testing it.
        sm().addToGroup(id, 3);
        sm().play(id);
        sm().setAutoRemove(id, true);
        sm().setInstanceVolume(id, 0.5f);
        EXPECT_FALSE(sm().hasInstance(id));
    }
    EXPECT_EQ(sm().createInstanceFromSetByName("mix", 2, 1), 0u);

    // A set of one member always gives that member.
    for (int i = 0; i < 5; ++i)
        sm().createRandomInstanceFromSetByName("single", 1);
    TiXmlElement saved("x");
    sm().saveState(&saved);
    int speech = 0;
    for (const TiXmlElement* e = saved.FirstChildElement("sound-instances")->FirstChildElement(); e;
         e = e->NextSiblingElement())
        speech += std::string(text(e, "config-id")) == "speech";
    EXPECT_EQ(speech, 5);
}

TEST_F(SoundManagerTest, FreshSaveHoldsTheListenerDefaults)
{
    TiXmlElement saved("");
    sm().saveState(&saved);
    EXPECT_STREQ(saved.Value(), "sound-manager");
    const std::pair<const char*, const char*> expected[] = {
        {"instance-indexer", "0"},
        {"global-volume", "1.000"},
        {"distance-model", "DIST_MODEL_INV_CLAMP"},
        {"listener-gain", "1.000"},
        {"listener-position", "0.000 0.000 0.000"},
        {"listener-velocity", "0.000 0.000 0.000"},
        {"listener-orientation", "0.000 0.000 -1.000 0.000 1.000 0.000"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_STREQ(text(&saved, name), value) << name;
    ASSERT_NE(saved.FirstChildElement("sound-instances"), nullptr);
    EXPECT_EQ(saved.FirstChildElement("sound-instances")->FirstChildElement(), nullptr);
}

TEST_F(SoundManagerTest, SavedSectionRoundTripsWhatDiffers)
{
    const std::uint32_t notRemoved = sm().createInstanceByName("blip", 1); // definition says remove
    sm().setAutoRemove(notRemoved, false);
    const std::uint32_t forgotten = sm().playSoundByName("ambient", 1); // definition says keep
    const std::uint32_t quieter = sm().createInstanceByName("theme", 1);
    sm().setInstanceVolume(quieter, 0.25f);
    sm().addToGroup(quieter, 9);
    const std::uint32_t muted = sm().createInstanceByName("ambient", 2);
    sm().play(muted);
    sm().setInstanceVolume(muted, 0.0f);
    const std::uint32_t paused = sm().createInstanceByName("speech", 3);
    sm().play(paused);
    sm().pause(paused);
    sm().setInstancePosition(paused, 1.0f, 2.0f, 3.0f);

    TiXmlElement saved("");
    sm().saveState(&saved);
    EXPECT_STREQ(text(savedInstance(saved, notRemoved), "auto-remove"), "0");
    EXPECT_STREQ(text(savedInstance(saved, forgotten), "auto-remove"), "1");
    EXPECT_STREQ(text(savedInstance(saved, quieter), "auto-remove"), "(absent)");
    EXPECT_STREQ(text(savedInstance(saved, quieter), "volume"), "0.250");
    EXPECT_STREQ(text(savedInstance(saved, forgotten), "volume"), "(absent)");

    // Something live before the restore goes; an unknown definition and a
    // repeated id in the save are skipped.
    const std::uint32_t live = sm().createInstanceByName("click", 4);
    TiXmlElement* list = saved.FirstChildElement("sound-instances");
    TiXmlElement repeated(*savedInstance(saved, notRemoved));
    list->InsertEndChild(repeated);
    TiXmlElement unknown(*savedInstance(saved, quieter));
    unknown.FirstChildElement("config-id")->FirstChild()->SetValue("gone");
    unknown.FirstChildElement("id")->FirstChild()->SetValue("77");
    list->InsertEndChild(unknown);
    // A counter below the restored ids.
    saved.FirstChildElement("instance-indexer")->FirstChild()->SetValue("1");

    sm().loadState(&saved);
    EXPECT_FALSE(sm().hasInstance(live));
    EXPECT_FALSE(sm().hasInstance(77));
    EXPECT_EQ(sm().instanceCount(), 5u);
    EXPECT_TRUE(logged("used twice"));
    EXPECT_FALSE(sm().getAutoRemove(notRemoved));
    EXPECT_TRUE(sm().getAutoRemove(forgotten));
    EXPECT_EQ(sm().getInstanceVolume(quieter), 0.25f);
    EXPECT_EQ(sm().getInstanceGroups(quieter), (std::vector<std::uint32_t>{1, 9}));
    EXPECT_EQ(sm().getInstanceVolume(muted), 0.0f);
    EXPECT_EQ(sm().getInstanceGain(muted), 0.0f) << "a muted instance came back audible";
    EXPECT_TRUE(sm().isPlaying(muted));
    EXPECT_TRUE(sm().isInstancePaused(paused));
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    sm().getInstancePosition(paused, &x, &y, &z);
    EXPECT_EQ(x + y + z, 6.0f);
    std::vector<std::uint32_t> groups;
    sm().getGroupIds(groups);
    EXPECT_EQ(groups.front(), 0u) << "restoring leaves group 0";

    const std::uint32_t next = sm().createInstanceByName("click", 1);
    EXPECT_GT(next, paused) << "a new id collides with restored ones";
    EXPECT_NE(next, SoundManager::kNoInstance);
}

namespace {

// Holds the sound thread inside its refill pass, at the next sound object,
// until opened, or lets it on to the next object.
class RefillGate {
public:
    static void hook(void* gate) { static_cast<RefillGate*>(gate)->pass(); }
    // Whether the thread has come to the gate that many times.
    bool waitForArrival(int milliseconds, int arrivals = 1)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [&] { return mArrivals >= arrivals; });
    }
    void letOneThrough()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mLetThrough;
        mChanged.notify_all();
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    void pass()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mArrivals;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mOpen || mLetThrough > 0; });
        if (!mOpen)
            --mLetThrough;
    }
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mArrivals = 0;
    int mLetThrough = 0;
    bool mOpen = false;
};

class SoundRefillTest : public SoundManagerTest {
protected:
    // Opened before the manager goes, whatever failed: its shutdown waits
    // for the held tick.
    void TearDown() override
    {
        mGate.open();
        SoundManagerTest::TearDown();
    }
    void holdRefills() { sm().setRefillHook(&RefillGate::hook, &mGate); }

    RefillGate mGate;
};

} // namespace

TEST_F(SoundRefillTest, MainThreadCallsDoNotWaitForARefillPass)
{
    // A four-second stream, refilled by the ticks.
    const std::uint32_t stream = sm().createInstanceByName("ambient", 1);
    sm().play(stream);
    holdRefills();
    ASSERT_TRUE(mGate.waitForArrival(60000)) << "no refill pass began";

    // What a frame does while the sound thread is held in the pass: change a
    // volume, play a click, write the saved section. Run aside, so a call
    // that waits for the pass is reported instead of hanging the test.
    auto calls = std::async(std::launch::async, [&] {
        sm().setInstanceVolume(stream, 0.25f);
        const std::uint32_t click = sm().playSoundByName("blip", 2);
        TiXmlElement saved("");
        sm().saveState(&saved);
        return std::make_pair(click, savedInstance(saved, stream) != nullptr && savedInstance(saved, click) != nullptr);
    });
    const bool done = calls.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    mGate.open();
    EXPECT_TRUE(done) << "a main-thread sound call waited for the refill pass";
    const auto [click, bothSaved] = calls.get();
    EXPECT_TRUE(bothSaved);
    EXPECT_FLOAT_EQ(sm().getInstanceVolume(stream), 0.25f);

    // Released, the ticks go on: the click ends and is removed, the stream
    // plays on.
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(click); })) << "finished click not removed";
    EXPECT_TRUE(sm().isPlaying(stream));
}

TEST_F(SoundRefillTest, PauseAndRemovalDuringARefillPassAreHonoured)
{
    const std::uint32_t theme = sm().playSoundByName("theme", 1);
    holdRefills();
    ASSERT_TRUE(mGate.waitForArrival(60000)) << "no refill pass began";

    // The pass is about to refill "theme": it goes, a bad file takes its
    // pooled sound object (stopped at once, due for removal), and focus is
    // lost before the pass ends.
    sm().removeInstance(theme);
    const std::uint32_t broken = sm().playSoundByName("broken", 1);
    ASSERT_NE(broken, SoundManager::kNoInstance);
    sm().setPaused(true);
    mGate.open();
    sleepMs(200);
    EXPECT_FALSE(sm().hasInstance(theme));
    EXPECT_TRUE(sm().hasInstance(broken)) << "a tick removed an instance after the pause";
    sm().setPaused(false);
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(broken); }));
    EXPECT_EQ(sm().instanceCount(), 0u);
}

TEST(SoundManagerLife, WithoutADeviceEverythingIsHarmless)
{
    SoundManager manager([]() -> ALCdevice_struct* { return nullptr; });
    manager.loadConfig(gConfigPath.c_str());
    EXPECT_FALSE(manager.hasDevice());
    TiXmlElement saved("");
    std::uint32_t id = SoundManager::kNoInstance;
    {
        // Holds the sound thread's tick off, which may end the play-and-forget
        // instance before the save has seen it.
        qor::ThreadManager::ScopedLock table(qor::LockId::SoundTable);
        id = manager.playSoundByName("ambient", 1);
        EXPECT_NE(id, SoundManager::kNoInstance);
        manager.setInstanceVolume(id, 0.5f);
        manager.saveState(&saved);
    }
    EXPECT_STREQ(text(&saved, "distance-model"), "DIST_MODEL_INV_CLAMP");
    EXPECT_STREQ(text(&saved, "listener-orientation"), "0.000 0.000 -1.000 0.000 1.000 0.000");
    const TiXmlElement* object = savedInstance(saved, id) ? savedInstance(saved, id)->FirstChildElement("sound-object")
                                                          : nullptr;
    ASSERT_NE(object, nullptr);
    // The volume set is kept and saved even without a device to play it.
    EXPECT_STREQ(text(object, "gain"), "0.500");
    EXPECT_STREQ(text(object, "position"), "(absent)");
    manager.loadState(&saved);
    // Nothing plays, so the play-and-forget instance ends on a tick.
    EXPECT_TRUE(waitFor([&] { return manager.instanceCount() == 0; }));
}

TEST(SoundManagerLife, ShutdownJoinsTheThreadEvenWhilePaused)
{
    qor::ThreadManager* threads = qor::ThreadManager::instance();
    threads->reapFinished();
    const std::size_t before = threads->threadCount();
    {
        SoundManager manager;
        EXPECT_EQ(threads->threadCount(), before + 1);
        EXPECT_FALSE(manager.isThreadFinished());
        manager.setPaused(true);
        manager.playSoundByName("theme", 1);
    }
    EXPECT_EQ(threads->threadCount(), before) << "the sound thread was not joined";
}

TEST_F(SoundRefillTest, PlayingOpensNothingOnTheCallersThread)
{
    const std::uint32_t stream = sm().createInstanceByName("ambient", 1);
    sm().play(stream);
    holdRefills();
    ASSERT_TRUE(mGate.waitForArrival(60000)) << "no refill pass began";

    // The sound thread is held: a source opened now was opened by the play.
    const std::size_t open = OggVorbisLibrary::instance()->openCount();
    const std::uint32_t click = sm().playSoundByName("blip", 2);
    sm().play(stream);
    EXPECT_TRUE(sm().isPlaying(click)) << "the caller sees the click playing at once";
    EXPECT_EQ(OggVorbisLibrary::instance()->openCount(), open) << "the play opened the sound on the caller's thread";
    mGate.open();
    EXPECT_TRUE(waitFor([&] { return !sm().hasInstance(click); })) << "the click never started or never ended";
    EXPECT_TRUE(sm().isPlaying(stream));
}

// Creating, playing and changing the volume of a sound make no OpenAL call
// on the caller's thread (OpenAL's play and stop hold its locks while the
// mixer runs): the sound thread makes the source at its start and takes
// later changes to OpenAL.
TEST_F(SoundRefillTest, PlayAndVolumeCallsLeaveOpenAlToTheSoundThread)
{
    const std::uint32_t playing = sm().createInstanceByName("ambient", 1);
    sm().play(playing);
    holdRefills();
    ASSERT_TRUE(mGate.waitForArrival(60000)) << "no refill pass began";

    // The sound thread is held: a source made now was made by these calls.
    const std::uint32_t stream = sm().createInstanceByName("ambient", 1);
    sm().play(stream);
    sm().setInstanceVolume(stream, 0.5f);
    sm().setInstanceVolume(playing, 0.25f);
    EXPECT_EQ(sm().getInstanceSourceId(stream), 0u) << "the caller's thread made the OpenAL source";
    EXPECT_TRUE(sm().isPlaying(stream));
    const float gain = sm().getInstanceGain(stream);
    EXPECT_NEAR(gain, 0.5f * sm().getInstanceGain(playing) / 0.25f, 1e-6);
    mGate.open();

    const auto openAlGain = [&](std::uint32_t id) {
        const std::uint32_t source = sm().getInstanceSourceId(id);
        ALfloat value = -1.0f;
        if (source != 0)
            alGetSourcef(source, AL_GAIN, &value);
        return value;
    };
    EXPECT_TRUE(waitFor([&] { return openAlGain(stream) == gain; })) << "the start did not take the properties";
    EXPECT_TRUE(waitFor([&] { return openAlGain(playing) == sm().getInstanceGain(playing); }))
        << "a change to a playing sound never reached OpenAL";
    sm().setInstanceVolume(stream, 1.0f);
    EXPECT_TRUE(waitFor([&] { return openAlGain(stream) == sm().getInstanceGain(stream); }));
    EXPECT_NEAR(sm().getInstanceGain(stream), 2.0f * gain, 1e-6);
}

// A sound saved playing comes back as a play does: PLAYING at once for the
// caller, its saved properties in place before the sound thread makes its
// source, so it is never heard at the definition's gain first.
TEST_F(SoundRefillTest, ASoundRestoredPlayingStartsOnTheSoundThreadAtItsSavedGain)
{
    const std::uint32_t stream = sm().createInstanceByName("ambient", 1);
    sm().play(stream);
    sm().setInstanceGain(stream, 0.0f);
    // Saved once it plays, at a place past its start.
    ASSERT_TRUE(waitFor([&] {
        ALint state = AL_STOPPED;
        if (const std::uint32_t source = sm().getInstanceSourceId(stream); source != 0)
            alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    })) << "the sound never started";
    TiXmlElement saved("");
    sm().saveState(&saved);
    const TiXmlElement* object = savedInstance(saved, stream)->FirstChildElement("sound-object");
    ASSERT_STREQ(text(object, "state"), "PLAYING");
    ASSERT_STREQ(text(object, "gain"), "0.000");
    ASSERT_STRNE(text(object, "sound-source-file-buffer-offset"), "(absent)");
    holdRefills();
    ASSERT_TRUE(mGate.waitForArrival(60000)) << "no refill pass began";

    // The sound thread is held: what is open or made now the load did.
    sm().loadState(&saved);
    EXPECT_TRUE(sm().isPlaying(stream)) << "the caller sees the sound playing at once";
    EXPECT_EQ(OggVorbisLibrary::instance()->openCount(), 0u) << "the load opened the sound on the caller's thread";
    const std::uint32_t early = sm().getInstanceSourceId(stream);
    EXPECT_EQ(early, 0u) << "the load made the OpenAL source on the caller's thread";
    if (early != 0) {
        ALfloat gain = -1.0f;
        alGetSourcef(early, AL_GAIN, &gain);
        EXPECT_EQ(gain, 0.0f) << "the restored sound started at another gain";
    }
    // Saved again before it started, it keeps its place and its gain.
    TiXmlElement again("");
    sm().saveState(&again);
    const TiXmlElement* waiting = savedInstance(again, stream)->FirstChildElement("sound-object");
    EXPECT_STREQ(text(waiting, "state"), "PLAYING");
    EXPECT_STREQ(text(waiting, "sound-source-file-buffer-offset"), text(object, "sound-source-file-buffer-offset"));
    EXPECT_STREQ(text(waiting, "gain"), "0.000");

    // The held pass goes on and starts the sound; the next pass is held
    // before it pushes any property: OpenAL has what the start gave it.
    mGate.letOneThrough();
    ASSERT_TRUE(mGate.waitForArrival(60000, 2)) << "no second refill pass began";
    const std::uint32_t source = sm().getInstanceSourceId(stream);
    ASSERT_NE(source, 0u) << "the sound thread did not start the restored sound";
    ALfloat gain = -1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f) << "the restored sound started at another gain";
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    mGate.open();
    EXPECT_TRUE(sm().isPlaying(stream));
}

TEST_F(SoundManagerTest, StopsAndRemovalsRacingTheSoundThreadLeaveNoDecoderOpen)
{
    // Streams played and stopped or removed at once, or a frame later,
    // while the sound thread starts and refills them: whatever it was
    // decoding when the main thread let go is closed.
    for (int round = 0; round < 60; ++round) {
        const std::uint32_t theme = sm().playSoundByName("theme", 1);
        const std::uint32_t speech = sm().playSoundByName("speech", 1);
        const std::uint32_t ambient = sm().createInstanceByName("ambient", 1);
        sm().play(ambient);
        if (round % 3 == 0)
            sleepMs(1);
        sm().stop(theme);
        sm().removeInstance(speech);
        sm().stop(ambient);
        sm().play(ambient);
        if (round % 2 == 0)
            sm().removeInstance(ambient);
        else
            sm().stopAll();
    }
    sm().stopAll();
    EXPECT_TRUE(waitFor([&] { return OggVorbisLibrary::instance()->openCount() == 0; }))
        << "a decoder stopped while the sound thread held it stayed open";
}

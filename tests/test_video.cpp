// Theora video: clips encoded by the tests (solid frames and a tone) decode
// with the right frame numbers, times and BT.601 colours, play through video
// objects paced by their frame rate, land in their texture row by row, and
// sound reaches OpenAL (null backend) and follows the video's state. Broken
// clips give no frames and no crash.

#include "EventFactory.h"
#include "MemoryTexture.h"
#include "OpenAL_AudioInterface.h"
#include "PlatformTestSupport.h"
#include "ResourceManager.h"
#include "SceneObjectFactory.h"
#include "SceneTestFiles.h"
#include "Sprite.h"
#include "TextureRegistry.h"
#include "VideoClip.h"
#include "VideoFixtures.h"
#include "VideoFrameQueue.h"
#include "VideoObject.h"
#include "VideoStateEvent.h"

#include <AL/alc.h>
#include <tinyxml.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <thread>

using namespace qor;
using namespace videotest;

namespace {

// Y, Cb, Cr in BT.601 video range: luma runs from 16 for black to 235 for white, and a chroma of
// 128 means no colour.
const YCbCr kBlack = {16, 128, 128};
const YCbCr kWhite = {235, 128, 128};
const YCbCr kRed = {81, 90, 240};
const YCbCr kGreen = {145, 54, 34};
const YCbCr kBlue = {41, 240, 110};
const YCbCr kGrey = {128, 128, 128};

// Collects the value of each state event in order of arrival, so a test can compare the whole
// sequence at once. The callback is static and gets its recorder back by a cast, so it must be
// registered with a StateRecorder as receiver and for VideoStateEvent's type.
class StateRecorder : public EventReceiver {
public:
    std::vector<int> states;
    static bool record(EventReceiver* receiver, const Event* event)
    {
        static_cast<StateRecorder*>(receiver)->states.push_back(static_cast<const VideoStateEvent*>(event)->mValue);
        return false;
    }
};

// Gives each test a fresh OpenAL context, a table of clip files and a list of video objects. Tests
// register bytes with addClip() first, then open them by id, either through a VideoClip of their
// own or through video().
class VideoTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // A null name asks for the default device. If none opens, both pointers stay null and the
        // test still runs; the sound test asserts the context for itself.
        mDevice = alcOpenDevice(nullptr);
        if (mDevice != nullptr) {
            mContext = alcCreateContext(mDevice, nullptr);
            alcMakeContextCurrent(mContext);
        }
    }
    void TearDown() override
    {
        // The objects go first, while the textures, the resource table and the OpenAL context they
        // may still use exist.
        mObjects.clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
        if (mContext != nullptr) {
            // OpenAL does not allow the current context to be destroyed, so it is released first.
            // The device can be closed once its context is gone.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(mContext);
        }
        if (mDevice != nullptr)
            alcCloseDevice(mDevice);
        PlatformTest::TearDown();
    }

    void addClip(const std::string& id, const std::vector<char>& bytes)
    {
        files.writeBytes(id + ".ogv", std::vector<unsigned char>(bytes.begin(), bytes.end()));
        mIds[id] = id + ".ogv";
        // The resource list is written and loaded afresh with every id added so far, so that clips
        // added earlier stay in the table.
        std::vector<std::pair<std::string, std::string>> table(mIds.begin(), mIds.end());
        ResourceManager::instance()->loadResourceList(files.resourcesXml(table).c_str());
    }

    // Returns an opened, not yet playing object, 64 by 64 around (64, 64). mObjects keeps
    // ownership, so the pointer holds until TearDown(). The listener is added after open(), so
    // recording starts from there. All objects made here report to the same recorder.
    VideoObject* video(const std::string& id, bool loop = false)
    {
        auto object = std::make_unique<VideoObject>();
        object->setVideoResourceId(id.c_str());
        object->setLoop(loop);
        object->open();
        object->setSize(64.0f, 64.0f);
        object->setPosition(64.0f, 64.0f);
        object->addListener(VideoStateEvent::sTypeId, &recorder, &StateRecorder::record);
        mObjects.push_back(std::move(object));
        return mObjects.back().get();
    }

    // The B, G, R bytes of one converted pixel of the head frame.
    static std::array<int, 3> pixelRgb(const VideoFrame& frame, const VideoClip& clip, int x, int y)
    {
        // The stride counts pixels, hence the factor of 4 applied to the whole sum. The bytes lie
        // in the order B, G, R, A, and the returned array turns them round to R, G, B.
        const std::uint8_t* p = frame.pixels.data() + (static_cast<std::size_t>(y) * clip.getStride() + x) * 4;
        EXPECT_EQ(p[3], 0xFF);
        return {p[2], p[1], p[0]};
    }

    SceneTestFiles files;
    StateRecorder recorder;
    std::map<std::string, std::string> mIds;
    std::vector<std::unique_ptr<VideoObject>> mObjects;
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
};

TEST_F(VideoTest, ClipHandsOutEveryFrameInOrderWithItsTime)
{
    addClip("clip", encodeClip(solidClip(10, {kRed, kGreen, kBlue})));
    VideoClip clip;
    clip.open("clip");
    EXPECT_EQ(clip.getWidth(), 64);
    EXPECT_EQ(clip.getHeight(), 48);
    EXPECT_FLOAT_EQ(clip.getFrameDuration(), 0.04f);
    clip.load();
    EXPECT_EQ(clip.getAudioInterface(), nullptr); // no Vorbis stream, no sink

    std::vector<std::int64_t> numbers;
    std::vector<float> times;
    // One round decodes at most one frame, takes what is due and then moves the clock by one
    // frame. The limit of 40 rounds for 10 frames ends the loop if the clip never reports that it
    // is done.
    for (int step = 0; step < 40 && !clip.isDone(); ++step) {
        clip.decodeNextFrame();
        while (VideoFrame* frame = clip.getNextFrame()) {
            numbers.push_back(frame->number);
            times.push_back(frame->time);
            // getNextFrame() leaves the frame in the queue, so without pop() this loop would get
            // the same frame again and never end. The number and time are copied before that, as
            // the frame's slot is given back.
            clip.getFrameQueue()->pop();
        }
        clip.update(0.04f);
    }
    EXPECT_TRUE(clip.isDone());
    ASSERT_EQ(numbers.size(), 10u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i], static_cast<std::int64_t>(i));
        EXPECT_NEAR(times[i], 0.04f * static_cast<float>(i), 1e-5f);
    }

    // Back to the start: the first frame handed out is stamped 0 again.
    clip.restart();
    clip.getFrameQueue()->clear();
    // Restarting must also take back the done mark, which the loop above had waited for.
    EXPECT_FALSE(clip.isDone());
    clip.decodeNextFrame();
    VideoFrame* first = clip.getNextFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, 0);
    EXPECT_NEAR(first->time, 0.0f, 1e-6f);
}

// The sample's loading clip is a picture that reads as "loading", not a
// flashing square of colour that looks like a missing texture: each frame
// shows shapes (its light spreads), the light of the frame as a whole
// hardly changes from one frame to the next, and the picture moves.
TEST_F(VideoTest, TheSamplesLoadingClipIsAMovingPictureThatDoesNotFlash)
{
    // The path is relative to the working directory. If the tests run from elsewhere the stream
    // yields no bytes and the assertion below stops the test.
    std::ifstream in("../data/video/loading.ogv", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    addClip("loading", bytes);
    VideoClip clip;
    clip.open("loading");
    clip.load();
    const int width = clip.getWidth();
    const int height = clip.getHeight();
    // One brightness value per pixel for every frame. All frames are kept because each is later
    // compared with the one before it and with the first.
    std::vector<std::vector<double>> lumas;
    for (int step = 0; step < 200 && !clip.isDone(); ++step) {
        clip.decodeNextFrame();
        while (VideoFrame* frame = clip.getNextFrame()) {
            std::vector<double> luma;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const auto [r, g, b] = pixelRgb(*frame, clip, x, y);
                    // The BT.601 weights for luma; they add up to 1, so the result stays between 0
                    // and 255.
                    luma.push_back(0.299 * r + 0.587 * g + 0.114 * b);
                }
            lumas.push_back(std::move(luma));
            clip.getFrameQueue()->pop();
        }
        clip.update(clip.getFrameDuration());
    }
    ASSERT_GE(lumas.size(), 25u); // a second at least
    auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
    int moved = 0; // the most pixels any frame changed against the first
    for (std::size_t i = 0; i < lumas.size(); ++i) {
        const double m = mean(lumas[i]);
        double spread = 0.0;
        for (double l : lumas[i])
            spread += (l - m) * (l - m);
        // Standard deviation of the brightness within one frame. A frame of a single colour would
        // give about 0.
        EXPECT_GT(std::sqrt(spread / lumas[i].size()), 12.0) << "frame " << i << " is all of one light";
        if (i > 0) {
            // Compares the averages of neighbouring frames. Moving shapes may change many pixels
            // and still leave the average nearly the same, while a flash shifts it.
            EXPECT_LT(std::abs(m - mean(lumas[i - 1])), 6.0) << "frame " << i << " flashes";
        }
        // Counts pixels more than 30 levels away from the first frame, so slight differences do
        // not pass for movement. Frame 0 is compared with itself and adds nothing.
        int changed = 0;
        for (std::size_t p = 0; p < lumas[i].size(); ++p)
            changed += std::abs(lumas[i][p] - lumas[0][p]) > 30.0 ? 1 : 0;
        moved = std::max(moved, changed);
    }
    EXPECT_GT(moved, 200) << "the picture stands still";
}

TEST_F(VideoTest, FramesConvertToBt601WithinOneStep)
{
    const std::vector<YCbCr> colours = {kBlack, kWhite, kRed, kGreen, kBlue, kGrey};
    ClipSpec spec = solidClip(static_cast<int>(colours.size()), colours);
    // In every frame the bottom colour differs from the top one, so halves that are swapped or
    // mixed up show as wrong colours.
    spec.bottom = {kWhite, kBlack, kBlue, kRed, kGreen, kBlack};
    addClip("colours", encodeClip(spec));
    VideoClip clip;
    clip.open("colours");
    clip.load();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The clock is set 1 ms before the frame's time, so that the decoder does not drop it as
        // late, and then 1 ms after it, so that it is due. For frame 2 at 0.08 s that means 0.079
        // and then 0.081.
        clip.setTime(0.04f * static_cast<float>(i) - 0.001f);
        clip.decodeNextFrame();
        clip.setTime(0.04f * static_cast<float>(i) + 0.001f);
        VideoFrame* frame = clip.getNextFrame();
        ASSERT_NE(frame, nullptr) << i;
        // Both points lie well inside their half of the 48 rows, away from the border where the
        // two colours could blend.
        const auto top = pixelRgb(*frame, clip, 20, 5);
        const auto bottom = pixelRgb(*frame, clip, 40, 40);
        const auto wantTop = expectedRgb(spec.top[i]);
        const auto wantBottom = expectedRgb(spec.bottom[i]);
        for (int c = 0; c < 3; ++c) {
            // One step of tolerance per channel leaves room for rounding in the codec and in the
            // conversion.
            EXPECT_NEAR(top[c], wantTop[c], 1) << "frame " << i << " channel " << c;
            EXPECT_NEAR(bottom[c], wantBottom[c], 1) << "frame " << i << " channel " << c;
        }
        clip.getFrameQueue()->pop();
    }
}

TEST_F(VideoTest, LateFramesAreDroppedByTheClip)
{
    addClip("clip", encodeClip(solidClip(30, {kRed, kGreen})));
    VideoClip clip;
    clip.open("clip");
    clip.load();
    // A frame already late when decoded never reaches the queue.
    clip.setTime(0.2f);
    // At 25 frames a second, 0.2 s is the time of frame 5. A single call passes over frames 0 to 4
    // and queues that one.
    clip.decodeNextFrame();
    ASSERT_TRUE(clip.getFrameQueue()->front()->ready);
    EXPECT_EQ(clip.getFrameQueue()->front()->number, 5);
    for (int i = 0; i < 15; ++i)
        clip.decodeNextFrame();
    // The queue now holds frames 5 to 20, which fills its 16 places.
    EXPECT_EQ(clip.getFrameQueue()->readyCount(), 16);
    clip.decodeNextFrame(); // the queue is full: nothing happens
    EXPECT_EQ(clip.getFrameQueue()->readyCount(), 16);

    // At 0.45 s, frames more than 0.1 s late (before 0.35) are let go.
    clip.setTime(0.45f);
    VideoFrame* due = clip.getNextFrame();
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->number, 9); // 0.36
    // Frames 5 to 8, at 0.20 to 0.32 s, were let go: 16 - 4 = 12. Frame 9 is still counted because
    // handing it out does not remove it.
    EXPECT_EQ(clip.getFrameQueue()->readyCount(), 12);
    clip.setTime(0.1f); // nothing is due before its time
    // With the clock set back to 0.1 s, frame 9 at 0.36 s is at the head again but lies in the
    // future.
    EXPECT_EQ(clip.getNextFrame(), nullptr);
}

TEST_F(VideoTest, AVideoObjectPlaysEveryFrameAndStopsAtTheEnd)
{
    addClip("clip", encodeClip(solidClip(12, {kRed, kGreen, kBlue})));
    VideoObject* object = video("clip");
    EXPECT_EQ(object->getState(), VideoObject::STATE_STOPPED);
    object->play();
    // Read after play(): the interval comes from the clip's frame rate, 1 / 25 s.
    EXPECT_FLOAT_EQ(object->getFrameInterval(), 0.04f);
    std::vector<std::int64_t> shown;
    for (int i = 0; i < 40 && object->getState() == VideoObject::STATE_PLAYING; ++i) {
        object->update(0.04f);
        // Notes a frame number when it changes, so a frame that stays for several updates is
        // listed once and a skipped one leaves a gap. The test on empty() must come first, as
        // back() needs an element.
        if (shown.empty() || shown.back() != object->getShownFrameNumber())
            shown.push_back(object->getShownFrameNumber());
    }
    EXPECT_EQ(object->getState(), VideoObject::STATE_STOPPED);
    // Playing, then stopped: reaching the end announces the stop just as a call to stop() would.
    EXPECT_EQ(recorder.states, (std::vector<int>{1, 0}));
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 11);
}

TEST_F(VideoTest, ALoopingVideoRestartsFromItsFirstFrame)
{
    addClip("clip", encodeClip(solidClip(6, {kRed, kGreen, kBlue})));
    VideoObject* object = video("clip", true);
    object->play();
    std::vector<std::int64_t> shown;
    // 30 updates for a clip of 6 frames leave ample time for it to start over. A looping video
    // does not stop by itself, so the count alone ends the loop.
    for (int i = 0; i < 30; ++i) {
        object->update(0.04f);
        if (shown.empty() || shown.back() != object->getShownFrameNumber())
            shown.push_back(object->getShownFrameNumber());
    }
    EXPECT_EQ(object->getState(), VideoObject::STATE_PLAYING);
    // Starting over is not a change of state, so listeners hear of the first play and nothing
    // more.
    EXPECT_EQ(recorder.states, (std::vector<int>{1}));
    // The search begins at the second entry because the first one is the 0 of the first pass.
    const auto wrap = std::find(shown.begin() + 1, shown.end(), 0);
    ASSERT_NE(wrap, shown.end());
    EXPECT_EQ(*(wrap - 1), 5); // the last frame, then the first again
}

TEST_F(VideoTest, ALateVideoCatchesUpWithoutDroppingFramesThatAreNotDue)
{
    addClip("clip", encodeClip(solidClip(30, {kRed, kGreen})));
    VideoObject* object = video("clip");
    object->play();
    object->update(0.04f); // shows frame 0
    EXPECT_EQ(object->getShownFrameNumber(), 0);
    // Updates of zero length leave the clip time at 0.04 but still decode, so frames are waiting
    // in the queue when the stall comes.
    for (int i = 0; i < 15; ++i)
        object->update(0.0f); // decodes ahead
    object->update(0.25f);    // a long stall: clip time 0.29
    EXPECT_LE(object->getTimeToNextFrame(), 0.0f);
    // After the stall at most one frame interval of lag remains in the pacing, although the stall
    // itself lasted more than six intervals.
    EXPECT_GE(object->getTimeToNextFrame(), -object->getFrameInterval());
    object->update(0.04f); // clip time 0.33: frame 8 (0.32) is due
    EXPECT_EQ(object->getShownFrameNumber(), 8);
    // Clip time 0.37 makes frame 9 (0.36) due. It follows 8 directly, so catching up did not cost
    // a frame that still had time.
    object->update(0.04f);
    EXPECT_EQ(object->getShownFrameNumber(), 9);
}

// Stepped at exactly its frame rate, or at a whole multiple of it, with the
// frame step a game loop hands over (a float), a clip shows every frame,
// each for as many steps as the rate gives it: one frame decoded per step
// never finds itself late. The clip alone, decoding one frame a step, hands
// out every frame too.
TEST_F(VideoTest, AClipSteppedAtItsFrameRateShowsEveryFrameOnce)
{
    struct Case {
        int fpsNumerator;
        int fpsDenominator;
        int stepsPerFrame;
    };
    // Frame rate as a fraction, then updates per frame. Steps such as 1/30 or 1001/24000 have no
    // exact float value, so the summed clock drifts slightly from the frame times, and the clip
    // must tolerate that.
    const Case cases[] = {{25, 1, 1}, {25, 1, 2}, {30, 1, 1}, {30, 1, 2}, {24000, 1001, 1}, {15, 1, 4}};
    constexpr int kFrames = 56;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fpsNumerator) + "/" + std::to_string(c.fpsDenominator) + " fps, " +
                     std::to_string(c.stepsPerFrame) + " steps a frame");
        ClipSpec spec = solidClip(kFrames, {kRed, kGreen, kBlue});
        spec.fpsNumerator = c.fpsNumerator;
        spec.fpsDenominator = c.fpsDenominator;
        // The rate and the steps together keep the ids apart; the rate alone would repeat for 25
        // and 30.
        const std::string id = "clip" + std::to_string(c.fpsNumerator) + "_" + std::to_string(c.stepsPerFrame);
        addClip(id, encodeClip(spec));
        // Computed in double and rounded once to float. For 30 frames a second and 2 steps a frame
        // it is 1 / 60 s.
        const float step = static_cast<float>(static_cast<double>(c.fpsDenominator) / c.fpsNumerator /
                                              c.stepsPerFrame);

        VideoClip clip;
        clip.open(id.c_str());
        clip.load();
        std::vector<std::int64_t> handedOut;
        // Allows four times the updates the clip needs, 224 for 56 frames at one step each, so a
        // clip that never ends fails the size check below instead of hanging.
        for (int i = 0; i < 4 * kFrames * c.stepsPerFrame && !clip.isDone(); ++i) {
            clip.decodeNextFrame();
            while (VideoFrame* frame = clip.getNextFrame()) {
                handedOut.push_back(frame->number);
                clip.getFrameQueue()->pop();
            }
            clip.update(step);
        }
        ASSERT_EQ(handedOut.size(), static_cast<std::size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i)
            EXPECT_EQ(handedOut[static_cast<std::size_t>(i)], i);

        // The object plays the same resource through its own clip, so the playback above does not
        // affect where it starts.
        VideoObject* object = video(id);
        object->play();
        std::vector<std::int64_t> shown;
        // Runs parallel to shown: steps[i] counts the updates during which shown[i] was on
        // display.
        std::vector<int> steps;
        for (int i = 0; i < 4 * kFrames * c.stepsPerFrame && object->getState() == VideoObject::STATE_PLAYING; ++i) {
            object->update(step);
            if (shown.empty() || shown.back() != object->getShownFrameNumber()) {
                shown.push_back(object->getShownFrameNumber());
                steps.push_back(0);
            }
            // There is an entry to count on, because the very first update adds one whatever frame
            // is shown.
            ++steps.back();
        }
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            EXPECT_EQ(shown[static_cast<std::size_t>(i)], i);
            // The last frame stays until the clip is found done.
            if (i + 1 < kFrames) {
                EXPECT_EQ(steps[static_cast<std::size_t>(i)], c.stepsPerFrame) << "frame " << i;
            }
        }
    }
}

TEST_F(VideoTest, FramesLandInTheTextureRowByRowAndOnScreen)
{
    ClipSpec spec = solidClip(3, {kRed});
    spec.width = 48; // padded to 64 by the platform: rows lie 64 apart
    spec.height = 32;
    spec.bottom = {kBlue, kBlue, kBlue};
    addClip("narrow", encodeClip(spec));
    VideoObject* object = video("narrow");
    object->play();
    object->update(0.04f);
    MemoryTexture* texture = object->getMemoryTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->getHandle(), 0u);
    EXPECT_EQ(mPlatform->textureWidth(texture->getHandle(), false), 64);
    int count = 0;
    auto pixels = mPlatform->readTexturePixels(texture->getHandle(), &count);
    // The texture holds whole padded rows, 64 by 32 pixels, although the picture is 48 wide.
    ASSERT_EQ(count, 64 * 32);
    auto rgb = [](std::uint32_t argb) {
        return std::array<int, 3>{static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                                  static_cast<int>(argb & 0xFF)};
    };
    const auto red = expectedRgb(kRed);
    const auto blue = expectedRgb(kBlue);
    // Row 12 is still red; a block copy would have put row 16 (blue) there.
    for (auto [y, want] : {std::pair{0, red}, std::pair{12, red}, std::pair{15, red}, std::pair{16, blue},
                           std::pair{31, blue}}) {
        // Column 47 is the last one of the picture. In row 12 this is index 12 * 64 + 47 = 815,
        // and 815 = 16 * 48 + 47, so rows packed 48 apart would have put picture row 16 at this
        // place.
        const auto got = rgb(pixels[static_cast<std::size_t>(y) * 64 + 47]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 1) << "row " << y;
    }

    // Drawn 64 × 64 around (64, 64): red above the middle, blue below.
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    // A known background, so that the point outside the object has a definite colour to compare
    // with.
    mPlatform->clearTarget(0xFF000000u);
    object->render();
    // The object covers rows 32 to 96. Rows 44 and 84 lie 20 above and below its middle, clear of
    // the border between the colours.
    const std::uint32_t upper = mPlatform->readTargetPixels(64, 44, 1, 1).at(0);
    const std::uint32_t lower = mPlatform->readTargetPixels(64, 84, 1, 1).at(0);
    const std::uint32_t outside = mPlatform->readTargetPixels(10, 10, 1, 1).at(0);
    mPlatform->finishScene();
    EXPECT_TRUE(colourNear(upper, 0xFF000000u | red[0] << 16 | red[1] << 8 | red[2], 3, false));
    EXPECT_TRUE(colourNear(lower, 0xFF000000u | blue[0] << 16 | blue[1] << 8 | blue[2], 3, false));
    EXPECT_TRUE(colourNear(outside, 0xFF000000u, 1, false));
}

TEST_F(VideoTest, BrokenClipsGiveNoFramesAndNoCrash)
{
    // Long enough for its data to outweigh its 3 KiB of headers.
    const std::vector<char> valid = encodeClip(solidClip(200, {kRed, kGreen}));
    // A fixed seed gives the same garbage in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<char> garbage(20000);
    for (char& c : garbage)
        c = static_cast<char>(random());
    ClipSpec huge = solidClip(2, {kRed});
    std::vector<char> hugeHeader = encodeClip(huge);
    struct Case {
        std::string id;
        std::vector<char> bytes;
        // True where enough of the clip survives for pictures to be decoded; it selects which set
        // of checks applies.
        bool someFrames;
    };
    std::vector<Case> cases = {
        {"garbage", garbage, false},
        {"empty", {}, false},
        {"headersCut", std::vector<char>(valid.begin(), valid.begin() + 200), false},
        {"dataCut", std::vector<char>(valid.begin(), valid.end() - 3000), true},
        {"pagesFlipped", valid, true},
    };
    // Garbage in the middle of the data: the decoder skips what it cannot read.
    for (std::size_t i = valid.size() / 2; i < valid.size() / 2 + 64; ++i)
        cases.back().bytes[i] = static_cast<char>(random());
    for (const Case& c : cases)
        addClip(c.id, c.bytes);

    for (const Case& c : cases) {
        for (bool loop : {false, true}) {
            recorder.states.clear();
            VideoObject* object = video(c.id, loop);
            object->play();
            int played = 0;
            // 260 updates of 0.04 s are 10.4 s, longer than the 8 s that 200 frames last, so a
            // clip that does not loop has time to reach its end.
            for (int i = 0; i < 260 && object->getState() == VideoObject::STATE_PLAYING; ++i, ++played)
                object->update(0.04f);
            if (!c.someFrames) {
                // Done at once: stopped, also when looping (it would restart for ever).
                EXPECT_EQ(object->getState(), VideoObject::STATE_STOPPED) << c.id << " loop " << loop;
                EXPECT_EQ(object->getShownFrameNumber(), -1) << c.id;
                EXPECT_LE(played, 2) << c.id;
                // The texture is not created before there is a frame to put in it, so rendering
                // below has nothing to draw and must add no quad.
                EXPECT_EQ(object->getMemoryTexture(), nullptr) << c.id;
                ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
                object->render();
                EXPECT_EQ(mPlatform->quadCount(), 0) << c.id;
                mPlatform->finishScene();
            } else {
                EXPECT_GE(object->getShownFrameNumber(), 0) << c.id;
                // A looping clip with readable frames starts over, so its state after the loop is
                // not checked.
                if (!loop) {
                    EXPECT_EQ(object->getState(), VideoObject::STATE_STOPPED) << c.id;
                }
            }
        }
    }
    // An id missing from the table still yields a clip object, just one without a decoder, so
    // callers can ask it.
    EXPECT_EQ(video("not-in-the-table")->getClip()->hasDecoder(), false);
}

TEST_F(VideoTest, SoundReachesOpenALAndFollowsTheVideo)
{
    ASSERT_NE(mContext, nullptr) << "no OpenAL device (ALSOFT_DRIVERS=null expected)";
    ClipSpec spec = solidClip(50, {kRed, kGreen}); // 2 s
    spec.audio = true;
    addClip("withSound", encodeClip(spec));
    VideoObject* object = video("withSound");
    object->play();
    // The sink is fetched after play(). The cast gives null if the clip has no sink or one of
    // another kind.
    auto* sink = dynamic_cast<OpenAL_AudioInterface*>(object->getClip()->getAudioInterface());
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->getChannels(), 2);
    EXPECT_EQ(sink->getRate(), 22050);
    for (int i = 0; i < 10; ++i)
        object->update(0.04f);
    // Audio is read up to a second ahead, in buffers of a quarter second
    // (11025 samples or more: 5513 stereo frames).
    EXPECT_GE(sink->totalQueuedFrames(), 22050u);
    // Holds while each buffer is filled to the same size; a partly filled one would leave a
    // remainder.
    EXPECT_EQ(sink->totalQueuedFrames() % 5513, 0u);
    const ALuint source = sink->getSource();
    ASSERT_NE(source, 0u);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // Played buffers are unqueued and deleted as new sound comes. Waits for
    // the device to finish one, however slowly it plays; the bound only ends
    // a test that would otherwise hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // No update() runs during the wait, so the video does not take the finished buffer off the
    // source and its count stays visible here.
    for (ALint processed = 0; processed < 1 && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    }
    // Taken before the updates, so that the name at the front is a buffer that has finished
    // playing.
    const std::vector<ALuint> before = sink->queuedBufferNames();
    for (int i = 0; i < 5; ++i)
        object->update(0.04f);
    // Total frames divided by the buffer size gives the number of buffers ever made. Fewer than
    // that still being queued shows that old ones were taken off.
    const std::uint64_t made = sink->totalQueuedFrames() / 5513;
    EXPECT_LT(sink->queuedBufferCount(), made);
    EXPECT_EQ(alIsBuffer(before.front()), AL_FALSE);

    object->pause();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    object->setSoundVolume(0.5f, 1.0f); // a fade decodes sound while paused ...
    object->update(0.04f);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED); // ... without starting the source again
    object->play();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // The names must be copied before stop() empties the queue, to be able to ask OpenAL about
    // them afterwards.
    const std::vector<ALuint> queued = sink->queuedBufferNames();
    ASSERT_FALSE(queued.empty());
    object->stop();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(sink->queuedBufferCount(), 0u);
    for (ALuint buffer : queued)
        EXPECT_EQ(alIsBuffer(buffer), AL_FALSE);
    // From here on sink must not be used, as its object is gone. The source was copied as a plain
    // number and can still be looked up.
    object->releaseResources(); // unloads the clip: the sink and its source go
    EXPECT_EQ(alIsSource(source), AL_FALSE);
    // OpenAL holds an error until it is read, so this covers the calls made earlier in the test as
    // well.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(VideoTest, StatesAnnounceEveryChangeAndOnlyChanges)
{
    addClip("clip", encodeClip(solidClip(4, {kRed})));
    VideoObject* object = video("clip");
    object->pause(); // stopped: nothing
    object->stop();
    object->play();
    object->play(); // playing: nothing
    object->pause();
    object->pause();
    object->play();
    object->stop();
    object->play();
    object->close(); // stops first
    // Play gives 1, pause 2, play 1, stop 0, play 1 and close 0. The repeated calls, and pause and
    // stop on the stopped video, add no entry.
    EXPECT_EQ(recorder.states, (std::vector<int>{1, 2, 1, 0, 1, 0}));
    EXPECT_FALSE(object->isInitialized());
    EXPECT_STREQ(object->getVideoResourceId(), "");

    // 0 to 3 are the accepted state numbers and map to themselves; the other values tried here
    // become -1.
    const std::pair<int, int> table[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, -1}, {-5, -1}, {-1, -1}};
    for (auto [in, out] : table)
        EXPECT_EQ(object->stateFromInt(in), out) << in;

    VideoObject* a = video("clip");
    VideoObject* b = video("clip");
    int na = 0;
    int nb = 0;
    std::sscanf(a->getTextureName(), "#VideoTexture#%d", &na);
    std::sscanf(b->getTextureName(), "#VideoTexture#%d", &nb);
    // Each object takes the next number for its texture name, so two videos on the same clip do
    // not share a texture. If neither name could be parsed, both numbers would stay 0 and this
    // would fail.
    EXPECT_EQ(nb, na + 1);
}

TEST_F(VideoTest, SoundVolumeSetsAtOnceOrFadesLinearly)
{
    addClip("clip", encodeClip(solidClip(4, {kRed})));
    VideoObject* object = video("clip");
    VideoClip* clip = object->getClip();
    ASSERT_FLOAT_EQ(clip->getAudioGain(), 1.0f);
    object->setSoundVolume(1.0f, 2.0f); // the current gain: no fade
    EXPECT_FALSE(object->isSoundFading());
    // With a fade time of 0 the gain is set at once, and it is limited to the range 0 to 1: 1.5
    // becomes 1 and -0.5 becomes 0.
    object->setSoundVolume(1.5f, 0.0f);
    EXPECT_FLOAT_EQ(clip->getAudioGain(), 1.0f);
    object->setSoundVolume(-0.5f, 0.0f);
    EXPECT_FLOAT_EQ(clip->getAudioGain(), 0.0f);
    object->setSoundVolume(1.0f, 0.0f);

    object->setSoundVolume(0.0f, 2.0f);
    // From 1 to 0 in 2 s, each update of 0.5 s takes off 0.25. The fifth value shows that the gain
    // stays at its target. The video is never played up to here, so the fade also runs while it is
    // stopped.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float gain : expected) {
        object->update(0.5f);
        EXPECT_NEAR(clip->getAudioGain(), gain, 1e-6f);
    }
    // Compared exactly: the fade must land on its target and not merely close to it.
    EXPECT_EQ(clip->getAudioGain(), 0.0f);
    EXPECT_FALSE(object->isSoundFading());

    // Muted by its profile's music setting, or by its own flag.
    VideoObject::setProfileVolumeProvider([](bool* muted, float* volume) {
        *muted = false;
        *volume = 0.3f;
        return true;
    });
    object->play();
    EXPECT_FLOAT_EQ(clip->getAudioGain(), 0.3f);
    // The mute is followed by a stop and a new play because the test reads the gain that play()
    // sets. The flag wins over the profile's 0.3.
    object->setSoundMuted(true);
    object->stop();
    object->play();
    EXPECT_FLOAT_EQ(clip->getAudioGain(), 0.0f);
    // The provider is static and shared by all video objects, so leaving it set would change the
    // gain in later tests.
    VideoObject::setProfileVolumeProvider(nullptr);
}

TEST_F(VideoTest, DefinitionsRoundTripWithTheirDefaultsLeftOut)
{
    addClip("clip", encodeClip(solidClip(4, {kRed})));
    // The factory can create the type by name once it is registered. What it returns belongs to
    // the caller, hence the unique_ptr.
    VideoObject::registerSceneObjectType();
    std::unique_ptr<BasicObject> made(SceneObjectFactory::instance()->create("video-object"));
    auto* object = dynamic_cast<VideoObject*>(made.get());
    ASSERT_NE(object, nullptr);
    TiXmlDocument doc;
    doc.Parse("<video-object><id>intro</id><position>10 20</position><size>64 48</size>"
              "<video-resource-id>clip</video-resource-id><loop>1</loop><play-sound>0</play-sound>"
              "<state>7</state><update-interval>0.5</update-interval></video-object>");
    object->load(doc.RootElement());
    EXPECT_TRUE(object->isInitialized());
    EXPECT_TRUE(object->isLooping());
    EXPECT_FALSE(object->getPlaySound());
    // The 7 in the definition is no known state, so it loads as closed, which is saved as -1
    // below.
    EXPECT_EQ(object->getState(), VideoObject::STATE_CLOSED);
    EXPECT_FLOAT_EQ(object->getFrameInterval(), 0.5f);
    EXPECT_EQ(object->getInnerSprite()->getPosition(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(object->getInnerSprite()->getSize(), Vector2(64.0f, 48.0f));
    EXPECT_TRUE(object->getClip()->hasDecoder());

    // The element's name is a dummy; save() replaces it with the type's own.
    TiXmlElement saved("x");
    object->save(&saved);
    EXPECT_STREQ(saved.Value(), "video-object");
    // Tells an element that was left out from one written with a value, since a missing default
    // and a stored 0 mean different things here.
    auto text = [&](const char* name) {
        const TiXmlElement* e = saved.FirstChildElement(name);
        return e != nullptr && e->GetText() != nullptr ? std::string(e->GetText()) : std::string("(absent)");
    };
    EXPECT_EQ(text("video-resource-id"), "clip");
    EXPECT_EQ(text("loop"), "1");
    // auto-play was not set and is left out, while sound-muted is written even when it is 0.
    EXPECT_EQ(text("auto-play"), "(absent)");
    EXPECT_EQ(text("play-sound"), "0");
    EXPECT_EQ(text("state"), "-1");
    EXPECT_EQ(text("update-interval"), "0.500");
    EXPECT_EQ(text("sound-muted"), "0");

    VideoObject reloaded;
    // Feeds the saved element back in. The two settings checked were both given in the first
    // definition, so they must survive the trip through save().
    reloaded.load(&saved);
    EXPECT_FALSE(reloaded.getPlaySound());
    EXPECT_TRUE(reloaded.isLooping());
}

TEST_F(VideoTest, AutoPlayStartsAtTheFirstUpdate)
{
    addClip("clip", encodeClip(solidClip(4, {kRed})));
    VideoObject* object = video("clip");
    object->setAutoPlay(true);
    object->update(0.04f);
    EXPECT_EQ(object->getState(), VideoObject::STATE_PLAYING);
    // The flag is cleared when it takes effect, so it starts the video once and a later stop is
    // not undone by it.
    EXPECT_FALSE(object->isAutoPlay());
    EXPECT_EQ(recorder.states, (std::vector<int>{1}));
}

TEST_F(VideoTest, PlayedAgainAfterItsEndAVideoStartsOverButAStoppedOneGoesOn)
{
    addClip("clip", encodeClip(solidClip(12, {kRed, kGreen, kBlue})));
    VideoObject* object = video("clip");
    // Plays for at most the given number of updates and returns the frame numbers seen, without
    // repeats in a row. It ends early when the video stops by itself, and it does not stop the
    // video otherwise.
    auto playOut = [object](int updates) {
        std::vector<std::int64_t> shown;
        object->play();
        for (int i = 0; i < updates && object->getState() == VideoObject::STATE_PLAYING; ++i) {
            object->update(0.04f);
            if (shown.empty() || shown.back() != object->getShownFrameNumber())
                shown.push_back(object->getShownFrameNumber());
        }
        return shown;
    };
    ASSERT_EQ(playOut(40).back(), 11); // to the end: stopped there
    ASSERT_EQ(object->getState(), VideoObject::STATE_STOPPED);
    // After running to its end, the video has to show all 12 frames again, beginning with 0.
    std::vector<std::int64_t> again = playOut(40);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front(), 0);
    EXPECT_EQ(again.back(), 11);
    EXPECT_EQ(again.size(), 12u);

    // Five updates end well before frame 11, so the video is still playing and the stop below
    // comes from the call.
    const std::vector<std::int64_t> part = playOut(5); // stopped half-way ...
    object->stop();
    ASSERT_FALSE(part.empty());
    const std::vector<std::int64_t> rest = playOut(40); // ... goes on from there
    ASSERT_FALSE(rest.empty());
    // The first entry is taken after the first update, so a newer frame has to appear right away.
    // Playing from the start would give 0 here, and holding the old frame would give part.back().
    EXPECT_GT(rest.front(), part.back());
    EXPECT_EQ(rest.back(), 11);
}

} // namespace

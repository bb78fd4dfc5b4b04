#pragma once

#include "Vector2.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace qor {
class Camera;
namespace pa {
class PAItem;
}
class GraphicObject;
class Scene;
class Text;
namespace gui {
class Button;
class Frame;
} // namespace gui
} // namespace qor

// The gallery of the effects scene: one button per entry of the gallery
// file, in a scrolling frame, each playing its effect by name with the
// entry's parameter words, on the scene's sample sprite, another object of
// the stage or no subject. The scene is the engine scene of the adventure
// scene kAdventureScene, whose items are what entries find by name. One
// entry plays at a time: a new one, or leaving the scene, stops the one
// before with every run it started, and puts the stage (its objects, its
// items' states, the camera, the sound types' volumes) back as it rests.
// Nothing the gallery does reaches a saved game: the engine's change
// records are off while it shows, and its items' records are forgotten.
class EffectsGallery {
public:
    static constexpr const char* kFile = "data/config/effectsGallery.xml";
    static constexpr const char* kFrame = "fx_gallery";
    static constexpr const char* kRowTemplate = "fx_gallery_row";
    static constexpr const char* kRowWordsTemplate = "fx_gallery_row_words";
    static constexpr const char* kSample = "fx_sample";
    static constexpr const char* kAdventureScene = "scene_effects";
    // Where the states an entry changed are written.
    static constexpr const char* kStateText = "fx_gallery_state";
    static constexpr const char* kCamera = "default camera";
    // Appended to the effect name: the run name of every play.
    static constexpr const char* kTag = "_gallery";

    enum class Shows {
        Sample,    // the sample visibly changes
        Elsewhere, // on another piece of the stage
        Heard,     // only heard
        Pending,   // the words are not written yet
    };
    // What an object the gallery plays on looks like at rest.
    struct Rest {
        float x = 0, y = 0, width = 0, height = 0, rotation = 0, scaleX = 1, scaleY = 1;
        std::uint32_t color = 0xFFFFFFFFu;
        bool visible = true;
        float hotspotX = 0, hotspotY = 0;
        qor::Vector2 mask;
        float maskRotation = 0;
        // A sprite's picture rectangle (texture scrolls move it).
        bool sprite = false;
        float textureRect[4] = {0, 0, 0, 0};
        std::int32_t frame = 0;
        std::string animation;
        bool playing = false;
        // A progress bar's value.
        bool bar = false;
        float value = 0;
    };
    // An adventure item of the stage at rest.
    struct ItemRest {
        qor::pa::PAItem* item = nullptr;
        std::int32_t state = 0;
        bool visible = false, enabled = false, locked = false;
    };
    struct Entry {
        std::string name;
        // The subject: "sample", "none", or the id of another object of the
        // effects scene (a sprite with a mask, say).
        std::string subject = "sample";
        std::string words;
        Shows shows = Shows::Sample;
        bool endless = false; // runs until stopped
        bool play = true;     // false: listed only
        std::string sees;     // what a player sees, shown while it plays
        std::string file;     // the gallery file that lists it
    };

    // Null until attach ran.
    static EffectsGallery* instance();
    // Reads the gallery file; entries without a name are logged and skipped.
    static std::vector<Entry> readEntries(const char* path);

    // Builds the buttons from the file into the scene's gallery frame; false
    // (logged) when the frame, its row template or the sample is missing.
    static bool attach(qor::Scene* scene, const char* path = kFile);

    // Stops what plays, puts the sample back, plays the entry.
    void play(std::size_t index);
    // Stops what plays (its whole category and every category that appeared
    // since it started) and puts the stage back.
    void stop();
    // The scene shown or left (left: what plays stops). While it shows the
    // engine's change records are off, as they were before it showed after.
    void setShown(bool shown);
    // Once a frame while shown: the states an entry changed, written out.
    void update();
    // The music playing under the scene (its sound name, group and
    // instance): an entry that faded it out or stopped it gives it back
    // from the start when it is stopped.
    void setMusic(const char* sound, std::uint32_t group, std::uint32_t instance);

    const std::vector<Entry>& getEntries() const { return mEntries; }
    std::string runName(std::size_t index) const;
    qor::GraphicObject* getSample() const { return mSample; }
    qor::gui::Frame* getFrame() const { return mFrame; }
    qor::gui::Button* getButton(std::size_t index) const;
    // The entry that played last, or -1.
    int getPlaying() const { return mPlaying; }

    EffectsGallery(const EffectsGallery&) = delete;
    EffectsGallery& operator=(const EffectsGallery&) = delete;
    ~EffectsGallery();

private:
    struct Row;

    EffectsGallery() = default;
    void putBack();
    qor::GraphicObject* subjectOf(const Entry& entry) const;
    void caption(const Entry* entry);
    void forgetRecords();
    void keepRest(qor::GraphicObject* object);

    std::vector<Entry> mEntries;
    std::vector<std::unique_ptr<Row>> mRows;
    qor::gui::Frame* mFrame = nullptr;
    qor::GraphicObject* mSample = nullptr;
    qor::Text* mName = nullptr;
    qor::Text* mWords = nullptr;
    qor::Text* mSees = nullptr;
    Rest mRest;
    // What the scene's camera and the objects other entries play on looked
    // like at first.
    qor::Camera* mCamera = nullptr;
    Rest mCameraRest;
    std::vector<std::pair<qor::GraphicObject*, Rest>> mSubjects;
    std::vector<ItemRest> mItems;
    qor::Text* mStates = nullptr;
    std::string mStatesShown;
    // What ran before the entry started, and the sound types' volumes.
    std::vector<std::string> mCategoriesBefore;
    float mTypeVolumes[3] = {1, 1, 1};
    std::string mMusic;
    std::uint32_t mMusicGroup = 0;
    std::uint32_t mMusicInstance = 0;
    bool mShown = false;
    bool mRecordsWereOn = false;
    int mPlaying = -1;
};

/*
 * Connects the options screen's sliders and toggle buttons with the sound, the window mode, the
 * cursor and the player's profile. Refreshing the screen copies the profile into the controls;
 * while the player works them, the check and slide callbacks change the running game but not the
 * profile. Setting the options reads all controls back into the profile and saves it, while
 * cancelling applies the unchanged profile again and so undoes the preview. Controls are found
 * through the item ids in each callback's parameter, so the order of those words matters.
 */
#include "OptionsCallbacks.h"

#include "CursorManager.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GUI/SliderBar.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "SoundManager.h"
#include "StringHelpers.h"
#include "WordListReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using qor::SoundManager;
using qor::gui::Button;
using qor::gui::SliderBar;
using qor::pa::PAItem;
using qor::pa::PAProfile;
using qor::pa::PAProfileManager;

namespace {

// One reference to the platform for the length of a callback.
class PlatformRef {
public:
    // The holder's platform pointer may still be null afterwards, so users test get() before they
    // use it.
    PlatformRef() { acquirePlatform(&mHolder); }
    ~PlatformRef()
    {
        // Gives back the one reference taken by the constructor, on every way out of the callback,
        // early returns included.
        if (mHolder.platform != nullptr)
            mHolder.platform->releaseReference();
    }
    // A copy would hold the same pointer and release the single reference a second time.
    PlatformRef(const PlatformRef&) = delete;
    PlatformRef& operator=(const PlatformRef&) = delete;
    Platform* get() const { return mHolder.platform; }

private:
    PlatformHolder mHolder;
};

// Null until the manager has been initialized, so callers need a single test for both cases.
// Nothing is logged here.
PAProfileManager* profileManager()
{
    PAProfileManager* manager = PAProfileManager::instance();
    return manager != nullptr && manager->isInitialized() ? manager : nullptr;
}

PAProfile* currentProfile()
{
    PAProfileManager* manager = profileManager();
    return manager != nullptr ? manager->getCurrentProfile() : nullptr;
}

// One log line covers every cause: no adventure, no scene manager or an unknown id. Callers need
// not log a missing item again.
PAItem* findItem(const char* owner, const std::string& id)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    PAItem* item = scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
    if (item == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << ": no item \"" << id << "\"");
    }
    return item;
}

// The toggle button bound to the item; null, logged with the callback and
// the id, when the item is missing or bound to anything else.
Button* toggleButton(const char* owner, const std::string& id)
{
    PAItem* item = findItem(owner, id);
    if (item == nullptr)
        return nullptr;
    // An item without an object gives a null pointer, which the cast passes on, so that case ends
    // in the log line below too.
    auto* button = dynamic_cast<Button*>(item->getGraphicObject());
    if (button == nullptr || !button->isTogglable()) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " needs a toggle button, item: " << id);
        return nullptr;
    }
    return button;
}

// The slider bar bound to the item. A missing item is logged by findItem and a wrong kind of
// object here, so each failure gives one line.
SliderBar* sliderBar(const char* owner, const std::string& id)
{
    PAItem* item = findItem(owner, id);
    if (item == nullptr)
        return nullptr;
    auto* slider = dynamic_cast<SliderBar*>(item->getGraphicObject());
    if (slider == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " needs a slider bar, item: " << id);
    }
    return slider;
}

bool isOn(const Button* button)
{
    // The hover state counts as on as well: right after a click the pointer is normally still over
    // the button, and testing the plain toggled state alone would read it as off.
    const std::int32_t state = button->getState();
    return state == Button::STATE_TOGGLED || state == Button::STATE_TOGGLED_HOVER;
}

void setTypeVolume(std::int32_t type, float volume)
{
    if (SoundManager* sound = SoundManager::instance())
        sound->setTypeVolume(type, volume);
}

// The volume that should be heard: with a music volume of 0.7 it gives 0.7, or 0 while music is
// muted. The stored volume survives muting, so it is there again when the mute is lifted.
float effectiveVolume(const PAProfile& profile, std::int32_t type)
{
    switch (type) {
    case SoundManager::SFX: return profile.isSfxMuted() ? 0.0f : profile.getSfxVolume();
    case SoundManager::MUSIC: return profile.isMusicMuted() ? 0.0f : profile.getMusicVolume();
    // The voices share the default branch with any type not listed above.
    default: return profile.isVoMuted() ? 0.0f : profile.getVoVolume();
    }
}

// A toggle button whose item is the whole parameter text.
Button* wholeTextButton(const char* owner, const char* parameter)
{
    return toggleButton(owner, parameter != nullptr ? parameter : "");
}

// The mute button (on = heard) sets the type's volume to its slider's value
// or to 0; the profile keeps what it had until the screen's "Apply".
template <std::int32_t Type>
void checkSound(const char* parameter)
{
    static constexpr const char* kNames[] = {"ActionCheckSound", "ActionCheckMusic", "ActionCheckVO"};
    // The type is also the index into the names, so effects, music and voices must be numbered 0,
    // 1 and 2 in this order. The same holds in slideSound.
    const char* owner = kNames[Type];
    qor::WordListReader words(owner, parameter, "a button item and a slider item");
    if (!words.exactly(2))
        return;
    Button* button = toggleButton(owner, words.getWords()[0]);
    // The slider is looked up only after the button was found, so a null slider stands for either
    // failure and one test is enough.
    SliderBar* slider = button != nullptr ? sliderBar(owner, words.getWords()[1]) : nullptr;
    if (slider == nullptr)
        return;
    setTypeVolume(Type, isOn(button) ? slider->getValue() : 0.0f);
}

// A muted type stays silent however its slider moves.
template <std::int32_t Type>
void slideSound(const char* parameter)
{
    static constexpr const char* kNames[] = {"ActionSliderSound", "ActionSliderMusic", "ActionSliderVO"};
    const char* owner = kNames[Type];
    qor::WordListReader words(owner, parameter, "a slider item and a button item");
    if (!words.exactly(2))
        return;
    // The words come in the opposite order to checkSound, slider first and then button. A non-null
    // button below implies that the slider was found.
    SliderBar* slider = sliderBar(owner, words.getWords()[0]);
    Button* button = slider != nullptr ? toggleButton(owner, words.getWords()[1]) : nullptr;
    if (button != nullptr && isOn(button))
        setTypeVolume(Type, slider->getValue());
}

// Fades the effects and the music to the profile's values over a second;
// the voices keep theirs.
void refreshSoundSettings(const char*)
{
    const PAProfile* profile = currentProfile();
    EffectRegistry* effects = EffectRegistry::instance();
    if (profile == nullptr || effects == nullptr)
        return;
    // Each type gets a fade of its own. Music at 0.5 and not muted gives the type's number
    // followed by "1.0 0.500"; a muted type fades to 0.000.
    for (std::int32_t type : {SoundManager::SFX, SoundManager::MUSIC}) {
        // Type, seconds, target volume; the volume printed "%.3f" under any locale.
        std::string parameter = std::to_string(type) + " 1.0 " + formatFloat(effectiveVolume(*profile, type));
        effects->playEffect2("EffectMasterSoundVolumeTo", "EffectMasterSoundVolumeTo", nullptr, parameter.data(), 2);
    }
}

// Particles take effect through the stored setting only: the button is
// just checked.
void checkParticles(const char* parameter)
{
    wholeTextButton("ActionCheckParticles", parameter);
}

// Shows the chosen cursor at once as a preview. The profile is not touched, so cancelling the
// screen can bring the old cursor back.
void checkCursor(const char* parameter)
{
    if (Button* button = wholeTextButton("ActionCheckCursor", parameter))
        OptionsCallbacks::applyCustomCursor(isOn(button));
}

// The window mode changes at once.
void checkFullscreen(const char* parameter)
{
    Button* button = wholeTextButton("ActionCheckFullscreen", parameter);
    PlatformRef platform;
    // The platform's state says windowed and the button says full screen, hence the negation: a
    // button that is on sets windowed to false.
    if (button != nullptr && platform.get() != nullptr)
        platform.get()->setBoolState(Platform::kWindowed, !isOn(button));
}

// After the window mode changed outside the screen (Alt+Enter), the button
// and the profile follow the platform.
void fullscreenRefresh(const char* parameter)
{
    Button* button = wholeTextButton("ActionFullscreenRefresh", parameter);
    PAProfile* profile = currentProfile();
    PlatformRef platform;
    if (button == nullptr || profile == nullptr || platform.get() == nullptr)
        return;
    // Here the platform is the source and the button and the profile follow it, the reverse of
    // checkFullscreen. All three must be there, so that button and profile do not drift apart. The
    // save is not called here.
    const bool fullscreen = !platform.get()->boolState(Platform::kWindowed);
    button->setToggled(fullscreen);
    profile->setFullscreen(fullscreen);
}

// The screen's controls in the data's word order: three sliders, then six
// toggle buttons (three mutes, full screen, cursor, particles).
struct Controls {
    // The sliders and the mutes are both in the order effects, music, voices, so the same index in
    // the two arrays means the same sound type.
    std::array<SliderBar*, 3> sliders{};
    std::array<Button*, 3> mutes{};
    Button* fullscreen = nullptr;
    Button* cursor = nullptr;
    Button* particles = nullptr;
    // The item behind the full-screen button, needed to enable or disable it. It is filled in only
    // when all the controls were found.
    PAItem* fullscreenItem = nullptr;
};

// Every control found, or false (each missing one logged) and nothing to
// change.
bool findControls(const char* owner, const std::vector<std::string>& ids, Controls* controls)
{
    // Reads ids 0 to 8, so callers check the word count first. The results are joined with &= and
    // not with &&, which would stop at the first miss and leave the later ones unlogged.
    bool found = true;
    for (std::size_t i = 0; i < 3; ++i)
        found &= (controls->sliders[i] = sliderBar(owner, ids[i])) != nullptr;
    for (std::size_t i = 0; i < 3; ++i)
        found &= (controls->mutes[i] = toggleButton(owner, ids[3 + i])) != nullptr;
    found &= (controls->fullscreen = toggleButton(owner, ids[6])) != nullptr;
    found &= (controls->cursor = toggleButton(owner, ids[7])) != nullptr;
    found &= (controls->particles = toggleButton(owner, ids[8])) != nullptr;
    if (found)
        controls->fullscreenItem = findItem(owner, ids[6]);
    return found;
}

// Loads the screen from the profile. The words are the nine controls in the order findControls
// reads, then the note for forced full screen and the one for free choice. Everything is looked up
// before the first change, so a wrong id leaves the screen as it was.
void optionsRefreshGui(const char* parameter)
{
    static constexpr const char* kOwner = "ActionOptionsRefreshGUI";
    qor::WordListReader words(kOwner, parameter,
                              "three sliders, six buttons and the forced and free full-screen notes (11 items)");
    if (!words.exactly(11))
        return;
    const std::vector<std::string>& ids = words.getWords();
    Controls controls;
    const bool found = findControls(kOwner, ids, &controls);
    PAItem* forcedNote = findItem(kOwner, ids[9]);
    PAItem* freeNote = findItem(kOwner, ids[10]);
    const PAProfile* profile = currentProfile();
    PlatformRef platform;
    if (!found || forcedNote == nullptr || freeNote == nullptr || profile == nullptr)
        return;
    controls.sliders[0]->setValue(profile->getSfxVolume());
    controls.sliders[1]->setValue(profile->getMusicVolume());
    controls.sliders[2]->setValue(profile->getVoVolume());
    // A mute button that is on means the sound is heard, so the profile's muted flag is negated
    // here and again when optionsSet reads the button back.
    controls.mutes[0]->setToggled(!profile->isSfxMuted());
    controls.mutes[1]->setToggled(!profile->isMusicMuted());
    controls.mutes[2]->setToggled(!profile->isVoMuted());
    controls.fullscreen->setToggled(profile->isFullscreen());
    controls.cursor->setToggled(profile->isCustomCursor());
    controls.particles->setToggled(profile->isParticlesEnabled());
    // Without a platform full screen counts as not forced, so the player keeps the choice.
    const bool forced = platform.get() != nullptr && platform.get()->boolState(Platform::kFullScreenForced);
    forcedNote->setVisible(forced);
    freeNote->setVisible(!forced);
    controls.fullscreenItem->setEnabled(!forced);
    // Comes after the profile's value was set above and overrides it: where full screen is forced
    // the button shows on, even if the profile says windowed.
    if (forced)
        controls.fullscreen->setToggled(true);
}

// Stores the screen in the profile, with the same nine leading words as the refresh. It does not
// touch sound, window or cursor, which the check and slide callbacks change as the player goes.
void optionsSet(const char* parameter)
{
    static constexpr const char* kOwner = "ActionOptionsSet";
    qor::WordListReader words(kOwner, parameter, "three sliders and six buttons (9 items)");
    if (!words.exactly(9))
        return;
    Controls controls;
    // All controls must be there before the first setter runs, so the profile is never filled from
    // only part of the screen.
    if (!findControls(kOwner, words.getWords(), &controls))
        return;
    PAProfile* profile = currentProfile();
    if (profile == nullptr)
        return;
    profile->setSfxVolume(controls.sliders[0]->getValue());
    profile->setMusicVolume(controls.sliders[1]->getValue());
    profile->setVoVolume(controls.sliders[2]->getValue());
    profile->setSfxMuted(!isOn(controls.mutes[0]));
    profile->setMusicMuted(!isOn(controls.mutes[1]));
    profile->setVoMuted(!isOn(controls.mutes[2]));
    profile->setFullscreen(isOn(controls.fullscreen));
    profile->setCustomCursor(isOn(controls.cursor));
    profile->setParticlesEnabled(isOn(controls.particles));
    // The manager can be used without a test because currentProfile has just returned a profile
    // through it. If writing fails, the new values stay in the profile in memory and the failure
    // is logged.
    if (!profileManager()->save()) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << ": the profile could not be written");
    }
}

// Cancelling the screen, and applying the profile from elsewhere, undo any
// preview: volumes, window mode and cursor as the profile has them.
void applyProfileSettings(const char*)
{
    const PAProfile* profile = currentProfile();
    if (profile == nullptr)
        return;
    // All three types are set directly, voices included, unlike the one-second fade of
    // refreshSoundSettings.
    for (std::int32_t type : {SoundManager::SFX, SoundManager::MUSIC, SoundManager::VO})
        setTypeVolume(type, effectiveVolume(*profile, type));
    {
        // The inner block ends this reference before applyCustomCursor takes one of its own.
        PlatformRef platform;
        if (platform.get() != nullptr)
            platform.get()->setBoolState(Platform::kWindowed, !profile->isFullscreen());
    }
    OptionsCallbacks::applyCustomCursor(profile->isCustomCursor());
}

// The three sound types share one template for the buttons and one for the sliders. Cancelling and
// applying the settings share a function, since both simply make the game match the profile.
constexpr GameCallbackEntry kCallbacks[] = {
    {"ActionRefreshSoundSettings", &refreshSoundSettings},
    {"ActionCheckParticles", &checkParticles},
    {"ActionCheckCursor", &checkCursor},
    {"ActionCheckFullscreen", &checkFullscreen},
    {"ActionFullscreenRefresh", &fullscreenRefresh},
    {"ActionCheckSound", &checkSound<SoundManager::SFX>},
    {"ActionCheckMusic", &checkSound<SoundManager::MUSIC>},
    {"ActionCheckVO", &checkSound<SoundManager::VO>},
    {"ActionSliderSound", &slideSound<SoundManager::SFX>},
    {"ActionSliderMusic", &slideSound<SoundManager::MUSIC>},
    {"ActionSliderVO", &slideSound<SoundManager::VO>},
    {"ActionOptionsRefreshGUI", &optionsRefreshGui},
    {"ActionOptionsSet", &optionsSet},
    {"ActionOptionsCanceled", &applyProfileSettings},
    {"ActionUserApplySettings", &applyProfileSettings},
};

} // namespace

std::span<const GameCallbackEntry> OptionsCallbacks::callbacks()
{
    return kCallbacks;
}

// Switches between the system's cursor and the game's sprite cursors. Hiding the one and enabling
// the other belong together: changing just one of them could leave two pointers on screen or none.
// Used by the preview and when the profile is applied; it stores nothing.
void OptionsCallbacks::applyCustomCursor(bool custom)
{
    PlatformRef platform;
    if (platform.get() != nullptr)
        platform.get()->setBoolState(Platform::kHideSystemCursor, custom);
    if (qor::CursorManager* cursors = qor::CursorManager::instance()) {
        if (custom)
            cursors->enableSpriteCursors();
        else
            cursors->disableSpriteCursors();
    }
    // Put back where the game sees it, so the pointer does not jump; the
    // input manager's rule keeps the warp to the focused window and out of
    // replays.
    if (qor::InputManager* input = qor::InputManager::instance()) {
        float x = 0.0f, y = 0.0f;
        input->getMousePosition(&x, &y);
        input->movePointerTo(x, y);
    }
}

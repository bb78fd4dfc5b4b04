/*
 * Runs a drop-down console that shows log output and runs typed commands. Lines from the log
 * appender, from commands and from picking all go through print into one list guarded by
 * mLinesMutex, and render copies the visible part into Text objects when something has changed.
 * Entered text passes from the input box through onTextEntered to executeCommand, which finds the
 * handler, runs it and records the line in the history. init must have run before update and
 * render do anything. While picking is on, mouse events select, drag or describe scene objects,
 * and the descriptions are printed as console lines.
 */
#include "ConsoleManager.h"

#include "ConsoleManagerAppender.h"
#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "GUI/TextEnteredEvent.h"
#include "InputManager.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Text.h"
#include "Utf8Text.h"
#include "Viewport.h"

#include <algorithm>
#include <atomic>

namespace qor {

namespace {

// Null before the first instance() call and after teardown. It is atomic because the log appender
// reads it from whichever thread logs; the release store paired with the acquire load means a
// thread that sees the pointer also sees a fully built console.
std::atomic<ConsoleManager*> gConsole{nullptr};

} // namespace

ConsoleManager* ConsoleManager::instance()
{
    if (ConsoleManager* existing = gConsole.load(std::memory_order_acquire))
        return existing;
    auto* console = new ConsoleManager();
    gConsole.store(console, std::memory_order_release);
    return console;
}

// Returns null instead of building a console, so callers have to check the result.
ConsoleManager* ConsoleManager::peekInstance()
{
    return gConsole.load(std::memory_order_acquire);
}

void ConsoleManager::destroyInstance()
{
    ConsoleManager* console = gConsole.load(std::memory_order_acquire);
    if (console == nullptr)
        return;
    // The appender goes under the logging lock, and every line is delivered
    // under that lock, so once it is off no thread is inside print; the
    // pointer is cleared before the console is deleted.
    if (const LogManager::Use use; use.get() != nullptr && console->mAppenderAttached)
        use.get()->detachAppender(ConsoleManagerAppender::NAME);
    console->mAppenderAttached = false;
    // With the pointer already null, the destructor skips its own detach branch, which is there
    // for a console deleted directly.
    gConsole.store(nullptr, std::memory_order_release);
    delete console;
}

ConsoleManager::ConsoleManager()
{
    fillTables();
}

ConsoleManager::~ConsoleManager()
{
    if (gConsole.load(std::memory_order_acquire) == this) {
        // Deleted without destroyInstance: still detach first.
        if (const LogManager::Use use; use.get() != nullptr && mAppenderAttached)
            use.get()->detachAppender(ConsoleManagerAppender::NAME);
        gConsole.store(nullptr, std::memory_order_release);
    }
    // The mouse listeners are registered with this object as receiver, so they have to go before
    // it does.
    stopPicking();
    for (Text* text : mLineTexts)
        delete text;
    mLineTexts.clear();
    delete mBackground;
    mBackground = nullptr;
}

// A repeated call rebuilds the texts and the background but keeps the lines collected so far, and
// it does not attach a second appender.
bool ConsoleManager::init(int keptLineLimit, int visibleLineCount, const char* fontId, float transparency,
                          const char* backgroundTextureId, const char* inputBackgroundSprite)
{
    mKeptLineLimit = std::max(1, keptLineLimit);
    // The panel's height is measured on the first line text, so one at least.
    mVisibleLineCount = std::max(1, visibleLineCount);
    mInitialized = true;
    {
        std::lock_guard<std::mutex> guard(mLinesMutex);
        // -1 means the view follows the newest line; other values are the index of the last line
        // to show.
        mViewEnd = -1;
        mShownCount = 0;
        mViewChanged = true; // lines may have arrived before init
    }
    mHistoryLimit = HISTORY_LIMIT;
    mHistoryCursor = 0;

    if (!mAppenderAttached) {
        // Without a log manager the console still takes printed lines and commands.
        // mAppenderAttached then stays false, so a later init tries again.
        if (const LogManager::Use use; use.get() != nullptr) {
            // attachAppender holds the logging lock: workers may be logging.
            use.get()->attachAppender(new ConsoleManagerAppender());
            mAppenderAttached = true;
        }
    }

    for (Text* text : mLineTexts)
        delete text;
    mLineTexts.clear();
    // Each text is placed below the previous one by its measured height, and y ends at the bottom
    // of the last. Ten texts 20 high start at 0, 20 and so on to 180, and the input box goes to
    // 200.
    float y = 0.0f;
    for (int i = 0; i < mVisibleLineCount; ++i) {
        auto* text = new Text();
        text->setFontByName(fontId != nullptr ? fontId : "");
        text->setHorizontalAlignment(0);
        text->setVerticalAlignment(0);
        text->setPosition(0.0f, y);
        y += text->getHeight();
        mLineTexts.push_back(text);
    }

    Platform* platform = getPlatform();
    const float width = platform != nullptr ? static_cast<float>(platform->intState(Platform::kScreenWidth)) : 0.0f;

    mInput.init(inputBackgroundSprite != nullptr ? inputBackgroundSprite : "");
    // Placed by its top left corner like the panel, and as wide: its text
    // starts at the box's corner, so a centred box put it off the screen.
    mInput.setHotspot(0.0f, 0.0f);
    mInput.setSize(width, mInput.getSize().y);
    mInput.setTextOffset(INPUT_TEXT_MARGIN.x, INPUT_TEXT_MARGIN.y);
    mInput.setCharLimit(INPUT_CHAR_LIMIT);
    mInput.addIgnoreCharacters("\t");
    mInput.setEnterEnabled(true);
    mInput.setFont(fontId != nullptr ? fontId : "");
    mInput.setHorizontalAlignment(0);
    mInput.setVerticalAlignment(0);
    mInput.setAlpha(transparency);
    mInput.setPosition(0.0f, y);
    // The box takes no input until setOpen(true) turns it on.
    mInput.setInputEnabled(false);
    mInput.setReceiving(false);
    mInput.addListener(gui::TextEnteredEvent::sTypeId, this, &ConsoleManager::onTextEntered);

    delete mBackground;
    mBackground = new Sprite(backgroundTextureId != nullptr ? backgroundTextureId : "");
    // Two line heights are added to leave room for the input box under the lines: 10 lines of 20
    // give a panel 240 high, 40 of it below the box's top edge.
    mBackground->setSize(width, static_cast<float>(mVisibleLineCount + 2) * mLineTexts.front()->getHeight());
    mBackground->setAlpha(transparency);
    mBackground->setHotspot(0.0f, 0.0f);
    mBackground->setPosition(0.0f, 0.0f);
    // Starts one panel height above the screen, so the first opening slides in from the top.
    mOffset = Vector2(0.0f, -mBackground->getSize().y);
    return true;
}

float ConsoleManager::getPanelHeight() const
{
    return mBackground != nullptr ? mBackground->getSize().y : 0.0f;
}

void ConsoleManager::setFlagSetters(FlagSetter showFps, FlagSetter showDebugInfo)
{
    mShowFpsSetter = showFps;
    mShowDebugInfoSetter = showDebugInfo;
}

// ---- lines -----------------------------------------------------------------------

void ConsoleManager::print(const char* text)
{
    // Runs on any thread that logs, so it changes only the list and the view fields and leaves the
    // Text objects to render. The mutex is not recursive: a caller that already holds it would
    // deadlock here.
    std::lock_guard<std::mutex> guard(mLinesMutex);
    mLines.emplace_back(text != nullptr ? text : "");
    // One erase for all lines over the limit, not one per line.
    const std::size_t limit = static_cast<std::size_t>(std::max(1, mKeptLineLimit));
    if (mLines.size() > limit) {
        const std::size_t excess = mLines.size() - limit;
        mLines.erase(mLines.begin(), mLines.begin() + static_cast<std::ptrdiff_t>(excess));
        // Erasing at the front shifts the remaining indices down, so a scrolled view moves with
        // them and keeps showing the same text: an end of 50 becomes 49 after one erased line. The
        // shift stops at mVisibleLineCount, and -1 is never touched.
        for (std::size_t i = 0; i < excess; ++i)
            if (mViewEnd > mVisibleLineCount)
                --mViewEnd;
    }
    mViewChanged = true;
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// printing.
std::vector<std::string> ConsoleManager::getLines() const
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    return mLines;
}

int ConsoleManager::getViewEnd() const
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    return mViewEnd;
}

// A negative delta goes back to older lines. With 100 lines and 10 visible, -5 from the following
// state gives 94, and +5 then reaches 99, the last line, which turns into -1 again. The lower
// bound of 9 keeps the panel full at the oldest lines. If there are fewer lines than rows, that
// bound is already past the last line and the view simply follows.
void ConsoleManager::scrollView(int delta)
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    const int last = static_cast<int>(mLines.size()) - 1;
    if (mViewEnd == -1)
        mViewEnd = last;
    mViewEnd = std::max(mViewEnd + delta, mVisibleLineCount - 1);
    mViewChanged = true;
    if (mViewEnd >= last)
        mViewEnd = -1;
}

void ConsoleManager::refresh()
{
    const int last = mViewEnd != -1 ? std::min(mViewEnd, static_cast<int>(mLines.size()) - 1)
                                    : static_cast<int>(mLines.size()) - 1;
    const int first = std::max(0, last - mVisibleLineCount + 1);
    mShownCount = std::max(0, last - first + 1);
    // Texts past mShownCount keep their old string; render stops at the count, so they are not
    // drawn.
    for (int i = 0; i < mShownCount && i < static_cast<int>(mLineTexts.size()); ++i)
        mLineTexts[static_cast<std::size_t>(i)]->setText(mLines[static_cast<std::size_t>(first + i)].c_str());
    mViewChanged = false;
}

// Works out the same window as refresh, but from the list itself, so the result is current even if
// nothing has been rendered since the last print.
std::vector<std::string> ConsoleManager::getShownLines()
{
    std::lock_guard<std::mutex> guard(mLinesMutex);
    const int last = mViewEnd != -1 ? std::min(mViewEnd, static_cast<int>(mLines.size()) - 1)
                                    : static_cast<int>(mLines.size()) - 1;
    const int first = std::max(0, last - mVisibleLineCount + 1);
    std::vector<std::string> shown;
    for (int i = first; i <= last; ++i)
        shown.push_back(mLines[static_cast<std::size_t>(i)]);
    return shown;
}

// ---- slide and drawing -----------------------------------------------------------

void ConsoleManager::update(float seconds)
{
    if (!mInitialized)
        return;
    // Set on every update and cleared only when the end position is reached. render draws while
    // this is true, so a closing panel stays visible until it has slid out.
    mMoving = true;
    const float step = seconds * SLIDE_SPEED;
    const float hidden = -getPanelHeight();
    if (mOpen) {
        // The step depends on the elapsed time, and a long frame may overshoot, so the offset is
        // clamped to 0 when opening and to minus the panel height when closing.
        mOffset.y += step;
        if (mOffset.y >= 0.0f) {
            mOffset.y = 0.0f;
            mMoving = false;
        }
    } else {
        mOffset.y -= step;
        if (mOffset.y <= hidden) {
            mOffset.y = hidden;
            mMoving = false;
        }
    }
    mInput.update(seconds);
}

void ConsoleManager::render()
{
    if (!mInitialized || (!mOpen && !mMoving))
        return;
    int shown = 0;
    {
        // The lock covers only refreshing the texts and copying the count, so logging threads do
        // not wait for the drawing below.
        std::lock_guard<std::mutex> guard(mLinesMutex);
        if (mViewChanged)
            refresh();
        shown = mShownCount;
    }
    if (Platform* platform = getPlatform())
        platform->setGlobalTransform(0, 0, 0, 0, 0, 0, 0);
    // Background, lines and input box get the same offset, which makes them slide as one piece.
    if (mBackground != nullptr)
        mBackground->render(mOffset.x, mOffset.y);
    for (int i = 0; i < shown && i < static_cast<int>(mLineTexts.size()); ++i)
        mLineTexts[static_cast<std::size_t>(i)]->render(mOffset.x, mOffset.y);
    mInput.render(mOffset.x, mOffset.y);
}

// ---- opening, input, history -----------------------------------------------------

void ConsoleManager::setOpen(bool open)
{
    // Opening and closing both end picking, so no listener or picked pointer carries over from the
    // previous state.
    stopPicking();
    // Only the target changes here; update does the sliding.
    mOpen = open;
    if (mInput.isInitialized())
        mInput.setInputEnabled(open);
    mInput.setReceiving(open);
    // The box is tied to the input manager only while the console is open.
    mInput.setInputRouter(open ? InputManager::instance() : nullptr);
    mInput.setText("");
}

bool ConsoleManager::onTextEntered(EventReceiver* receiver, const Event*)
{
    auto* self = static_cast<ConsoleManager*>(receiver);
    // A copy, because the command may change the box's text while it runs.
    const std::string line = self->mInput.getText();
    self->executeCommand(line.c_str());
    self->mInput.setText("");
    self->mInput.setInputEnabled(true);
    // Locked only after executeCommand, which prints and so takes the same mutex.
    std::lock_guard<std::mutex> guard(self->mLinesMutex);
    self->mViewChanged = true;
    self->mViewEnd = -1;
    return false;
}

// Empty words are dropped, so repeated blanks count as one. Only the command word is lower-cased:
// "Foo  Bar" runs "foo" with the single argument "Bar". A line with nothing but blanks is neither
// echoed nor put in the history.
void ConsoleManager::executeCommand(const char* line)
{
    const std::string typed = line != nullptr ? line : "";
    Words words;
    for (std::string& word : splitString(typed.c_str(), ' '))
        if (!word.empty())
            words.push_back(std::move(word));
    if (words.empty())
        return;
    toLowerCase(words.front());
    print(typed.c_str());
    const auto found = mCommands.find(words.front());
    if (found == mCommands.end()) {
        print("Command not found.");
    } else {
        // Handlers receive the arguments alone, without the command word. Returning false makes
        // the console print an error line.
        words.erase(words.begin());
        if (!(this->*found->second.run)(words))
            print("Error processing command.");
    }
    print("");
    // The line is kept as typed, even if the command was unknown or failed, so it can be recalled
    // and corrected.
    mHistory.push_back(typed);
    while (static_cast<int>(mHistory.size()) > mHistoryLimit)
        mHistory.erase(mHistory.begin());
    // One past the newest entry, so the first step back in the history lands on the line just
    // entered.
    mHistoryCursor = static_cast<int>(mHistory.size());
}

// The cursor runs from 0 to the history size, where the size itself stands for an empty box. With
// three entries it starts at 3: -1 shows the newest, index 2, a large negative step stops at 0,
// and stepping forward to 3 clears the box.
void ConsoleManager::moveInHistory(int steps)
{
    mHistoryCursor = std::clamp(mHistoryCursor + steps, 0, static_cast<int>(mHistory.size()));
    mInput.setText(mHistoryCursor < static_cast<int>(mHistory.size())
                       ? mHistory[static_cast<std::size_t>(mHistoryCursor)].c_str()
                       : "");
}

void ConsoleManager::pasteText(const char* text)
{
    if (text == nullptr || *text == '\0')
        return;
    // Pasted text is only typed in: a clipboard is outside input and must
    // never run as commands. Line breaks and tabs become blanks.
    std::string clean(text);
    // Each byte is replaced one for one, so a "\r\n" pair becomes two blanks.
    for (char& c : clean)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    std::string current = mInput.getText();
    const std::int32_t cursor = mInput.getCursorIndex();
    // The cursor counts code points; find its byte offset.
    std::size_t at = 0;
    // Each round takes one lead byte and then skips the continuation bytes, which have the form
    // 10xxxxxx. In "né" a cursor of 2 gives offset 3, as the second character takes two bytes.
    // This way the paste never splits a character.
    for (std::int32_t i = 0; i < cursor && at < current.size(); ++i) {
        ++at;
        while (at < current.size() && (static_cast<unsigned char>(current[at]) & 0xC0) == 0x80)
            ++at;
    }
    // Has to be taken before the insert, which changes current.
    const std::string before = current.substr(0, at);
    current.insert(at, clean);
    mInput.setText(current.c_str());
    // After the pasted text (setText may have cut it at the limit).
    std::int32_t index = 0;
    const std::string joined = before + clean;
    // Counts the bytes that start a character, which turns the byte length back into a cursor
    // position: "n" followed by a pasted "é!" gives 3.
    for (std::size_t i = 0; i < joined.size(); ++i)
        if ((static_cast<unsigned char>(joined[i]) & 0xC0) != 0x80)
            ++index;
    mInput.setCursorIndex(index);
}

// Completes the word at the end of the text, wherever the cursor stands. The first word is matched
// against the command names, later ones are passed to a completer chosen by command and word
// number. One candidate is filled in with a blank after it; several are extended as far as they
// agree and then listed.
void ConsoleManager::completeInput()
{
    const std::string text = mInput.getText();
    Words words;
    for (std::string& word : splitString(text.c_str(), ' '))
        if (!word.empty())
            words.push_back(std::move(word));
    // A blank at the end means that a new word has begun. The empty word added here makes "load "
    // count as two words, so the second is completed from an empty start.
    if (!text.empty() && text.back() == ' ' && !words.empty())
        words.emplace_back();
    if (words.empty())
        return;
    std::string command = words.front();
    toLowerCase(command);
    std::string partial;
    Words candidates;
    const auto begins = [](const std::string& name, const std::string& start) {
        return name.compare(0, start.size(), start) == 0;
    };
    if (words.size() == 1) {
        partial = command;
        for (const auto& entry : mCommands)
            if (begins(entry.first, partial))
                candidates.push_back(entry.first);
    } else {
        partial = words.back();
        // The key holds the command and the number of the word being typed: "load sa" looks for
        // {"load", 2}. Without an entry there are no candidates and the text stays as it is.
        const auto found = mCompletions.find({command, static_cast<int>(words.size())});
        if (found != mCompletions.end())
            (this->*found->second)(partial, candidates);
    }
    if (candidates.size() == 1) {
        // Appends only the part not typed yet. A completer must return names at least as long as
        // partial that begin with it, as substr throws when its start lies past the end.
        mInput.setText((text + candidates.front().substr(partial.size()) + " ").c_str());
    } else if (candidates.size() > 1) {
        std::sort(candidates.begin(), candidates.end());
        const std::string& head = candidates.front();
        // Looks for the longest start shared by all candidates, trying the first one's full length
        // and then shorter ones. For "sh" with "shout" and "show", lengths 5 and 4 fail and 3
        // fits, so "o" is appended. If nothing longer than partial is shared, the text stays
        // unchanged.
        for (std::size_t length = head.size(); length > partial.size(); --length) {
            const bool common = std::all_of(candidates.begin(), candidates.end(), [&](const std::string& c) {
                return c.compare(0, length, head, 0, length) == 0;
            });
            if (common) {
                mInput.setText((text + head.substr(partial.size(), length - partial.size())).c_str());
                break;
            }
        }
        for (const std::string& candidate : candidates)
            print(candidate.c_str());
        print("");
    }
    // The cursor moves to the end only if the text has changed; its position counts code points,
    // hence Utf8Text::length and not the byte size.
    if (text != mInput.getText())
        mInput.setCursorIndex(static_cast<std::int32_t>(Utf8Text::length(mInput.getText())));
    std::lock_guard<std::mutex> guard(mLinesMutex);
    mViewEnd = -1;
    mViewChanged = true;
}

// ---- picking ---------------------------------------------------------------------

void ConsoleManager::startPicking()
{
    // A second start would register the listeners again and lose the current selection.
    if (mPicking)
        return;
    if (InputManager* input = InputManager::instance()) {
        input->addListener(MouseButtonPressEvent::sTypeId, this, &ConsoleManager::onPickPress);
        input->addListener(MouseButtonReleaseEvent::sTypeId, this, &ConsoleManager::onPickRelease);
        input->addListener(MouseMoveEvent::sTypeId, this, &ConsoleManager::onPickMove);
    }
    mSelectedObject = nullptr;
    mPickedObjects.clear();
    mPicking = true;
    mDragged = false;
}

void ConsoleManager::stopPicking()
{
    // setOpen and the destructor call this without knowing whether picking is on, so listeners are
    // removed only if they were added.
    if (mPicking) {
        if (InputManager* input = InputManager::instance()) {
            input->removeListener(MouseButtonPressEvent::sTypeId, this);
            input->removeListener(MouseButtonReleaseEvent::sTypeId, this);
            input->removeListener(MouseMoveEvent::sTypeId, this);
        }
    }
    mSelectedObject = nullptr;
    mPickedObjects.clear();
    mPicking = false;
    mDragged = false;
}

bool ConsoleManager::onPickPress(EventReceiver* receiver, const Event* event)
{
    auto* self = static_cast<ConsoleManager*>(receiver);
    const auto* press = static_cast<const MouseButtonPressEvent*>(event);
    if (press->mButton != 0)
        return false;
    self->mDragged = false;
    self->mPickedObjects.clear();
    if (SceneManager* scenes = SceneManager::instance()) {
        // Gathers the hits from every visible scene in every layer. Hidden or disabled objects
        // among them stay in the list, because the release handler reports those states.
        for (const auto& layer : scenes->getLayers()) {
            for (Scene* scene : layer->mObjects) {
                if (scene == nullptr || !scene->isVisible())
                    continue;
                auto found = scene->pickObjects(scene->getViewport("default viewport"), press->mPosition.x,
                                                press->mPosition.y, 2, self->mForceAlphaPicking);
                if (found != nullptr)
                    self->mPickedObjects.insert(self->mPickedObjects.end(), found->begin(), found->end());
            }
        }
    }
    // Only the first object that is both visible and enabled can be dragged, though the whole list
    // is reported.
    self->mSelectedObject = nullptr;
    for (GraphicObject* object : self->mPickedObjects) {
        if (object->isVisible() && object->isEnabled()) {
            self->mSelectedObject = object;
            break;
        }
    }
    self->mLastPointer = press->mPosition;
    return false;
}

bool ConsoleManager::onPickMove(EventReceiver* receiver, const Event* event)
{
    auto* self = static_cast<ConsoleManager*>(receiver);
    const auto* move = static_cast<const MouseMoveEvent*>(event);
    InputManager* input = InputManager::instance();
    // Key 1 is the left button, replayed or live.
    if (self->mSelectedObject == nullptr || input == nullptr || !input->isKeyDown(1))
        return false;
    // Moves the object by the pointer's change since the last event, so it does not jump to the
    // pointer: an object at x 100 goes to 103 when the pointer goes from 40 to 43.
    const Vector2 position = self->mSelectedObject->getPosition();
    self->mSelectedObject->setPosition(position.x + move->mPosition.x - self->mLastPointer.x,
                                       position.y + move->mPosition.y - self->mLastPointer.y);
    self->mLastPointer = move->mPosition;
    self->mDragged = true;
    return false;
}

bool ConsoleManager::onPickRelease(EventReceiver* receiver, const Event* event)
{
    auto* self = static_cast<ConsoleManager*>(receiver);
    const auto* release = static_cast<const MouseButtonReleaseEvent*>(event);
    if (release->mButton != 0)
        return false;
    // A press and release without a drag prints what was hit; after a drag nothing is printed.
    if (!self->mDragged) {
        if (self->mPickedObjects.empty()) {
            self->print("No object found.");
        } else {
            // Only an existing adventure manager is asked. Without one the lines are still
            // printed, just without the PAItem mark.
            pa::PAManager* adventure = pa::PAManager::peekInstance();
            pa::PASceneManager* items = adventure != nullptr ? adventure->getSceneManager() : nullptr;
            for (GraphicObject* object : self->mPickedObjects) {
                std::string line = std::string(object->getId()) + " layer: " + std::to_string(object->getLayer()) +
                                   " visible: " + (object->isVisible() ? "1" : "0") +
                                   " enabled: " + (object->isEnabled() ? "1" : "0");
                if (items != nullptr && items->findItem(object->getId(), false) != nullptr)
                    line += " - is PAItem";
                if (object->getScene() != nullptr)
                    line += std::string(" - scene: ") + object->getScene()->getId();
                self->print(line.c_str());
            }
            self->print("");
        }
    }
    self->mDragged = false;
    // The list holds plain pointers to scene objects, so it is emptied once the click has been
    // handled.
    self->mPickedObjects.clear();
    self->mSelectedObject = nullptr;
    return false;
}

// All three conditions must hold. The length is counted in bytes, so a name with non-ASCII
// characters reaches the limit with fewer characters; one exactly at the limit is accepted.
bool ConsoleManager::isAcceptedSaveName(const std::string& name)
{
    return DataRepositoryManager::isSafeFileName(name) && name.size() <= FileManager::MAX_FILE_NAME_LENGTH &&
           !FileManager::isTemporaryName(name.c_str());
}

} // namespace qor

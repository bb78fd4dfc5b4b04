/*
 * Runs a tangram of seven pieces that the player carries as held inventory items. The turn
 * callback adds steps to the held rotation; putting the piece down reads that rotation, snaps it,
 * and then places the piece by the corners of the other tagged pieces and the level's tables. The
 * finish check collects the poses of all seven and reports through the state of a notify item,
 * while the skip lays the pieces on their targets. The geometry is left to TangramRules: the
 * functions here gather items and poses, pass them on and write the results back.
 */
#include "TangramCallbacks.h"

#include "CallbackLookup.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "Sprite.h"
#include "TagRegistry.h"
#include "TangramRules.h"
#include "WordListReader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using qor::Vector2;
using qor::pa::PAItem;

namespace {

using CallbackLookup::requireItem;
using CallbackLookup::text;

// The level's tables; a level other than 1 to 3 is the data's error.
const TangramRules::Level* readLevel(const char* owner, qor::WordListReader& list, std::size_t index)
{
    // Starts at 0, outside the levels 1 to 3, so a word that leaves it untouched ends in the error
    // below.
    std::int32_t number = 0;
    list.read(index, &number);
    const TangramRules::Level* level = TangramRules::level(number);
    if (level == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " knows levels 1 to 3 only, level: \"" << list.getWords()[index] << "\"");
    }
    return level;
}

// The corners of the item's pick polygon placed at `position`, turned by `rotation`.
void addCorners(const qor::GraphicObject& object, Vector2 position, float rotation, std::vector<Vector2>* corners)
{
    // The scale is multiplied in here because placeCorner takes none. Position and rotation come
    // from the caller, since a piece being put down is measured where it will go and not where its
    // object still is.
    const Vector2 size(object.getSize().x * object.getScale().x, object.getSize().y * object.getScale().y);
    for (const Vector2& point : object.getCollisionPolygon())
        corners->push_back(TangramRules::placeCorner(position, rotation, object.getHotspot(), size, point));
}

// The seven pieces prefix + 1 .. prefix + 7; false (each miss logged) when any is missing.
bool findPieces(const char* owner, const std::string& prefix, std::array<PAItem*, TangramRules::kPieces>* pieces)
{
    // A miss does not end the loop: its slot becomes null and the others are still filled, which
    // lets skip work with the pieces that exist. Piece k goes to slot k - 1.
    bool all = true;
    for (int k = 1; k <= TangramRules::kPieces; ++k)
        if (((*pieces)[k - 1] = requireItem(owner, prefix + std::to_string(k))) == nullptr)
            all = false;
    return all;
}

// Puts the held piece down at the mouse, first snapping its turn and then its place. With nothing
// held, it does nothing.
void putPiece(const char* parameter)
{
    constexpr const char* kOwner = "ActionTangramPutPiece";
    qor::WordListReader list(kOwner, text(parameter), "a piece tag and a level");
    if (!list.exactly(2))
        return;
    qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    qor::pa::PAInventory* inventory = manager != nullptr ? manager->getInventory() : nullptr;
    PAItem* piece = inventory != nullptr ? inventory->getHeldItem() : nullptr;
    if (piece == nullptr)
        return;
    // Read before the release, so that a wrong level leaves the piece on the cursor.
    const TangramRules::Level* level = readLevel(kOwner, list, 1);
    if (level == nullptr)
        return;
    // The turn the player gave it on the cursor.
    const float heldRotation = piece->getHeldRotation();
    inventory->releaseHeldItem(true);

    // Without an input manager the drop point stays at 0, 0.
    float x = 0.0f;
    float y = 0.0f;
    if (qor::InputManager* input = qor::InputManager::instance())
        input->getMousePosition(&x, &y);
    const Vector2 mouse(x, y);

    piece->setVisible(true);
    piece->setEnabled(true);
    piece->setBlockPick(true);
    qor::GraphicObject* object = piece->getGraphicObject();
    if (object != nullptr)
        object->setTransparentPick(false);

    // Only logged: the piece has left the cursor by now and still has to be laid somewhere.
    if (piece->getState() <= 0) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << " needs a piece whose state is its turn period in steps, item: \""
                             << piece->getIdString() << "\", state: " << piece->getState());
    }
    // Snapped before the corners are gathered, because they depend on the final turn.
    const float rotation = TangramRules::snapRotation(heldRotation, piece->getState());
    piece->setRotation(rotation);

    // The corners of the piece as it would lie at the mouse, and those of the other tagged pieces
    // where they lie now. Without a registry or an entry for the tag, both lists stay empty.
    std::vector<Vector2> held;
    std::vector<Vector2> fixed;
    const std::string& tag = list.getWords()[0];
    const qor::pa::TagRegistry* tags = manager->getTagRegistry();
    if (const qor::pa::TagRegistry::ItemMap* tagged = tags != nullptr ? tags->findTagEntry(tag) : nullptr) {
        for (const auto& [item, unused] : *tagged) {
            const qor::GraphicObject* other = item->peekGraphicObject();
            if (other == nullptr || !other->hasCollisionPolygon())
                continue;
            // The piece counts as held only if it carries the tag itself. Its object has not been
            // moved yet, so the mouse position stands in for its own.
            if (item == piece)
                addCorners(*other, mouse, rotation, &held);
            else
                addCorners(*other, other->getPosition(), other->getRotation(), &fixed);
        }
    }
    // The number tells placePiece which piece of the level this is; 0 means the id gave none, and
    // the placing goes on without it.
    const int number = TangramRules::pieceNumber(piece->getIdString());
    if (number == 0) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << " puts down an item whose id does not end in a piece number 1 to 7, item: \""
                             << piece->getIdString() << "\"; it snaps to corners only");
    }
    const Vector2 at = TangramRules::placePiece(*level, number, mouse, TangramRules::nearestCorners(held, fixed));
    piece->setPositionAndQueueSave(at.x, at.y);
}

void checkFinished(const char* parameter)
{
    constexpr const char* kOwner = "ActionTangramCheckFinished";
    qor::WordListReader list(kOwner, text(parameter), "a piece prefix, a notify item and a level");
    if (!list.exactly(3))
        return;
    const TangramRules::Level* level = readLevel(kOwner, list, 2);
    if (level == nullptr)
        return;
    std::array<PAItem*, TangramRules::kPieces> pieces{};
    // Looked up before the pieces are tested, so a missing notify item is reported even when
    // pieces are missing as well.
    PAItem* notify = requireItem(kOwner, list.getWords()[1]);
    if (!findPieces(kOwner, list.getWords()[0], &pieces) || notify == nullptr)
        return;
    std::array<TangramRules::Pose, TangramRules::kPieces> poses;
    for (int i = 0; i < TangramRules::kPieces; ++i) {
        const qor::GraphicObject* object = pieces[i]->peekGraphicObject();
        // The position comes from the graphic object but the rotation from the item. A piece
        // without an object counts with a default position.
        poses[i].position = object != nullptr ? object->getPosition() : Vector2();
        poses[i].rotation = pieces[i]->getRotation();
    }
    // Told once: a figure checked again while it stays finished changes nothing.
    if (TangramRules::isFinished(*level, poses) && notify->getState() != 1)
        notify->setState(1);
}

// Lays the solution without touching a notify item; reporting the finished figure is left to
// ActionTangramCheckFinished.
void skip(const char* parameter)
{
    constexpr const char* kOwner = "ActionTangramSkip";
    qor::WordListReader list(kOwner, text(parameter), "a piece prefix and a level");
    if (!list.exactly(2))
        return;
    const TangramRules::Level* level = readLevel(kOwner, list, 1);
    if (level == nullptr)
        return;
    std::array<PAItem*, TangramRules::kPieces> pieces{};
    // The result is not needed: pieces that were found are laid, and null slots are passed over
    // below.
    findPieces(kOwner, list.getWords()[0], &pieces);
    // A piece still on the cursor would stay there, out of its laid place.
    qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    if (qor::pa::PAInventory* inventory = manager != nullptr ? manager->getInventory() : nullptr)
        for (PAItem* piece : pieces)
            if (piece != nullptr && inventory->getHeldItem() == piece)
                inventory->releaseHeldItem(true);
    for (int i = 0; i < TangramRules::kPieces; ++i) {
        if (pieces[i] == nullptr)
            continue;
        // Entry i of the level's tables belongs to piece i + 1, the order in which findPieces
        // fills the array. The turn is stored in whole steps, so an entry of 3 becomes 3 * kStep.
        pieces[i]->setPositionAndQueueSave(level->target[i].x, level->target[i].y);
        pieces[i]->setRotation(static_cast<float>(level->solutionSteps[i]) * TangramRules::kStep);
    }
}

// The sample's own: a right click on the play area turns the rotatable
// piece on the cursor by one step, where the hidden inventory cannot.
void turnHeldPiece(const char*)
{
    qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    qor::pa::PAInventory* inventory = manager != nullptr ? manager->getInventory() : nullptr;
    PAItem* piece = inventory != nullptr ? inventory->getHeldItem() : nullptr;
    if (piece == nullptr || !piece->isRotatable())
        return;
    // The turn adds up without wrapping; putPiece passes the sum through snapRotation when the
    // piece is laid down.
    const float turned = piece->getHeldRotation() + TangramRules::kStep;
    // The cursor shows a sprite of its own, so both need the new turn: the sprite for the eye, the
    // held rotation for putPiece. Without a sprite the turn still counts.
    if (qor::Sprite* copy = inventory->getCursorSprite())
        copy->setRotation(turned);
    piece->setHeldRotation(turned);
}

} // namespace

std::span<const GameCallbackEntry> TangramCallbacks::callbacks()
{
    // Static, so the returned span stays valid after the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionTangramPutPiece", &putPiece},
        {"ActionTangramCheckFinished", &checkFinished},
        {"ActionTangramSkip", &skip},
        {"ActionTangramTurnHeldPiece", &turnHeldPiece},
    };
    return kAll;
}

#pragma once

#include <SDL2/SDL.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Makes textures on a thread of its own, in a GL context shared with the
// main one. A driver may do much of a texture's cost in the call that makes
// it (a software rasteriser allocates and clears the whole storage there,
// page by page), so a large image made on the main thread stalls the frame
// it is made in however its rows are spread; made here, the main thread only
// hands the pixels over and later takes the finished texture.
//
// Mesa holds one lock shared by every context of a share group through each
// texture image call, and each draw takes it to validate the textures: a
// whole image stored in one call here stalls the main thread's draws (and so
// its swap) for as long. So a texture's storage is made first (where the
// driver has immutable storage, outside that lock) and its rows then go up
// in bounded pieces, only so many a frame. Textures are handed over once
// their calls are carried out, so the main thread takes them with no wait
// on the GL.
class TextureUploader {
public:
    using Job = std::uint64_t;

    // How much work each call hands the GL: rows of at most `pieceBytes`
    // after the storage, at most `piecesPerFrame` pieces (the storage one of
    // them) between two frames. A `pieceBytes` of 0 makes each texture and
    // its pixels in one call; `piecesPerFrame` 0 does not wait for frames.
    struct Pacing {
        std::size_t pieceBytes = 0;
        int piecesPerFrame = 0;
    };
    static constexpr Pacing kInPieces{256 * 1024, 8};
    // Each image whole in the call that makes it, unpaced: for comparisons.
    static constexpr Pacing kWhole{0, 0};

    // Null when no shared context can be had; the main context is current
    // again either way. Main thread.
    static std::unique_ptr<TextureUploader> create(SDL_Window* mainWindow, SDL_GLContext mainContext);
    // Finishes the thread; textures made and not taken, or not finished,
    // are deleted. Main thread, the main context current.
    ~TextureUploader();
    TextureUploader(const TextureUploader&) = delete;
    TextureUploader& operator=(const TextureUploader&) = delete;

    // Main thread.
    void setPacing(Pacing pacing);
    // A frame was finished: the next frame's pieces may go.
    void nextFrame();

    // Queues a texture of `width` x `height` (powers of two) from `pixels`,
    // which must stay as they are until the job is taken.
    Job submit(const std::uint32_t* pixels, int width, int height);
    // Main thread: the GL texture once the job is done (0 if the driver
    // refused it), nothing while it is not. `wait` waits for it, made next
    // and whatever the frame's pieces if it has not begun.
    std::optional<unsigned> take(Job job, bool wait);

    // Told on the uploader's thread of each texture it hands over (its calls
    // carried out), so a test can see where the work is done; null tells
    // nobody.
    using MadeObserver = void (*)();
    static void setMadeObserver(MadeObserver observer);
    // Told on the uploader's thread of each call that handed the GL work
    // (`rows` of pixels, 0 for storage alone) and each time it stops to wait
    // for the next frame; null members tell nobody.
    struct PieceObserver {
        void (*piece)(int rows, int width) = nullptr;
        void (*waitsForFrame)() = nullptr;
    };
    static void setPieceObserver(PieceObserver observer);

private:
    struct Work {
        Job job = 0;
        const std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        unsigned texture = 0;
        int rowsUp = -1; // -1 until the storage is made
    };

    TextureUploader(SDL_Window* window, SDL_GLContext context);
    void run();
    // Under mMutex: the job to go on with (the one waited for first), and
    // whether the frame lets it go now.
    std::deque<Work>::iterator nextWork();
    bool mayGo(const Work& work) const;
    // One call's work on `work`; true once its texture is complete.
    bool step(Work& work, Pacing pacing, bool storage);

    SDL_Window* mWindow = nullptr; // hidden, for the context to be current on
    SDL_GLContext mContext = nullptr;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Work> mQueue; // begun ones first
    std::map<Job, unsigned> mDone; // complete textures (0: refused)
    Job mNextJob = 1;
    Job mWanted = 0;
    Pacing mPacing = kInPieces;
    int mPiecesLeft = kInPieces.piecesPerFrame; // this frame's
    bool mStopping = false;
    std::thread mThread;
};

#pragma once

#include <SDL2/SDL.h>

#include <condition_variable>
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
class TextureUploader {
public:
    using Job = std::uint64_t;

    // Null when no shared context can be had; the main context is current
    // again either way. Main thread.
    static std::unique_ptr<TextureUploader> create(SDL_Window* mainWindow, SDL_GLContext mainContext);
    // Finishes the thread; textures made and not taken are deleted. Main
    // thread, the main context current.
    ~TextureUploader();
    TextureUploader(const TextureUploader&) = delete;
    TextureUploader& operator=(const TextureUploader&) = delete;

    // Queues a texture of `width` x `height` (powers of two) from `pixels`,
    // which must stay as they are until the job is taken.
    Job submit(const std::uint32_t* pixels, int width, int height);
    // Main thread: the GL texture once the job is done (0 if the driver
    // refused it), nothing while it is not. `wait` waits for it, made next
    // if it has not begun.
    std::optional<unsigned> take(Job job, bool wait);

    // Told on the uploader's thread of each texture it made, so a test can
    // see where the work is done; null tells nobody.
    using MadeObserver = void (*)();
    static void setMadeObserver(MadeObserver observer);

private:
    struct Work {
        Job job = 0;
        const std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Done {
        unsigned texture = 0;
        void* fence = nullptr; // GLsync, signalled when the upload is complete
    };

    TextureUploader(SDL_Window* window, SDL_GLContext context);
    void run();

    SDL_Window* mWindow = nullptr; // hidden, for the context to be current on
    SDL_GLContext mContext = nullptr;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Work> mQueue;
    std::map<Job, Done> mDone;
    Job mNextJob = 1;
    bool mStopping = false;
    std::thread mThread;
};

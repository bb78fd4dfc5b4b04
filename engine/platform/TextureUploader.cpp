#include "TextureUploader.h"

#include "GlHeaders.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<TextureUploader::MadeObserver> gMadeObserver{nullptr};
}

void TextureUploader::setMadeObserver(MadeObserver observer)
{
    gMadeObserver = observer;
}

std::unique_ptr<TextureUploader> TextureUploader::create(SDL_Window* mainWindow, SDL_GLContext mainContext)
{
    // The context needs a surface of its own to be current on beside the
    // main one (some drivers refuse one context without a surface, others
    // one surface current twice): a hidden window that is never shown.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = nullptr;
    if (window != nullptr) {
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        context = SDL_GL_CreateContext(window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    }
    SDL_GL_MakeCurrent(mainWindow, mainContext);
    if (context == nullptr) {
        if (window != nullptr)
            SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<TextureUploader>(new TextureUploader(window, context));
}

TextureUploader::TextureUploader(SDL_Window* window, SDL_GLContext context)
    : mWindow(window), mContext(context), mThread([this] { run(); })
{
}

TextureUploader::~TextureUploader()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    mThread.join();
    // Names and fences are shared: deleted here on the main context.
    for (auto& [job, done] : mDone) {
        glDeleteSync(static_cast<GLsync>(done.fence));
        if (done.texture != 0)
            glDeleteTextures(1, &done.texture);
    }
    SDL_GL_DeleteContext(mContext);
    SDL_DestroyWindow(mWindow);
}

TextureUploader::Job TextureUploader::submit(const std::uint32_t* pixels, int width, int height)
{
    Job job = 0;
    {
        std::lock_guard<std::mutex> guard(mMutex);
        job = mNextJob++;
        mQueue.push_back({job, pixels, width, height});
    }
    mChanged.notify_all();
    return job;
}

std::optional<unsigned> TextureUploader::take(Job job, bool wait)
{
    Done done;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (wait) {
            // Wanted now: made next, before the jobs queued ahead of it.
            const auto queued =
                std::find_if(mQueue.begin(), mQueue.end(), [&](const Work& w) { return w.job == job; });
            if (queued != mQueue.end()) {
                const Work work = *queued;
                mQueue.erase(queued);
                mQueue.push_front(work);
            }
            mChanged.wait(lock, [&] { return mDone.count(job) != 0; });
        }
        const auto it = mDone.find(job);
        if (it == mDone.end())
            return std::nullopt;
        done = it->second;
        const auto fence = static_cast<GLsync>(done.fence);
        const GLenum state = glClientWaitSync(fence, 0, 0);
        if (!wait && state == GL_TIMEOUT_EXPIRED)
            return std::nullopt;
        mDone.erase(it);
    }
    const auto fence = static_cast<GLsync>(done.fence);
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(fence);
    return done.texture;
}

void TextureUploader::run()
{
    SDL_GL_MakeCurrent(mWindow, mContext);
    for (;;) {
        Work work;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mChanged.wait(lock, [&] { return mStopping || !mQueue.empty(); });
            if (mQueue.empty())
                break;
            work = mQueue.front();
            mQueue.pop_front();
        }
        Done done;
        glGetError();
        glGenTextures(1, &done.texture);
        glBindTexture(GL_TEXTURE_2D, done.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, work.width, work.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, work.pixels);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &done.texture);
            done.texture = 0;
        }
        done.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (const MadeObserver observer = gMadeObserver)
            observer();
        {
            std::lock_guard<std::mutex> guard(mMutex);
            mDone.emplace(work.job, done);
        }
        mChanged.notify_all();
    }
    SDL_GL_MakeCurrent(mWindow, nullptr);
    // SDL keeps per-thread data for a thread it did not start until told.
    SDL_TLSCleanup();
}

#include "TextureUploader.h"

#include "GlHeaders.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {
std::atomic<TextureUploader::MadeObserver> gMadeObserver{nullptr};
std::atomic<void (*)(int, int)> gPieceObserver{nullptr};
std::atomic<void (*)()> gWaitObserver{nullptr};

// Immutable storage is made without the lock Mesa's texture image calls
// hold; core 4.2 has it, older contexts through the extension.
bool hasTextureStorage()
{
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 4 || (major == 4 && minor >= 2) || hasGlExtension("GL_ARB_texture_storage");
}
} // namespace

void TextureUploader::setMadeObserver(MadeObserver observer)
{
    gMadeObserver = observer;
}

void TextureUploader::setPieceObserver(PieceObserver observer)
{
    gPieceObserver = observer.piece;
    gWaitObserver = observer.waitsForFrame;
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
    // Names are shared: deleted here on the main context.
    for (auto& [job, texture] : mDone)
        if (texture != 0)
            glDeleteTextures(1, &texture);
    for (const Work& work : mQueue)
        if (work.texture != 0)
            glDeleteTextures(1, &work.texture);
    SDL_GL_DeleteContext(mContext);
    SDL_DestroyWindow(mWindow);
}

void TextureUploader::setPacing(Pacing pacing)
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mPacing = pacing;
        mPiecesLeft = pacing.piecesPerFrame;
    }
    mChanged.notify_all();
}

void TextureUploader::nextFrame()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        // Not carried over: a frame's pieces are what one frame may meet.
        mPiecesLeft = mPacing.piecesPerFrame;
    }
    mChanged.notify_all();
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
    std::unique_lock<std::mutex> lock(mMutex);
    if (wait && mDone.count(job) == 0) {
        // Wanted now: made next, before the jobs queued ahead of it.
        mWanted = job;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mDone.count(job) != 0; });
        mWanted = 0;
    }
    const auto it = mDone.find(job);
    if (it == mDone.end())
        return std::nullopt;
    // Its calls completed before it was handed over: binding it here shows
    // its pixels, no wait on the GL needed.
    const unsigned texture = it->second;
    mDone.erase(it);
    return texture;
}

std::deque<TextureUploader::Work>::iterator TextureUploader::nextWork()
{
    if (mWanted != 0) {
        const auto wanted =
            std::find_if(mQueue.begin(), mQueue.end(), [&](const Work& w) { return w.job == mWanted; });
        if (wanted != mQueue.end())
            return wanted;
    }
    return mQueue.begin();
}

bool TextureUploader::mayGo(const Work& work) const
{
    return mPacing.piecesPerFrame <= 0 || mPiecesLeft > 0 || work.job == mWanted;
}

bool TextureUploader::step(Work& work, Pacing pacing, bool storage)
{
    glGetError();
    int rows = 0;
    if (work.rowsUp < 0) {
        glGenTextures(1, &work.texture);
        glBindTexture(GL_TEXTURE_2D, work.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (pacing.pieceBytes == 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, work.width, work.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         work.pixels);
            rows = work.height;
        } else if (storage) {
            // Allocated and cleared without the shared texture lock.
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, work.width, work.height);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, work.width, work.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         nullptr);
        }
        work.rowsUp = rows;
    } else {
        // Begun in pieces and since told to go whole: the rest in one call.
        const std::size_t rowBytes = static_cast<std::size_t>(work.width) * sizeof(std::uint32_t);
        rows = work.height - work.rowsUp;
        if (pacing.pieceBytes > 0)
            rows = std::min(rows, static_cast<int>(std::max<std::size_t>(1, pacing.pieceBytes / rowBytes)));
        glBindTexture(GL_TEXTURE_2D, work.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, work.rowsUp, work.width, rows, GL_BGRA, GL_UNSIGNED_BYTE,
                        work.pixels + static_cast<std::size_t>(work.rowsUp) * work.width);
        work.rowsUp += rows;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (const auto observer = gPieceObserver.load())
        observer(rows, work.width);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &work.texture);
        work.texture = 0;
        return true;
    }
    return work.rowsUp >= work.height;
}

void TextureUploader::run()
{
    SDL_GL_MakeCurrent(mWindow, mContext);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const bool storage = hasTextureStorage();
    // Complete in their calls, not yet known to be carried out.
    std::vector<std::pair<Job, unsigned>> made;
    for (;;) {
        Work work;
        Pacing pacing;
        bool handOver = false;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            bool told = false;
            for (;;) {
                if (mStopping)
                    break;
                const auto next = nextWork();
                const bool wantedMade =
                    std::any_of(made.begin(), made.end(), [&](const auto& m) { return m.first == mWanted; });
                if (next != mQueue.end() && mayGo(*next) && !wantedMade) {
                    work = *next;
                    mQueue.erase(next);
                    if (work.job != mWanted && mPiecesLeft > 0)
                        --mPiecesLeft;
                    break;
                }
                // Nothing more may go now, or one made is waited for.
                if (!made.empty()) {
                    handOver = true;
                    break;
                }
                if (next != mQueue.end() && !told) {
                    told = true;
                    if (const auto observer = gWaitObserver.load()) {
                        lock.unlock();
                        observer();
                        lock.lock();
                        continue;
                    }
                }
                mChanged.wait(lock);
            }
            if (mStopping)
                break;
            pacing = mPacing;
        }
        if (handOver) {
            // Carried out here before the main thread has them, which then
            // needs no wait on the GL: a driver's fence may stand for more
            // than this context's calls (a software rasteriser's is the last
            // frame any context queued). One wait for all made so far.
            glFinish();
            if (const MadeObserver observer = gMadeObserver)
                for (std::size_t i = 0; i < made.size(); ++i)
                    observer();
            {
                std::lock_guard<std::mutex> guard(mMutex);
                mDone.insert(made.begin(), made.end());
            }
            made.clear();
            mChanged.notify_all();
            continue;
        }
        if (step(work, pacing, storage)) {
            made.emplace_back(work.job, work.texture);
            continue;
        }
        {
            std::lock_guard<std::mutex> guard(mMutex);
            mQueue.push_front(work); // gone on with first
        }
    }
    {
        // Deleted with the others by the destructor.
        std::lock_guard<std::mutex> guard(mMutex);
        mDone.insert(made.begin(), made.end());
    }
    SDL_GL_MakeCurrent(mWindow, nullptr);
    // SDL keeps per-thread data for a thread it did not start until told.
    SDL_TLSCleanup();
}

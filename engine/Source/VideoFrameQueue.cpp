/*
 * Keeps a fixed pool of frame buffers that are lent out, shown and used again without new
 * allocations. requestEmptyFrame() lends the first free buffer, and pop() frees the front one and
 * moves it to the back, so the frame behind it becomes the new front. The inUse and ready flags
 * live in the frames themselves and are changed here under one mutex; a returned pointer is used
 * after that lock is gone.
 */
#include "VideoFrameQueue.h"

#include "VideoClip.h"

VideoFrameQueue::VideoFrameQueue(VideoClip* clip, int count)
    : mClip(clip)
{
    resize(count);
}

void VideoFrameQueue::resize(int count)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Destroys the old frames, so pointers handed out before a resize dangle. A count of zero or
    // less leaves the queue empty.
    mFrames.clear();
    const std::size_t bytes = static_cast<std::size_t>(VideoClip::bytesPerPixel(mClip->getOutputFormat())) *
                              static_cast<std::size_t>(mClip->getStride()) *
                              static_cast<std::size_t>(mClip->getHeight());
    for (int i = 0; i < count; ++i)
        mFrames.push_back(std::make_unique<VideoFrame>(mClip, bytes));
}

VideoFrame* VideoFrameQueue::requestEmptyFrame()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto& frame : mFrames) {
        if (!frame->inUse) {
            frame->inUse = true;
            frame->ready = false;
            return frame.get();
        }
    }
    // Null means every buffer is lent out; pop(), giveBack() or clear() makes one free again.
    return nullptr;
}

void VideoFrameQueue::giveBack(VideoFrame* frame)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (frame != nullptr) {
        frame->inUse = false;
        frame->ready = false;
    }
}

void VideoFrameQueue::pop()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mFrames.empty())
        return;
    auto head = std::move(mFrames.front());
    mFrames.pop_front();
    head->ready = false;
    head->inUse = false;
    mFrames.push_back(std::move(head));
}

void VideoFrameQueue::clear()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto& frame : mFrames) {
        frame->ready = false;
        frame->inUse = false;
    }
}

VideoFrame* VideoFrameQueue::front()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mFrames.empty() ? nullptr : mFrames.front().get();
}

int VideoFrameQueue::readyCount()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    int count = 0;
    for (auto& frame : mFrames)
        count += frame->ready ? 1 : 0;
    return count;
}

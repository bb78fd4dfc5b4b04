#pragma once

#include "VideoFrame.h"

#include <list>
#include <memory>
#include <mutex>

class VideoClip;

// The frames a clip decodes ahead, in order: frames in use (decoded or being
// decoded) first, free ones after. Every operation holds the queue's own
// lock, and callers reading the head frame hold it too (mutex()).
class VideoFrameQueue {
public:
    VideoFrameQueue(VideoClip* clip, int count);
    VideoFrameQueue(const VideoFrameQueue&) = delete;
    VideoFrameQueue& operator=(const VideoFrameQueue&) = delete;

    // The first frame not in use, now in use and not ready; null when every
    // frame is in use.
    VideoFrame* requestEmptyFrame();
    // A requested frame that got nothing: neither in use nor ready again.
    void giveBack(VideoFrame* frame);
    // The head frame becomes free and moves to the back.
    void pop();
    // Every frame free.
    void clear();
    // Deletes every frame and makes count new ones.
    void resize(int count);
    // The head frame (never null while the queue has frames).
    VideoFrame* front();
    std::size_t size() const { return mFrames.size(); }
    int readyCount();
    std::recursive_mutex& mutex() { return mMutex; }

private:
    VideoClip* mClip;
    std::recursive_mutex mMutex;
    std::list<std::unique_ptr<VideoFrame>> mFrames;
};

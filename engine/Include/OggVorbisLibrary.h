#pragma once

#include "ManagerInstance.h"
#include "ObjectPool.h"
#include "OggSoundSource.h"
#include "OggStreamSoundSource.h"

#include <cstdint>
#include <mutex>

// Opens, fills and closes Ogg Vorbis sound sources and owns their two pools.
// Opening and closing may come from the main and the sound thread at once
// (the pools have their own mutex); a source is used by one thread at a time,
// the one its sound object lets decode it. Failures are logged under
// "OggVorbisLibrary".
class OggVorbisLibrary {
public:
    // Created on first use; null once destroyInstance ran.
    static OggVorbisLibrary* instance();
    static void destroyInstance();

    OggVorbisLibrary(const OggVorbisLibrary&) = delete;
    OggVorbisLibrary& operator=(const OggVorbisLibrary&) = delete;

    // An open source positioned after the stream's headers, or null when the
    // id names no resource or its data is not Ogg Vorbis (empty, truncated,
    // other bytes). Nothing stays held on failure.
    qor::OggSoundSource* openSource(const char* resourceId);
    qor::OggStreamSoundSource* openStreamSource(const char* resourceId);
    // Decodes up to one buffer; returns the bytes written to mBuffer (whole
    // frames, 5.1 reordered to OpenAL's channel order). 0 at the end, for an
    // unsupported channel count, or for null.
    std::uint32_t fillBuffer(qor::OggSoundSourceBase* source);
    // Back to the file's first byte (loops).
    bool rewind(qor::OggSoundSourceBase* source);
    // To a byte offset of the encoded file (restoring a saved position).
    // False, position unchanged, when the offset is not in the stream.
    bool seekRaw(qor::OggSoundSourceBase* source, std::uint32_t offset);
    // The decoder's byte offset in the encoded file: where seekRaw resumes.
    std::uint32_t tellRaw(qor::OggSoundSourceBase* source);
    // Frees the decoder and buffer, gives the file's reference back (whole
    // sources) and returns the source to its pool. Null does nothing.
    void closeSource(qor::OggSoundSource* source);
    void closeStreamSource(qor::OggStreamSoundSource* source);
    void close(qor::OggSoundSourceBase* source);

    // Sources handed out and not closed yet.
    std::size_t openCount() const;

private:
    template <class> friend class ManagerInstance;
    OggVorbisLibrary() = default;
    ~OggVorbisLibrary() = default;

    bool openDecoder(qor::OggSoundSourceBase* source);
    template <class Source>
    void releaseToPool(ObjectPool<Source>& pool, Source* source);

    // Held only around the pools' acquire and release, never a decode.
    mutable std::mutex mPoolMutex;
    ObjectPool<qor::OggSoundSource> mSourcePool;
    ObjectPool<qor::OggStreamSoundSource> mStreamPool;
};

#pragma once

// A scene platform that fails the running test when a call that would touch
// GL on the real platform comes from any thread but the one that made it,
// and counts how textures come in: from an image file (decoded by the
// platform) or from decoded pixels, whole or in slices of rows.

#include "ScenePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <utility>
#include <vector>

class GlThreadCheckingPlatform : public ScenePlatform {
public:
    std::atomic<int> filesDecoded{0};
    std::atomic<int> pixelUploads{0};
    std::atomic<int> callsOffThread{0};
    int sliceUploads = 0;
    int mostRowsAsked = 0; // in one call: as many as any texture has waits for one made in the background

    TextureHandle createTexture(int width, int height, bool renderTarget) override
    {
        check("createTexture");
        return ScenePlatform::createTexture(width, height, renderTarget);
    }
    TextureHandle loadTextureFromMemory(const void* data, std::uint32_t size, bool mipmaps) override
    {
        check("loadTextureFromMemory");
        ++filesDecoded;
        return ScenePlatform::loadTextureFromMemory(data, size, mipmaps);
    }
    TextureHandle createTextureFromPixels(const std::uint32_t* pixels, int width, int height) override
    {
        check("createTextureFromPixels");
        ++pixelUploads;
        return ScenePlatform::createTextureFromPixels(pixels, width, height);
    }
    // Slices go up as the real platform's do: the record holds only the rows
    // uploaded so far.
    TextureHandle createTextureInSlices(std::vector<std::uint32_t>&& pixels, int pitch, int width, int height,
                                        int rows) override
    {
        check("createTextureInSlices");
        ++pixelUploads;
        mostRowsAsked = std::max(mostRowsAsked, rows);
        const TextureHandle handle = ScenePlatform::createTexture(width, height, false);
        if (handle == 0 || pitch != textures[handle].realWidth || pixels.size() < textures[handle].pixels.size()) {
            ADD_FAILURE() << "pixels not laid out at the texture's real size";
            return handle;
        }
        mSlices[handle] = {std::move(pixels), 0};
        uploadTextureRows(handle, rows);
        return handle;
    }
    bool uploadTextureRows(TextureHandle texture, int rows) override
    {
        check("uploadTextureRows");
        mostRowsAsked = std::max(mostRowsAsked, rows);
        const auto found = mSlices.find(texture);
        if (found == mSlices.end())
            return true;
        TextureRecord& record = textures[texture];
        auto& [pixels, done] = found->second;
        const int count = std::min(std::max(rows, 0), record.realHeight - done);
        if (count > 0)
            ++sliceUploads;
        std::copy_n(pixels.data() + static_cast<std::size_t>(done) * record.realWidth,
                    static_cast<std::size_t>(count) * record.realWidth,
                    record.pixels.data() + static_cast<std::size_t>(done) * record.realWidth);
        done += count;
        if (done < record.realHeight)
            return false;
        mSlices.erase(found);
        return true;
    }
    void freeTexture(TextureHandle texture) override
    {
        check("freeTexture");
        mSlices.erase(texture);
        ScenePlatform::freeTexture(texture);
    }
    int textureWidth(TextureHandle texture, bool recorded) override
    {
        check("textureWidth");
        return ScenePlatform::textureWidth(texture, recorded);
    }
    int textureHeight(TextureHandle texture, bool recorded) override
    {
        check("textureHeight");
        return ScenePlatform::textureHeight(texture, recorded);
    }
    std::uint32_t* lockTexture(TextureHandle texture, bool readOnly) override
    {
        check("lockTexture");
        return ScenePlatform::lockTexture(texture, readOnly);
    }
    void unlockTexture(TextureHandle texture) override
    {
        check("unlockTexture");
        ScenePlatform::unlockTexture(texture);
    }
    std::unique_ptr<std::uint32_t[]> readTexturePixels(TextureHandle texture, int* count) override
    {
        check("readTexturePixels");
        return ScenePlatform::readTexturePixels(texture, count);
    }
    void drawQuad(const RenderQuad* quad, bool clip) override
    {
        check("drawQuad");
        ScenePlatform::drawQuad(quad, clip);
    }
    void flushQuads() override { check("flushQuads"); }

private:
    void check(const char* call)
    {
        if (std::this_thread::get_id() == mOwner)
            return;
        ++callsOffThread;
        ADD_FAILURE() << call << " called off the thread that owns the GL context";
    }

    const std::thread::id mOwner = std::this_thread::get_id();
    // Textures going up in slices: the pixels and the rows up so far.
    std::map<TextureHandle, std::pair<std::vector<std::uint32_t>, int>> mSlices;
};

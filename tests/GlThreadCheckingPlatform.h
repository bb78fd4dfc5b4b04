#pragma once

// A scene platform that fails the running test when a call that would touch
// GL on the real platform comes from any thread but the one that made it,
// and counts how textures come in: from an image file (decoded by the
// platform) or from decoded pixels.

#include "ScenePlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

class GlThreadCheckingPlatform : public ScenePlatform {
public:
    std::atomic<int> filesDecoded{0};
    std::atomic<int> pixelUploads{0};
    std::atomic<int> callsOffThread{0};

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
    void freeTexture(TextureHandle texture) override
    {
        check("freeTexture");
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
};

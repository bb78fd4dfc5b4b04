/*
 * Lets a test script what the engine reads from the platform and inspect what it sets. Input comes
 * from public fields filled beforehand; clip rectangle and transform are stored by their setters
 * and returned by their getters. Stencil calls become short strings in call order, so a test can
 * compare the whole sequence at once. Textures and quads work as in the base class.
 */
#pragma once

// A recording platform that also feeds queued input, held keys and a mouse
// position, reports a logical screen size, and keeps the clip rectangle,
// global transform and stencil calls, for scene and input tests without a
// window.

#include "PlatformInputEvent.h"
#include "RecordingPlatform.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

class ScenePlatform : public RecordingPlatform {
public:
    // Served oldest first, each event once.
    std::deque<PlatformInputEvent> queue;
    // Independent of the queue: a pushed key event does not mark its key as held, and a pushed
    // position does not move the mouse. A test that needs both sets both.
    std::set<int> held;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    int logicalWidth = 1024;
    int logicalHeight = 768;
    int clip[4] = {0, 0, 0, 0};
    // In the order x, y, dx, dy, r, hs, vs. It starts as zeros, scales included, not as an
    // identity transform.
    float transform[7] = {};
    std::vector<std::string> stencilCalls;

    void push(int kind, int key, float x = 0.0f, float y = 0.0f, int flags = 0, int character = 0, int wheel = 0)
    {
        PlatformInputEvent event;
        event.kind = kind;
        event.key = key;
        event.x = x;
        event.y = y;
        event.flags = flags;
        event.character = character;
        event.wheel = wheel;
        queue.push_back(event);
    }

    bool popInputEvent(PlatformInputEvent* event) override
    {
        // An empty queue leaves the caller's event unchanged.
        if (queue.empty())
            return false;
        *event = queue.front();
        queue.pop_front();
        return true;
    }
    bool isKeyHeld(int key) override { return held.count(key) != 0; }
    void mousePosition(float* x, float* y) override
    {
        *x = mouseX;
        *y = mouseY;
    }
    // Only the logical size has an answer here; other states read as 0, as in the base class.
    int intState(int state) override
    {
        if (state == Platform::kLogicalWidth)
            return logicalWidth;
        if (state == Platform::kLogicalHeight)
            return logicalHeight;
        return 0;
    }
    void setClipRect(int x, int y, int w, int h) override
    {
        clip[0] = x;
        clip[1] = y;
        clip[2] = w;
        clip[3] = h;
    }
    void clipRect(int* x, int* y, int* w, int* h) override
    {
        *x = clip[0];
        *y = clip[1];
        *w = clip[2];
        *h = clip[3];
    }
    void setGlobalTransform(float x, float y, float dx, float dy, float r, float hs, float vs) override
    {
        const float values[7] = {x, y, dx, dy, r, hs, vs};
        std::copy(values, values + 7, transform);
    }
    void globalTransform(float* x, float* y, float* dx, float* dy, float* r, float* hs, float* vs) override
    {
        // Uses the same order as the setter. Each of the seven pointers is written, so none may be
        // null.
        float* out[7] = {x, y, dx, dy, r, hs, vs};
        for (int i = 0; i < 7; ++i)
            *out[i] = transform[i];
    }
    void enableStencil(bool on) override { stencilCalls.push_back(on ? "on" : "off"); }
    void clearStencil(int value) override { stencilCalls.push_back("clear " + std::to_string(value)); }
    void setStencilOps(int fail, int zfail, int pass) override
    {
        // The digits run together: 1, 2 and 3 give "ops 123", while the test call below puts a
        // space between its numbers.
        stencilCalls.push_back("ops " + std::to_string(fail) + std::to_string(zfail) + std::to_string(pass));
    }
    void setStencilTest(int function, int reference, std::uint32_t) override
    {
        // The third argument is left out of the text, so a comparison cannot notice a change in
        // it.
        stencilCalls.push_back("test " + std::to_string(function) + " " + std::to_string(reference));
    }
};

// Videos made on two threads at once, as the scene loader and the main
// thread make them: each gets a texture name of its own.

#include "VideoObject.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(VideoThreads, VideosMadeOnTwoThreadsAtOnceHaveTexturesOfTheirOwn)
{
    qor::VideoObject::registerSceneObjectType(); // as the program does before its loader runs
    constexpr int kEach = 200;
    std::mutex mutex;
    std::condition_variable go;
    int ready = 0;
    auto make = [&](std::vector<std::unique_ptr<qor::VideoObject>>* made) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++ready;
            go.notify_all();
            go.wait(lock, [&] { return ready == 2; });
        }
        for (int i = 0; i < kEach; ++i)
            made->push_back(std::make_unique<qor::VideoObject>());
    };
    std::vector<std::unique_ptr<qor::VideoObject>> first;
    std::vector<std::unique_ptr<qor::VideoObject>> second;
    std::thread loader(make, &first);
    make(&second);
    loader.join();
    std::set<std::string> names;
    for (const auto* made : {&first, &second})
        for (const auto& video : *made)
            names.insert(video->getTextureName());
    EXPECT_EQ(names.size(), 2u * kEach);
}

} // namespace

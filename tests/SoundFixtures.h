#pragma once

// Ogg Vorbis fixtures for the sound tests, made with libvorbisenc in a
// temporary folder and registered in the resource table, plus a reference
// decode through vorbisfile's own file reader.

#include "LogManager.h"
#include "ResourceManager.h"
#include "RollerBufferAppender.h"

#include "../tools/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace soundtest {

using SampleFunction = std::function<float(int channel, long frame)>;

// Encodes frames of the given layout; empty when the encoder refuses it.
inline std::vector<char> encodeOgg(int channels, long rate, long frames, const SampleFunction& sample,
                                   float quality = 0.2f)
{
    return oggvorbis::encode(channels, rate, frames, sample, quality);
}

inline SampleFunction tone(double frequency, long rate, float amplitude = 0.5f)
{
    return [=](int, long frame) {
        return amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(frame) / rate));
    };
}

inline SampleFunction noise(unsigned seed, float amplitude = 0.6f)
{
    auto generator = std::make_shared<std::mt19937>(seed);
    return [=](int, long) {
        std::uniform_real_distribution<float> d(-amplitude, amplitude);
        return d(*generator);
    };
}

inline void writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What vorbisfile itself decodes from the file: 16-bit little-endian signed.
inline std::vector<char> referenceDecode(const std::string& path, int* channels = nullptr, long* rate = nullptr)
{
    std::vector<char> pcm;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return pcm;
    if (vorbis_info* info = ov_info(&file, -1); info != nullptr) {
        if (channels != nullptr)
            *channels = info->channels;
        if (rate != nullptr)
            *rate = info->rate;
    }
    char chunk[8192];
    for (;;) {
        int section = 0;
        const long n = ov_read(&file, chunk, sizeof(chunk), 0, 2, 1, &section);
        if (n <= 0)
            break;
        pcm.insert(pcm.end(), chunk, chunk + n);
    }
    ov_clear(&file);
    return pcm;
}

// A folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-sound-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr)
            mPath = buffer.data();
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Writes the bytes as a file of the folder and registers it as a resource.
inline std::string addResourceFile(const TempFolder& folder, const std::string& id, const std::vector<char>& bytes)
{
    const std::string path = folder.file(id + ".ogg");
    writeFile(path, bytes);
    ResourceManager::instance()->addResource(id.c_str(), path.c_str());
    return path;
}

// True when a logged line holds the text (errors go to the ring buffer).
inline bool logged(const std::string& text)
{
    qor::LogManager* manager = qor::LogManager::instance();
    if (manager == nullptr || manager->getBufferAppender() == nullptr)
        return false;
    for (const std::string& line : manager->getBufferAppender()->getLines()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

inline void clearLog()
{
    if (qor::LogManager* manager = qor::LogManager::instance(); manager && manager->getBufferAppender())
        manager->getBufferAppender()->clear();
}

// Energy of one frequency in a run of samples (Goertzel).
inline double toneEnergy(const std::vector<float>& samples, double frequency, double rate)
{
    const double w = 2.0 * M_PI * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / (static_cast<double>(samples.size()) * samples.size());
}

} // namespace soundtest

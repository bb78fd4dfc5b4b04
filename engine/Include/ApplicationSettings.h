#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor {

// The settings the application manager needs before anything else runs, from
// "data/config/applicationConfig.xml": one child element of "ApplicationConfig"
// per key, its text the value. Read once at start-up; never written.
struct ApplicationSettings {
    static constexpr const char* DEFAULT_PATH = "data/config/applicationConfig.xml";

    std::string applicationTitle;
    std::string icon;
    // Required: no default.
    int screenWidth = 0;
    int screenHeight = 0;
    int screenBPP = 0;
    int applicationWidth = 0;
    int applicationHeight = 0;
    int fps = 0;
    bool allowWindowedModeOnLowerDesktopResolution = true;
    // Always false after reading: the window mode comes from the profile.
    bool windowed = false;
    std::string loadingScene = "SCN_loading";
    bool recordGame = false;
    std::string recordFilename;
    float recordLogInterval = 0.0f;
    bool playbackGame = false;
    std::string playbackFilename;
    // While replaying: the frames (counted from the first, blank-separated)
    // whose picture is checked, and the file the checksums go to.
    std::string playbackChecksumFrames;
    std::string playbackChecksumFilename;
    // "Trace" ... "Off", compared exactly; anything else is off.
    int logLevel = 60000;
    bool usePAProfileManager = false;
    bool enableConsole = false;
    std::string consoleFont;
    std::string consoleBackground;
    std::string consoleInputBoxBackground;
    int consoleBufferLinesLimit = 100;
    int consoleMaximumVisibleLines = 25;
    float consoleTransparency = 0.75f;
    bool crc = true;
    std::string infoFont;
    bool showFPS = false;
    std::string buildNumber;
    bool enableDebugInfoToggle = false;
    // Always false after reading: debug commands and the platform log are off.
    bool enableDebugCommands = false;
    bool enableSystemLog = false;

    // The required keys that had no usable value in the last read.
    std::vector<std::string> missingRequired;
    // Why the last read failed, in one line naming the file; empty after a
    // good read. Start-up prints it.
    std::string error;

    // The sane ranges: frame rates from MIN_FPS to MAX_FPS (0 and negative
    // rates have their own meaning), sizes from MIN_SIZE to MAX_SIZE.
    static constexpr int MIN_FPS = 5;
    static constexpr int MAX_FPS = 1000;
    static constexpr int MIN_SIZE = 64;
    static constexpr int MAX_SIZE = 16384;

    // Reads the file through the file manager. False (logged) when the file is
    // missing or malformed, a required key has no number, or a frame rate or
    // size lies outside its range.
    bool load(const char* path = DEFAULT_PATH);
    // The same from a text followed by a zero byte (see parseXmlDocument);
    // `source` names the file in the log. A malformed text sets `error` to
    // where and why.
    bool loadFromText(std::string_view text, const char* source = nullptr);

    // "Varnhold/<title>/save" and ".../debug"; false (logged) when the title
    // cannot name a folder.
    bool formUserFolders(std::string* saveFolder, std::string* debugFolder) const;

private:
    bool withinRanges();
};

} // namespace qor

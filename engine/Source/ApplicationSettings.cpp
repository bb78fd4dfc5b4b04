/*
 * Reads the program's settings from XML into the fields of ApplicationSettings and decides whether
 * they can be used. load() fetches the file's text and hands it to loadFromText(), which parses
 * it, copies key after key into its field and ends in withinRanges(). A refusal comes back as
 * false with the reason left in error, and load() adds the path to that reason. formUserFolders()
 * works from applicationTitle, so it belongs after a load.
 */
#include "ApplicationSettings.h"

#include <string>

#include "DataRepositoryManager.h"
#include "FileManager.h"
#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>


namespace qor {
bool ApplicationSettings::load(const char* path)
{
    FileManager* files = FileManager::instance();
    std::uint32_t size = 0;
    // A missing FileManager and a failed read both end as a null buffer, so the one check below
    // covers them, and files is known to be non-null where the buffer is freed.
    char* buffer = files != nullptr ? files->load(path, &size, true) : nullptr;
    const std::string file = path ? path : "";
    if (buffer == nullptr) {
        QOR_LOG_ERROR("Application settings not found, path: " << file);
        error = "settings file missing or unreadable: " + file;
        return false;
    }
    // Parsing has to finish before freeBuffer(), because the text handed over is taken from
    // buffer.
    const bool ok = loadFromText(FileManager::textOf(buffer, size), file.c_str());
    files->freeBuffer(buffer);
    // Puts the path in front of the reason, giving for example: settings file app.xml: required
    // setting "FPS" missing or not a number.
    if (!ok) {
        const std::string reason = error.empty() ? "rejected" : error;
        error = "settings file " + file + ": " + reason;
    }
    return ok;
}

bool ApplicationSettings::loadFromText(std::string_view text, const char* source)
{
    // Cleared first, so that a second load on the same object does not report the failures of the
    // one before.
    missingRequired.clear();
    error.clear();
    // The keys may stand at the top level.
    XmlError refused;
    // handle owns the parsed document while section points into it, so handle has to outlive the
    // reads below.
    std::unique_ptr<XmlDocumentHandle> handle = parseXmlText(text, source, &refused, XmlRoots::Distinct);
    if (handle == nullptr) {
        QOR_LOG_ERROR("Application settings do not parse");
        error = "not well-formed XML at line " + std::to_string(refused.line) + ", column " +
                std::to_string(refused.column) + ": " + refused.reason;
        return false;
    }
    // Without an "ApplicationConfig" element the keys stand at the top level.
    const TiXmlNode* section = handle->document->FirstChildElement("ApplicationConfig");
    if (section == nullptr)
        section = handle->document.get();
    const XmlFieldReader keys(section, source);

    // In the order the keys are documented.
    keys.read("ApplicationTitle", &applicationTitle);
    keys.read("Icon", &icon);
    const std::pair<const char*, int*> required[] = {
        {"ScreenWidth", &screenWidth},         {"ScreenHeight", &screenHeight},
        {"ScreenBPP", &screenBPP},             {"ApplicationWidth", &applicationWidth},
        {"ApplicationHeight", &applicationHeight}, {"FPS", &fps},
    };
    // An absent key and an unreadable one count alike. The loop goes on after a failure, so the
    // log can name every missing key in one run.
    for (const auto& [key, value] : required)
        if (keys.read(key, value) != XmlFieldReader::Result::Read)
            missingRequired.emplace_back(key);
    keys.read("AllowWindowedModeOnLowerDesktopResolution", &allowWindowedModeOnLowerDesktopResolution);
    keys.read("Windowed", &windowed);
    keys.read("LoadingScene", &loadingScene);
    keys.read("RecordGame", &recordGame);
    keys.read("RecordFilename", &recordFilename);
    keys.read("RecordLogInterval", &recordLogInterval);
    keys.read("PlaybackGame", &playbackGame);
    keys.read("PlaybackFilename", &playbackFilename);
    keys.read("PlaybackChecksumFrames", &playbackChecksumFrames);
    keys.read("PlaybackChecksumFilename", &playbackChecksumFilename);
    std::string level;
    keys.read("LogLevel", &level);
    // An empty level is passed on as null, so parseLogLevel() sees one form of "not given".
    logLevel = LogManager::parseLogLevel(level.empty() ? nullptr : level.c_str());
    keys.read("UsePAProfileManager", &usePAProfileManager);
    keys.read("EnableConsole", &enableConsole);
    keys.read("ConsoleFont", &consoleFont);
    keys.read("ConsoleBackground", &consoleBackground);
    keys.read("ConsoleInputBoxBackground", &consoleInputBoxBackground);
    keys.read("ConsoleBufferLinesLimit", &consoleBufferLinesLimit);
    keys.read("ConsoleMaximumVisibleLines", &consoleMaximumVisibleLines);
    keys.read("ConsoleTransparency", &consoleTransparency);
    keys.read("CRC", &crc);
    keys.read("InfoFont", &infoFont);
    keys.read("ShowFPS", &showFPS);
    keys.read("BuildNumber", &buildNumber);
    keys.read("EnableDebugInfoToggle", &enableDebugInfoToggle);
    keys.read("EnableDebugCommands", &enableDebugCommands);
    keys.read("EnableSystemLog", &enableSystemLog);

    // Read, then replaced, whatever the file says.
    enableDebugCommands = false;
    enableSystemLog = false;
    windowed = false;

    for (const std::string& key : missingRequired)
        QOR_LOG_ERROR("Required application setting missing or not a number, key: " << key);
    // Stops before the range check, which would otherwise judge fields that were not read. With
    // ScreenBPP and FPS both missing, both are logged, and error names ScreenBPP because it comes
    // first in the table.
    if (!missingRequired.empty()) {
        error = "required setting \"" + missingRequired.front() + "\" missing or not a number";
        return false;
    }
    return withinRanges();
}

// Checks the frame rate, then the four sizes, without stopping at the first failure. An fps of 0
// or -1 is not held against MIN_FPS, since only positive values are compared with it.
bool ApplicationSettings::withinRanges()
{
    bool valid = true;
    // Below 5 frames a second one step outlasts what a turn may catch up;
    // negative follows the display, 0 runs free steps.
    if (fps > MAX_FPS || (fps > 0 && fps < MIN_FPS)) {
        QOR_LOG_ERROR("Application setting out of range, key: FPS, value: "
                      << fps << ", allowed: a negative number (the display's rate), 0 (free steps) or " << MIN_FPS
                      << " to " << MAX_FPS);
        error = "setting \"FPS\" out of range: " + std::to_string(fps) + " (allowed: below 0, 0, or " +
                std::to_string(MIN_FPS) + " to " + std::to_string(MAX_FPS) + ")";
        valid = false;
    }
    const std::pair<const char*, int> sizes[] = {{"ScreenWidth", screenWidth},
                                                 {"ScreenHeight", screenHeight},
                                                 {"ApplicationWidth", applicationWidth},
                                                 {"ApplicationHeight", applicationHeight}};
    for (const auto& [key, value] : sizes) {
        if (value < MIN_SIZE || value > MAX_SIZE) {
            QOR_LOG_ERROR("Application setting out of range, key: " << key << ", value: " << value << ", allowed: "
                                                                     << MIN_SIZE << " to " << MAX_SIZE);
            // valid is still true only at the first failure, so error keeps that one while the log
            // gets them all. With FPS and ScreenWidth both out of range, error speaks of FPS.
            if (valid)
                error = std::string("setting \"") + key + "\" out of range: " + std::to_string(value) +
                        " (allowed: " + std::to_string(MIN_SIZE) + " to " + std::to_string(MAX_SIZE) + ")";
            valid = false;
        }
    }
    return valid;
}

bool ApplicationSettings::formUserFolders(std::string* saveFolder, std::string* debugFolder) const
{
    return DataRepositoryManager::formUserFolders(applicationTitle.c_str(), saveFolder, debugFolder);
}

} // namespace qor

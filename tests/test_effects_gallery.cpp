// The effects gallery's file: entries read in order with their defaults, and
// bad entries logged with a defined result.
#include "EffectsGallery.h"

#include "LogManager.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// These tests write gallery XML to a temporary file, read it back through
// EffectsGallery::readEntries and compare the entries with what the text should give. The table
// cases also search the log's memory buffer, which the whole process shares, so it is cleared
// before each read. Two plain tests cover the fields with their defaults and the gallery in the
// source tree.
struct FileCase {
    const char* name;
    const char* text;
    std::vector<std::string> entries; // the names read, in order
    const char* logged;               // a text the log must hold, or ""
};

class EffectsGalleryFileTest : public ::testing::TestWithParam<FileCase> {};

// The process id keeps test programs running side by side from sharing a file. Within one process
// the path is the same each time, so a caller reads and removes its file before the next is
// written.
std::string writeGallery(const char* text)
{
    const fs::path file = fs::temp_directory_path() / ("effects_gallery_" + std::to_string(::getpid()) + ".xml");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(file) << text;
    return file.string();
}

// Matches any part of any buffered line, so lines left from an earlier case would count too.
bool logged(const char* text)
{
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST_P(EffectsGalleryFileTest, ReadsTheNamedEntriesAndLogsTheBadOnes)
{
    const FileCase& c = GetParam();
    qor::LogManager::instance()->getBufferAppender()->clear();
    const std::string path = writeGallery(c.text);
    const std::vector<EffectsGallery::Entry> entries = EffectsGallery::readEntries(path.c_str());
    fs::remove(path);
    std::vector<std::string> names;
    for (const EffectsGallery::Entry& entry : entries)
        names.push_back(entry.name);
    // Comparing whole vectors checks the order and the number of entries as well as the names.
    EXPECT_EQ(names, c.entries);
    // An empty text means the case makes no claim about the log.
    if (*c.logged != '\0') {
        EXPECT_TRUE(logged(c.logged)) << c.logged;
    }
}

// A nameless entry is dropped while the one after it is still read, and an unknown "shows" is
// logged but keeps its entry. An unclosed element or another root yields no entries.
INSTANTIATE_TEST_SUITE_P(
    Files, EffectsGalleryFileTest,
    ::testing::Values(
        FileCase{"InOrder",
                 "<gallery><effect><name>EffectA</name></effect><effect><name>EffectB</name></effect></gallery>",
                 {"EffectA", "EffectB"}, ""},
        FileCase{"NamelessSkipped",
                 "<gallery><effect><words>1 2</words></effect><effect><name>EffectB</name></effect></gallery>",
                 {"EffectB"}, "Required value missing, element: effect/name"},
        FileCase{"UnknownShowsIsPending",
                 "<gallery><effect><name>EffectA</name><shows>everywhere</shows></effect></gallery>", {"EffectA"},
                 "unknown \"shows\": everywhere"},
        FileCase{"Malformed", "<gallery><effect><name>EffectA</name></gallery>", {}, ""},
        FileCase{"WrongRoot", "<list><effect><name>EffectA</name></effect></list>", {}, ""}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// What an entry says when its fields are left out, and what they read as.
TEST(EffectsGalleryFile, FieldsAndTheirDefaults)
{
    // EffectA leaves out all but its name to show the defaults, EffectB sets every field to
    // something else, and the last two cover the remaining "shows" values.
    const std::string path = writeGallery(
        "<gallery>"
        "<effect><name>EffectA</name></effect>"
        "<effect><name>EffectB</name><subject>none</subject><words>1 0.2 item</words><shows>elsewhere</shows>"
        "<endless>1</endless><play>0</play><sees>fades</sees></effect>"
        "<effect><name>EffectC</name><shows>pending</shows></effect>"
        "<effect><name>EffectD</name><shows>heard</shows></effect>"
        "</gallery>");
    const std::vector<EffectsGallery::Entry> entries = EffectsGallery::readEntries(path.c_str());
    fs::remove(path);
    // An assert, because the indexing below needs all four entries.
    ASSERT_EQ(entries.size(), 4u);
    const EffectsGallery::Entry& a = entries[0];
    EXPECT_EQ(a.subject, "sample");
    EXPECT_EQ(a.words, "");
    EXPECT_EQ(a.shows, EffectsGallery::Shows::Sample);
    EXPECT_FALSE(a.endless);
    EXPECT_TRUE(a.play);
    const EffectsGallery::Entry& b = entries[1];
    EXPECT_EQ(b.subject, "none");
    // The words stay one string, not split or converted.
    EXPECT_EQ(b.words, "1 0.2 item");
    EXPECT_EQ(b.shows, EffectsGallery::Shows::Elsewhere);
    EXPECT_TRUE(b.endless);
    EXPECT_FALSE(b.play);
    EXPECT_EQ(b.sees, "fades");
    EXPECT_EQ(entries[2].shows, EffectsGallery::Shows::Pending);
    EXPECT_EQ(entries[3].shows, EffectsGallery::Shows::Heard);
}

// The sample data's gallery reads whole and lists each effect once.
TEST(EffectsGalleryFile, TheSampleGalleryListsEachEffectOnce)
{
    // Built from the source root, so the test does not depend on the working directory.
    const std::vector<EffectsGallery::Entry> entries =
        EffectsGallery::readEntries((fs::path(QOR_SOURCE_ROOT) / EffectsGallery::kFile).c_str());
    // Without this floor, a file that failed to load would give an empty list and pass the
    // duplicate check.
    ASSERT_GE(entries.size(), 59u);
    std::vector<std::string> names;
    for (const EffectsGallery::Entry& entry : entries)
        names.push_back(entry.name);
    // adjacent_find compares only neighbours, so equal names must be sorted next to each other
    // first; reaching the end means there was no pair.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

} // namespace

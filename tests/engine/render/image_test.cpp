// Tests of images: pixel access, guarded reads outside the image, PNG round trips and failures.
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

// A file in a folder of this test's own, so parallel runs never share it.
std::filesystem::path tempFile(const char* name) {
    // Static, so the folder is made on the first call and then shared by the tests of this
    // process; each file needs a name of its own.
    static const testing::TempFolder folder("image");
    return folder / name;
}

TEST(Image, PixelsAreReadAndWrittenWithRowZeroAtTheBottom) {
    Image image(3, 2, Color::black());
    image.setPixel(2, 1, {1, 0, 0, 1});
    EXPECT_EQ(image.pixel(2, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(image.pixelBytes(2, 1), 0xFF0000FFu);
    // Pixel (2, 1) of a 3-wide image is number 1 * 3 + 2 = 5, and at 4 bytes a pixel its red byte
    // is at offset 20.
    EXPECT_EQ(image.data()[(1 * 3 + 2) * 4], 255);  // second row in memory
    EXPECT_EQ(image.pixel(0, 0), Color::black());
}

TEST(Image, ReadsOutsideTheImageGiveClearAndALogLine) {
    LogCapture logs;
    Image image(2, 2, Color::white());
    EXPECT_EQ(image.pixel(2, 0), Color::clear());
    EXPECT_EQ(image.pixel(-1, 0), Color::clear());
    image.setPixel(0, 5, Color::black());
    // Two reads and one write outside the image: the write is refused with a warning too.
    EXPECT_EQ(logs.count(LogLevel::Warning), 3u);
    Image empty;
    EXPECT_EQ(empty.pixel(0, 0), Color::clear());
}

TEST(Image, PngRoundTripKeepsPixelsAndOrientation) {
    Image image(4, 3, Color::clear());
    image.setPixel(0, 0, {1, 0, 0, 1});     // bottom left
    image.setPixel(3, 2, {0, 0, 1, 0.5f});  // top right, half transparent
    auto file = tempFile("stagehand_image_roundtrip.png");
    std::string error;
    ASSERT_TRUE(image.savePng(file, &error)) << error;
    auto loaded = Image::loadPng(file, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->width(), 4);
    EXPECT_EQ(loaded->height(), 3);
    // Exact equality is fair because channels are held as bytes: the 0.5 alpha was rounded when
    // set, before saving. PNG stores the top row first, so a flip missed on one side only would
    // fail here.
    EXPECT_EQ(*loaded, image);
    std::filesystem::remove(file);
}

TEST(Image, UnreadableFilesGiveAReason) {
    std::string error;
    EXPECT_FALSE(Image::loadPng(tempFile("stagehand_no_such_image.png"), &error));
    EXPECT_FALSE(error.empty());
    auto garbage = tempFile("stagehand_not_a_png.png");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(garbage) << "not a png";
    // Cleared so that the message of the missing file cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(Image::loadPng(garbage, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(garbage);
    EXPECT_FALSE(Image().savePng(tempFile("stagehand_empty.png"), &error));
}

TEST(Image, AMissingResourceIsLogged) {
    LogCapture logs;
    EXPECT_FALSE(Image::loadResource("Textures/DoesNotExist"));
    EXPECT_TRUE(logs.contains("Error Reading: Textures/DoesNotExist"));
}

}  // namespace
}  // namespace stagehand

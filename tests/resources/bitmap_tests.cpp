/*
 * Checks the bitmap resources against the main window layout. Each picture number must give a
 * pixmap whose logical size matches the control that shows it, at device pixel ratios 1 and 2. The
 * pictures must have real content, distinct frames and states, and cached reuse, while unknown
 * numbers give null pixmaps and empty sizes. The layout is checked on its own as well: twip
 * rectangles divided by kTwipsPerPixel give pixel sizes, and the eight mute switches sit without
 * overlap between the collapsed and expanded heights. Drawing needs the QGuiApplication that the
 * shared test main creates before any test runs.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <vector>

#include "resources/bitmaps.h"
#include "resources/main_layout.h"

using namespace ronka;

namespace {

// The application object comes from gui_test_main.cpp.
class Resources : public ::testing::Test {
protected:
    // Fails at once if the suite is linked without the shared main, since Qt cannot make pixmaps
    // without a GUI application object.
    void SetUp() override { ASSERT_NE(QGuiApplication::instance(), nullptr); }
};

// Every valid picture number: 100–124, 131–134, 148, 149 and 151–180, which is 61 in all. The gaps
// 125–130, 135–147 and 150 are among the numbers that UnknownNumbersGiveNullPixmaps expects to be
// null.
std::vector<int> allNumbers() {
    std::vector<int> n;
    for (int i = 100; i <= 124; ++i) n.push_back(i);
    for (int i = 131; i <= 134; ++i) n.push_back(i);
    n.push_back(148);
    n.push_back(149);
    for (int i = 151; i <= 180; ++i) n.push_back(i);
    return n;
}

// Maps a number to its control's pixel size by ascending ranges, so each branch covers only the
// numbers above the previous bound. For example, 133 fails n <= 132 and lands on ADV. Twips are
// divided by integer division, so any remainder is dropped.
QSize expectedSize(int n) {
    auto size = [](res::MainControl c) {
        const res::TwipRect r = res::mainPlace(c);
        return QSize(r.width / res::kTwipsPerPixel, r.height / res::kTwipsPerPixel);
    };
    if (n <= 124) return size(res::MainControl::VolPic);
    if (n <= 132) return size(res::MainControl::Lump_green);
    if (n <= 134) return size(res::MainControl::ADV);
    if (n <= 149) return size(res::MainControl::About_Image1);
    // Tabs 151–158 take the size of 151 rather than a control's place. The first test pins that
    // size at 120×24, so the expectation is not only compared with itself.
    if (n <= 158) return res::bitmapSize(151);  // all tabs alike
    if (n <= 174) return size(res::MainControl::Image_mute);
    if (n <= 176) return size(res::MainControl::Image_USER);
    if (n <= 178) return size(res::MainControl::Image_port);
    return size(res::MainControl::Image_edit);
}

}  // namespace

// Checks the logical size, the physical size (logical times ratio, so a 120×24 tab is 240×48 at
// 2.0), the stored ratio, and that bitmapSize agrees with the same expectation.
TEST_F(Resources, EveryNumberHasAPictureOfItsControlsSizeAtOneAndTwo) {
    for (qreal dpr : {1.0, 2.0}) {
        for (int n : allNumbers()) {
            const QPixmap pm = res::bitmap(n, dpr);
            // ASSERT ends the test at the first missing picture, so the size checks never run on a
            // null pixmap.
            ASSERT_FALSE(pm.isNull()) << n << " @" << dpr;
            EXPECT_EQ(pm.deviceIndependentSize().toSize(), expectedSize(n)) << n << " @" << dpr;
            EXPECT_EQ(pm.size(), expectedSize(n) * dpr) << n << " @" << dpr;
            EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), dpr) << n;
            EXPECT_EQ(res::bitmapSize(n), expectedSize(n)) << n;
        }
    }
    EXPECT_EQ(res::bitmapSize(151), QSize(120, 24));
}

// Counts pixels with alpha above 200, and more than a quarter of the area must be that opaque. For
// example, a 120×24 tab has 2880 pixels and needs at least 721.
TEST_F(Resources, PicturesAreNotBlank) {
    for (int n : allNumbers()) {
        const QImage img = res::bitmap(n, 1.0).toImage();
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) opaque += qAlpha(img.pixel(x, y)) > 200;
        EXPECT_GT(opaque, img.width() * img.height() / 4) << n;
    }
}

TEST_F(Resources, UnknownNumbersGiveNullPixmaps) {
    // Gap numbers, numbers past both ends and a negative one must all give a null pixmap at the
    // default ratio and an empty size.
    for (int n : {0, 99, 125, 130, 135, 147, 150, 181, 1000, -1}) {
        EXPECT_TRUE(res::bitmap(n).isNull()) << n;
        EXPECT_TRUE(res::bitmapSize(n).isEmpty()) << n;
    }
}

TEST_F(Resources, TheKnobFramesAllDiffer) {
    std::vector<QImage> frames;
    for (int i = 0; i < res::kKnobFrames; ++i) frames.push_back(res::bitmap(res::knobBitmap(i)).toImage());
    // Compares every pair of knob frames once (j starts after i), so any two equal frames fail and
    // are reported by their indices.
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j) EXPECT_NE(frames[i], frames[j]) << i << " vs " << j;
}

TEST_F(Resources, OnAndOffSwitchesDiffer) {
    // Each of the eight mute switches must look different on and off, and pictures 131 and 132
    // must differ as well.
    for (int k = 0; k < 8; ++k)
        EXPECT_NE(res::bitmap(res::muteBitmap(k, true)).toImage(), res::bitmap(res::muteBitmap(k, false)).toImage());
    EXPECT_NE(res::bitmap(131).toImage(), res::bitmap(132).toImage());
    EXPECT_EQ(res::layerCaption(5), QStringLiteral("Fuel Warning"));
}

TEST_F(Resources, CachedPicturesAreReused) {
    // The same number and ratio give the same cacheKey, so the pixmap is shared between calls. A
    // different ratio is a separate entry.
    EXPECT_EQ(res::bitmap(110, 2.0).cacheKey(), res::bitmap(110, 2.0).cacheKey());
    EXPECT_NE(res::bitmap(110, 1.0).cacheKey(), res::bitmap(110, 2.0).cacheKey());
}

TEST_F(Resources, WindowFaceMatchesTheLayout) {
    for (qreal dpr : {1.0, 2.0}) {
        // The window face is 202 pixels wide at both heights: 145 collapsed and 250 expanded. The
        // about button is 16×16 logical pixels, so it is 32×32 physical pixels at 2.0.
        EXPECT_EQ(res::mainBackground(false, dpr).deviceIndependentSize().toSize(), QSize(202, 145));
        EXPECT_EQ(res::mainBackground(true, dpr).deviceIndependentSize().toSize(), QSize(202, 250));
        EXPECT_EQ(res::aboutButton(dpr).size(), QSize(16, 16) * dpr);
    }
    EXPECT_FALSE(res::creditsPicture(QStringLiteral("9.9.9")).isNull());
}

// A plain TEST without the fixture, because only layout numbers are read here and nothing is
// drawn.
TEST(MainLayout, ControlsFitTheWindowAndTheMuteSwitchesSitInTheLowerPart) {
    // The window width in twips must convert to the same 202 pixels as the background picture.
    EXPECT_EQ(res::kMainWidth / res::kTwipsPerPixel, 202);
    for (int k = 0; k < 8; ++k) {
        const res::TwipRect r = res::mainPlace(res::MainControl::Image_mute, k);
        EXPECT_GE(r.top, res::kMainCollapsedHeight);
        EXPECT_LE(r.bottom(), res::kMainExpandedHeight);
        for (int j = k + 1; j < 8; ++j) {
            const res::TwipRect o = res::mainPlace(res::MainControl::Image_mute, j);
            // Strict comparisons mean rectangles that merely meet, where one's left equals the
            // other's right, do not count as overlapping.
            const bool overlap = r.left < o.right() && o.left < r.right() && r.top < o.bottom() && o.top < r.bottom();
            EXPECT_FALSE(overlap) << k << " " << j;
        }
    }
    // Index 8 is one past the eight switches and must give an empty rectangle.
    EXPECT_TRUE(res::mainPlace(res::MainControl::Image_mute, 8).empty());
    // Pixel (50, 80) written in twips at 15 per pixel must fall inside the volume picture's place.
    EXPECT_TRUE(res::mainPlace(res::MainControl::VolPic).contains(50 * 15, 80 * 15));
}

// At 200% every picture is drawn anew, not blown up: brought back down to
// 100% it matches the 100% picture closely, and it holds finer detail than
// the 100% picture scaled up would.
TEST_F(Resources, DoubleScalePicturesAreTheSameDrawingInFinerDetail) {
    for (int n : allNumbers()) {
        // Both images are converted to ARGB32 so that pixel() returns comparable values.
        const QImage one = res::bitmap(n, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage two = res::bitmap(n, 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // The 2x picture is smoothly shrunk to 1x, while the 1x picture is pixel-doubled with
        // FastTransformation, the way a mere enlargement would look.
        const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage up = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        double diffDown = 0, diffUp = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y), b = down.pixel(x, y);
                diffDown += std::abs(qGray(a) - qGray(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x) {
                const QRgb a = two.pixel(x, y), b = up.pixel(x, y);
                diffUp += std::abs(qGray(a) - qGray(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        // Each sum is divided by its own pixel count, so the thresholds are per-pixel averages.
        // Gray and alpha each span 0–255, so one pixel adds at most 510.
        diffDown /= double(one.width()) * one.height();
        diffUp /= double(two.width()) * two.height();
        // Shrunk back down, the picture must stay close (under 14). Against a pixel-doubled 1x
        // picture it must differ by more than 2, which a 2x made by enlarging would not.
        EXPECT_LT(diffDown, 14.0) << n;
        EXPECT_GT(diffUp, 2.0) << n;
    }
}

// The program's icon at every size of the icon theme: a tile with clear
// corners (the theme draws no frame of its own), the knob in its middle,
// and the lit ring in the program's amber.
TEST_F(Resources, TheIconIsATileWithTheKnobAtEveryThemeSize) {
    const QIcon icon = res::appIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // The icon is asked for a size×size pixmap, and the ASSERT guards that size before corner
        // and centre pixels are read.
        const QImage img = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(img.pixel(size - 1, size - 1)), 0);
        EXPECT_EQ(qAlpha(img.pixel(size / 2, size / 2)), 255);
        int amber = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb p = img.pixel(x, y);
                // Amber here means fully opaque, red above 200, green from 121 to 219 and blue
                // below 90. More than 1% of the area must match, e.g. over 40 of 4096 pixels at
                // 64.
                amber += qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) > 120 && qGreen(p) < 220 && qBlue(p) < 90;
            }
        EXPECT_GT(amber, size * size / 100);
    }
}

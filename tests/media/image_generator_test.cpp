// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"
#include "media/ImageGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

using namespace testing;

// Checks that a generator answers a list of requested times with pictures from a composition, and
// what it does when cancelled or destroyed midway. The shared footage is one file from 0 s and
// another from 4 s, with an empty stretch before the second. Handlers are expected on the thread
// that asked, so a test has to run the event loop to receive its answers.
Composition mainGapSecond() {
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();
    EXPECT_TRUE(appendFile(track, mainFile().path, MediaTime::zero()));
    EXPECT_TRUE(appendFile(track, secondFile().path, seconds(4)));
    return composition;
}

// Blocks the test, but not its thread's event loop, until there is one answer per requested time.
// After 15 s it returns what it has, so callers must compare the sizes before indexing.
std::vector<GeneratedImage> collect(ImageGenerator& generator, const std::vector<MediaTime>& times) {
    std::vector<GeneratedImage> results;
    const QThread* gui = QThread::currentThread();
    bool onGui = true;
    generator.generateImagesAsynchronously(times, [&](const GeneratedImage& r) {
        // Once false this stays false, so a single call on another thread fails the check below.
        onGui = onGui && QThread::currentThread() == gui;
        results.push_back(r);
    });
    QElapsedTimer timer;
    timer.start();
    while (results.size() < times.size() && timer.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(onGui);
    return results;
}

TEST(ImageGenerator, AnswersEveryTimeInOrderWithTheTimeOfThePicture) {
    ImageGenerator generator(mainGapSecond());
    generator.setMaximumSize({160, 160});
    const std::vector<MediaTime> times{seconds(0.1), seconds(1.6), seconds(3.5), seconds(4.5), seconds(9)};
    const std::vector<GeneratedImage> results = collect(generator, times);
    ASSERT_EQ(results.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(results[i].requestedTime, times[i]);
        EXPECT_FALSE(results[i].cancelled);
    }
    // Only these times fall on footage; 3.5 s and 9 s are checked for null images below.
    for (std::size_t i : {0u, 1u, 3u}) {
        ASSERT_FALSE(results[i].image.isNull()) << i;
        // The 160 x 160 limit is a box to fit into: 320 x 240 keeps its 4:3 shape and becomes 160
        // x 120.
        EXPECT_EQ(results[i].image.size(), QSize(160, 120));
        EXPECT_LE(results[i].actualTime, times[i]);
        EXPECT_GT(results[i].actualTime, times[i] - seconds(1.1)); // the keyframe before
    }
    EXPECT_EQ(codedIndex(results[3].image), 1000); // second.mp4's first keyframe
    EXPECT_TRUE(results[2].image.isNull());        // the empty second
    EXPECT_TRUE(results[4].image.isNull());        // past the end
}

TEST(ImageGenerator, ExactTimesGiveTheFrameOnScreen) {
    ImageGenerator generator(mainGapSecond());
    generator.setExactTimes(true);
    // The later time comes first, so the generator has to go back in the file and still answer in
    // the order asked.
    const std::vector<GeneratedImage> results = collect(generator, {seconds(1.6), seconds(0.3)});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(codedIndex(results[0].image), expectedIndex(mainFile(), 1.6));
    EXPECT_EQ(codedIndex(results[1].image), expectedIndex(mainFile(), 0.3));
    EXPECT_EQ(results[0].image.size(), QSize(320, 240)); // never scaled up
}

TEST(ImageGenerator, CancelAnswersWhatIsPendingWithoutImages) {
    ImageGenerator generator(mainGapSecond());
    std::vector<MediaTime> times;
    for (int i = 0; i < 40; ++i) {
        times.push_back(seconds(0.1 * i));
    }
    std::vector<GeneratedImage> results;
    generator.generateImagesAsynchronously(times, [&](const GeneratedImage& r) { results.push_back(r); });
    // No events run between the request and this call, so the cancel meets a list that is still
    // almost wholly pending.
    generator.cancelAllImageGeneration();
    QElapsedTimer timer;
    timer.start();
    while (results.size() < times.size() && timer.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(results.size(), times.size());
    const auto cancelled =
        std::count_if(results.begin(), results.end(), [](const auto& r) { return r.cancelled; });
    // One of the 40 may already be in the making when the cancel comes, and may finish with its
    // picture.
    EXPECT_GE(cancelled, 39);
    for (const GeneratedImage& r : results) {
        EXPECT_TRUE(!r.cancelled || r.image.isNull());
    }
}

TEST(ImageGenerator, DestroyedWithWorkPendingCallsNoHandler) {
    int calls = 0;
    {
        // The inner scope destroys the generator while its work is pending, before any event is
        // processed.
        ImageGenerator generator(mainGapSecond());
        generator.generateImagesAsynchronously({seconds(0.1), seconds(1), seconds(2)},
                                               [&](const auto&) { ++calls; });
    }
    // Gives an answer already queued for this thread its chance to arrive; without this the count
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(ImageGenerator, ACompositionWithoutMediaGivesNoImages) {
    Composition empty;
    empty.addMutableTrack();
    ImageGenerator generator(empty);
    // Times without media are still answered, with null images, so a caller can count on one
    // result per time.
    const std::vector<GeneratedImage> results = collect(generator, {seconds(0), seconds(1)});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].image.isNull() && results[1].image.isNull());
}

} // namespace
} // namespace camdeck::media

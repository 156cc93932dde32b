// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"
#include "media/FrameSource.h"
#include "media/PacketQueue.h"

#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace camdeck::media {
namespace {

using namespace testing;

// main.mp4 at 0, an empty second, second.mp4 after it.
CompositionTrack mainGapSecond(MediaTime* secondStart = nullptr) {
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();
    // The second file starts one second after the first ends, which leaves exactly one second of
    // the track without a segment.
    const MediaTime start = Asset::open(mainFile().path).duration() + MediaTime(1, 1);
    // These are EXPECT and not ASSERT because a gtest ASSERT returns without a value, which does
    // not compile in a function that returns one.
    EXPECT_TRUE(appendFile(track, mainFile().path, MediaTime::zero()));
    EXPECT_TRUE(appendFile(track, secondFile().path, start));
    if (secondStart) {
        *secondStart = start;
    }
    // Returned by value: `track` refers into the local composition, so the caller needs a copy
    // that outlives it.
    return track;
}

TEST(FrameSource, SeeksToTheFrameOnScreenAtEachTimeAcrossSegmentsAndGaps) {
    MediaTime secondStart;
    FrameSource source(mainGapSecond(&secondStart));
    // Read only after the source is built, because the helper call above is what fills in
    // secondStart.
    const double s2 = secondStart.seconds();
    struct Case {
        double time;
        std::int64_t index; // -1: nothing on screen
    };
    // Out of order on purpose: backward and forward jumps, within and across segments.
    for (const Case& c :
         {Case{1.5, expectedIndex(mainFile(), 1.5)}, Case{0.0, 0},
          Case{2.99, expectedIndex(mainFile(), 2.99)}, Case{0.51, expectedIndex(mainFile(), 0.51)},
          Case{s2 - 0.5, -1}, Case{s2, 1000}, Case{s2 + 1.234, expectedIndex(secondFile(), 1.234)},
          Case{1.0, expectedIndex(mainFile(), 1.0)}, Case{0.0278, expectedIndex(mainFile(), 0.0278)}}) {
        // The time at s2 - 0.5 falls in the middle of the empty second: a frame must still come
        // back and cover that time, only without a picture. An empty optional is kept for times
        // outside the track.
        const std::optional<DecodedFrame> frame = source.frameAt(seconds(c.time));
        ASSERT_TRUE(frame) << c.time;
        EXPECT_TRUE(frame->covers(seconds(c.time))) << c.time;
        if (c.index < 0) {
            EXPECT_FALSE(frame->hasPicture()) << c.time;
        } else {
            ASSERT_TRUE(frame->hasPicture()) << c.time;
            // The pictures of second.mp4 are coded from 1000 up, so one number tells both the file
            // and the frame within it.
            EXPECT_EQ(codedIndex(*frame->picture), c.index) << c.time;
        }
    }
    // The track's end is exclusive: its duration is the first time at which there is no frame at
    // all, not even an empty one.
    EXPECT_FALSE(source.frameAt(source.duration()));
}

TEST(FrameSource, HandsOutFramesThatTileTheTimelineInOrder) {
    MediaTime secondStart;
    FrameSource source(mainGapSecond(&secondStart));
    MediaTime end = MediaTime::zero();
    std::int64_t previousIndex = -1;
    int pictures = 0;
    int empty = 0;
    while (std::optional<DecodedFrame> frame = source.next()) {
        // Exact comparison, with no tolerance: the first frame has to start at zero and each later
        // one on the very tick where its predecessor ended, the empty stretch included.
        ASSERT_EQ(frame->time, end) << "hole or overlap at " << end.toString();
        end = frame->end();
        if (!frame->hasPicture()) {
            ++empty;
            continue;
        }
        const std::int64_t index = codedIndex(*frame->picture);
        // Starting from -1, the first picture must be 0. After that each code rises by one, except
        // for a single jump from main.mp4's last picture to 1000; once there, previousIndex is no
        // longer below 1000 and a second jump fails.
        EXPECT_TRUE(index == previousIndex + 1 || (index == 1000 && previousIndex < 1000)) << index;
        previousIndex = index;
        ++pictures;
    }
    EXPECT_EQ(end, source.duration());
    EXPECT_EQ(pictures,
              footage::frameCountOf(mainFile().recipe) + footage::frameCountOf(secondFile().recipe));
    // The whole gap comes as one long frame without a picture, not as a series of short ones.
    EXPECT_EQ(empty, 1);
}

TEST(FrameSource, FindsKeyframesAndEarlierFrameTimes) {
    FrameSource source(mainGapSecond());
    const std::optional<DecodedFrame> key = source.keyframeAt(seconds(1.7));
    ASSERT_TRUE(key && key->hasPicture());
    EXPECT_TRUE(key->isKeyframe);
    EXPECT_LE(key->time, seconds(1.7));
    EXPECT_GT(key->time, seconds(0.6)); // a keyframe a second
    // The picture has to be the one that belongs to the keyframe's own time, not the one on screen
    // at the 1.7 s asked for.
    EXPECT_EQ(codedIndex(*key->picture), expectedIndex(mainFile(), key->time.seconds()));

    // Skipping ahead: the next keyframe, or the empty stretch after main.mp4's last one, then the
    // first keyframe of second.mp4.
    const std::optional<DecodedFrame> ahead = source.keyframeAtOrAfter(seconds(1.2));
    ASSERT_TRUE(ahead && ahead->hasPicture());
    EXPECT_GE(ahead->time, seconds(1.2));
    EXPECT_LT(ahead->time, seconds(2.3));
    const MediaTime mainEnd = Asset::open(mainFile().path).duration();
    const std::optional<DecodedFrame> gap = source.keyframeAtOrAfter(mainEnd - seconds(0.1));
    ASSERT_TRUE(gap);
    EXPECT_FALSE(gap->hasPicture());
    // The gap's end is the start of second.mp4, so asking there gives that file's first keyframe,
    // and the answers can be chained to skip through the track.
    const std::optional<DecodedFrame> next = source.keyframeAtOrAfter(gap->end());
    ASSERT_TRUE(next && next->hasPicture());
    EXPECT_EQ(codedIndex(*next->picture), 1000);
    // Past the last keyframe of the last file there is neither a keyframe nor a gap left to hand
    // out, so the result is empty.
    EXPECT_FALSE(source.keyframeAtOrAfter(source.duration() - seconds(0.1)));

    // Three frames before the one on screen at 1.02 s: reaching back over the keyframe at 1 s.
    const std::vector<MediaTime> before = source.frameTimesBefore(seconds(1.02), 3);
    ASSERT_EQ(before.size(), 3u);
    // At about 36 frames a second, 1.02 s shows frame 36, so the three before it are 33, 34 and
    // 35, which belong to the previous keyframe's run.
    const std::int64_t onScreen = expectedIndex(mainFile(), 1.02);
    // The times are in ascending order: the front one is the farthest back.
    EXPECT_EQ(before.front(),
              MediaTime(footage::framePts(mainFile().recipe, static_cast<int>(onScreen - 3)), 10000));
    // Frame 0 is on screen at 0.01 s and has no predecessor. The list comes back shorter than
    // asked for, not padded.
    EXPECT_EQ(source.frameTimesBefore(seconds(0.01), 2).size(), 0u);
}

TEST(FrameSource, KnowsKeyframeTimesWithoutDecoding) {
    MediaTime secondStart;
    FrameSource source(mainGapSecond(&secondStart));
    // Frame 36 opens the second keyframe run. Its time is given in units of 1/10000 s, so the
    // checks below can step off it by a single tick.
    const MediaTime keyframeAfterOneSecond(footage::framePts(mainFile().recipe, 36), 10000);
    EXPECT_EQ(source.keyframeTimeAtOrBefore(seconds(1.7)), keyframeAfterOneSecond);
    // A keyframe's own start counts as "at or before"; one tick earlier, the answer drops back to
    // the keyframe at zero.
    EXPECT_EQ(source.keyframeTimeAtOrBefore(keyframeAfterOneSecond), keyframeAfterOneSecond);
    EXPECT_EQ(source.keyframeTimeAtOrBefore(keyframeAfterOneSecond - MediaTime(1, 10000)), MediaTime::zero());
    // In the empty second, and in a file not read yet: where that stretch starts.
    EXPECT_EQ(source.keyframeTimeAtOrBefore(secondStart - seconds(0.5)),
              Asset::open(mainFile().path).duration());
    EXPECT_EQ(source.keyframeTimeAtOrBefore(secondStart + seconds(1.5)), secondStart);
    // Reading second.mp4: by its index, and a seek to that keyframe hands it out.
    ASSERT_TRUE(source.frameAt(secondStart + seconds(0.2)));
    // The same question as above, with a finer answer now that frameAt has made the source read
    // second.mp4. The order of these calls matters.
    const MediaTime inSecond = source.keyframeTimeAtOrBefore(secondStart + seconds(1.5));
    EXPECT_EQ(inSecond, secondStart + MediaTime(footage::framePts(secondFile().recipe, 36), 10000));
    source.seekToKeyframe(inSecond);
    const std::optional<DecodedFrame> keyframe = source.next();
    ASSERT_TRUE(keyframe && keyframe->hasPicture());
    EXPECT_EQ(keyframe->time, inSecond);
    // 1000 for the file plus 36 for the frame within it.
    EXPECT_EQ(codedIndex(*keyframe->picture), 1036);
    EXPECT_FALSE(source.keyframeTimeAtOrBefore(source.duration()).isValid());
}

TEST(FrameSource, KnowingTheNextTimeDecodesEachKeyframeRunOnlyUpToItsLastPictureShown) {
    MediaTime secondStart;
    const CompositionTrack track = mainGapSecond(&secondStart);
    const int interval = mainFile().recipe.keyframeInterval;
    ASSERT_EQ(secondFile().recipe.keyframeInterval, interval);
    // Steps of a third of a second land on the keyframes; 0.7 s steps fall anywhere in a run.
    for (const double step : {1.0 / 3, 0.7}) {
        SCOPED_TRACE(step);
        // One thread and no frame threading, because a frame-threaded decoder takes in packets
        // ahead of the picture wanted and picturesDecoded() could then not be matched exactly.
        FrameSource source(track, FrameSourceOptions{.decoderThreads = 1, .frameThreads = false});
        std::map<std::int64_t, std::int64_t> lastShownOfRun; // by the run's first picture's code
        // The extra millisecond keeps each time clear of a frame's start, where rounding of n *
        // step could pick the frame before. With a step of 1/3, n = 3 asks for 1.001 s.
        const auto timeOf = [step](int n) { return seconds(n * step + 0.001); };
        for (int n = 0; timeOf(n) < source.duration(); ++n) {
            const double at = timeOf(n).seconds();
            // The second argument is the time of the next request, which tells the source how much
            // of the run will still be wanted.
            const std::optional<DecodedFrame> frame = source.frameAt(timeOf(n), timeOf(n + 1));
            ASSERT_TRUE(frame) << at;
            ASSERT_TRUE(frame->covers(timeOf(n))) << at;
            const bool inSecond = at >= secondStart.seconds();
            if (!inSecond && at >= Asset::open(mainFile().path).duration().seconds()) {
                EXPECT_FALSE(frame->hasPicture()) << at;
                continue;
            }
            const std::int64_t expected = inSecond ? expectedIndex(secondFile(), at - secondStart.seconds())
                                                   : expectedIndex(mainFile(), at);
            ASSERT_TRUE(frame->hasPicture()) << at;
            EXPECT_EQ(codedIndex(*frame->picture), expected) << at;
            const std::int64_t first = inSecond ? 1000 : 0;
            // Integer division rounds down to the start of the run: with an interval of 36, code
            // 1050 gives 1000 + 50 / 36 * 36 = 1036. Times only rise, so the value left in the map
            // is the last picture shown of that run.
            lastShownOfRun[first + (expected - first) / interval * interval] = expected;
        }
        // Each run is decoded from its keyframe to its last picture shown, and no further.
        std::int64_t needed = 0;
        for (const auto& [runStart, lastShown] : lastShownOfRun) {
            // Both ends count. Steps of 1/3 s show pictures 0, 12 and 24 of the first run, which
            // takes 24 - 0 + 1 = 25 decoded pictures.
            needed += lastShown - runStart + 1;
        }
        // Equality also rules out starting a run again from its keyframe for a later picture in
        // it, since the earlier pictures would be counted twice.
        EXPECT_EQ(source.picturesDecoded(), needed);
    }
}

TEST(FrameSource, NeighbouringFilesOfTheSameKindShareOneDecoder) {
    // The same content under another path: a different file to open, with identical stream
    // parameters.
    const std::string copy = mainFile().path + ".copy.mp4";
    QFile::copy(QString::fromStdString(mainFile().path), QString::fromStdString(copy));
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();
    ASSERT_TRUE(appendFile(track, mainFile().path, MediaTime::zero()));
    ASSERT_TRUE(appendFile(track, copy, track.timeRange().end()));
    FrameSource source(track);
    int frames = 0;
    while (std::optional<DecodedFrame> frame = source.next()) {
        frames += frame->hasPicture() ? 1 : 0;
    }
    EXPECT_EQ(frames, 2 * footage::frameCountOf(mainFile().recipe));
    EXPECT_EQ(source.decodersOpened(), 1);
    // The second file was opened and probed while the first one played, not at the boundary.
    EXPECT_EQ(source.filesOpenedAhead(), 1);
}

TEST(FrameSource, OpensEachNextFileAheadAlsoAcrossGapsAndSeeks) {
    FrameSource source(mainGapSecond());
    while (source.next()) {
    }
    EXPECT_EQ(source.filesOpenedAhead(), 1);
    // The counter adds up over the source's life, so opening the second file ahead once more
    // brings it from 1 to 2.
    source.seek(seconds(0.5)); // back into the first file: the second is opened ahead again
    int frames = 0;
    while (std::optional<DecodedFrame> frame = source.next()) {
        frames += frame->hasPicture() ? 1 : 0;
    }
    EXPECT_EQ(source.filesOpenedAhead(), 2);
    // More pictures than second.mp4 holds proves that the rest of the first file was read again
    // after the seek.
    EXPECT_GT(frames, footage::frameCountOf(secondFile().recipe));
}

TEST(FrameSource, UnreadableSourcesShowNothingWithoutFailing) {
    // A segment whose file vanished after the composition was built, next to a good one.
    const std::string vanishing = mainFile().path + ".vanishing.mp4";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(mainFile().path), QString::fromStdString(vanishing)));
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();
    ASSERT_TRUE(appendFile(track, vanishing, MediaTime::zero()));
    ASSERT_TRUE(appendFile(track, secondFile().path, track.timeRange().end()));
    // Removed only after both files are appended, because the segments are built from files that
    // can be read, and before the source exists, so it cannot have opened this one.
    QFile::remove(QString::fromStdString(vanishing));

    FrameSource source(track);
    const std::optional<DecodedFrame> gone = source.frameAt(seconds(1));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->hasPicture());
    // The start comes from the track's own segment, so the check lands exactly on the first
    // picture of the readable file.
    const std::optional<DecodedFrame> after = source.frameAt(track.segments()[1].targetRange.start);
    ASSERT_TRUE(after && after->hasPicture());
    EXPECT_EQ(codedIndex(*after->picture), 1000);
}

// What a source hands out, as (start, coded index or -1 for no picture) pairs.
struct Seen {
    MediaTime time;
    std::int64_t index;
    bool operator==(const Seen&) const = default;
};
Seen seen(const std::optional<DecodedFrame>& frame) {
    if (!frame) {
        // The end gets -2, so that it is never equal to an empty stretch, which has a valid time
        // and -1.
        return {MediaTime::invalid(), -2};
    }
    return {frame->time, frame->hasPicture() ? codedIndex(*frame->picture) : -1};
}

// Seeks, keyframe lookups and reading across a gap and a file boundary, as playing does them.
std::vector<Seen> walk(FrameSource& source) {
    std::vector<Seen> out;
    // A jump in, one backward and one forward, each followed by ten frames in order, so that
    // reading on from a seek is compared as well as the seek itself.
    for (const double at : {1.5, 0.2, 2.9}) {
        out.push_back(seen(source.frameAt(seconds(at))));
        for (int i = 0; i < 10; ++i) {
            out.push_back(seen(source.next()));
        }
    }
    out.push_back(seen(source.keyframeAtOrAfter(seconds(1.2))));
    source.seek(seconds(0.7));
    while (std::optional<DecodedFrame> frame = source.next()) {
        out.push_back(seen(frame));
    }
    return out;
}

TEST(FrameSource, APacketQueueHandsOutTheFramesOfReadingDirectly) {
    MediaTime secondStart;
    CompositionTrack track = mainGapSecond(&secondStart);
    FrameSource direct(track);
    const std::vector<Seen> expected = walk(direct);
    // Keeps the comparison from passing on two short walks. The seeks and the lookup give 3 * 11 +
    // 1 = 34 entries; the others must come from reading to the end.
    ASSERT_GT(expected.size(), 150u);
    for (const double coverage : {0.05, 1.0, 30.0}) { // a packet at a time; playing; the whole file
        FrameSourceOptions options;
        options.packetQueue = true;
        // A new source for each coverage, since a walk leaves its source at the end of the track.
        FrameSource queued(track, options);
        queued.setPacketCoverage(coverage);
        EXPECT_EQ(walk(queued), expected) << "covering " << coverage << " s";
    }
}

TEST(PacketQueue, ReadsAheadAsMuchMediaAsItCoversAndRestartsAtASeek) {
    InputFormatContextPtr format = openInput(mainFile().path, {}, false);
    ASSERT_TRUE(format);
    const AVRational timeBase = format->streams[0]->time_base;
    const std::int64_t second = ticksFromTime(seconds(1), timeBase);
    // The queue works on the format it is given by reference. Declared after it, the queue is
    // destroyed first.
    PacketQueue queue(*format, 0);
    queue.setCoverage(1);
    const auto covered = [&] { return queue.queuedTicks() >= second; };
    // The queue fills without being asked for packets, so the test can only wait; the deadline
    // turns a stalled reader into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!covered() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(covered());
    // Reading stops at the first packet that completes the second, so the excess is about one
    // frame, 1/36 s, well within the tenth allowed.
    EXPECT_LT(queue.queuedTicks(), second + second / 10) << "read on past a second and a frame";
    PacketPtr first = queue.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pts, 0);

    // The queue still holds packets from the first second here. They must be dropped by the seek,
    // or the next packet would be one of them and not the keyframe.
    ASSERT_GE(queue.seek(ticksFromTime(seconds(2.1), timeBase), AVSEEK_FLAG_BACKWARD), 0);
    const PacketPtr key = queue.next();
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->flags & AV_PKT_FLAG_KEY);
    EXPECT_EQ(key->pts, ticksFromTime(seconds(2), timeBase)) << "the keyframe at 2 s";
    int rest = 0;
    while (queue.next()) {
        ++rest;
    }
    EXPECT_GT(rest, 20);
    EXPECT_FALSE(queue.next()) << "the end stays the end";
}

} // namespace
} // namespace camdeck::media

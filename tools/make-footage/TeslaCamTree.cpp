// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/TeslaCamTree.h"

#include "platform/FileLabels.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace camdeck::footage {
namespace {

// One camera file to make.
struct FileJob {
    QString path;
    CameraFileRecipe recipe;
    // Unset for a file that is to stay whole.
    std::optional<FileFault> fault;
};

// The first matching entry wins, so a second fault for the same minute and camera has no effect.
std::optional<FileFault> faultOf(const RecordingRecipe& recording, int minute, const QString& camera) {
    for (const FaultAt& fault : recording.faults)
        if (fault.minute == minute && fault.camera == camera)
            return fault.fault;
    return std::nullopt;
}

// Fills in what depends on the tree and the camera alone. Length, start time, first frame code and
// telemetry are left to the caller.
CameraFileRecipe cameraRecipe(const TreeRecipe& tree, const QString& camera) {
    CameraFileRecipe recipe;
    const bool front = camera == kFrontCamera;
    // Width and height fall back separately: a front or side value of 0 takes the tree's common
    // one. With the defaults every camera gets 1280 x 960.
    recipe.width = front ? (tree.frontWidth > 0 ? tree.frontWidth : tree.width)
                         : (tree.sideWidth > 0 ? tree.sideWidth : tree.width);
    recipe.height = front ? (tree.frontHeight > 0 ? tree.frontHeight : tree.height)
                          : (tree.sideHeight > 0 ? tree.sideHeight : tree.height);
    recipe.framesPerSecond = tree.framesPerSecond;
    recipe.codec = tree.codec;
    recipe.cameraName = camera;
    recipe.busy = tree.busy;
    return recipe;
}

// The files of one recording: every camera of every minute, frame codes counting on from minute to
// minute.
void addRecording(std::vector<FileJob>& jobs, const TreeRecipe& tree, const RecordingRecipe& recording,
                  const QString& folder, StampStyle style) {
    std::int64_t firstFrame = 0;
    for (int minute = 0; minute < recording.minutes; ++minute) {
        // Stamps advance by 60 s even when minuteSeconds is shorter, so the file names of a
        // shortened recording still lie a minute apart.
        const QDateTime minuteStart = recording.start.addSecs(60LL * minute);
        const bool last = minute == recording.minutes - 1;
        int frames = 0;
        for (const QString& camera :
             allCameraNames(tree.backCamera, tree.pillarCameras || recording.pillarCameras)) {
            FileJob job;
            job.path = cameraFilePath(folder, minuteStart, style, camera);
            job.recipe = cameraRecipe(tree, camera);
            // In a recording of one minute that minute is also the last, so its length is
            // lastMinuteSeconds and minuteSeconds plays no part.
            job.recipe.durationSeconds = last ? recording.lastMinuteSeconds : recording.minuteSeconds;
            job.recipe.startTime = minuteStart;
            job.recipe.firstFrameIndex = firstFrame;
            job.fault = faultOf(recording, minute, camera);
            // The position in the drive follows the length of the footage, not the stamps. With
            // minuteSeconds 10 and a drive start of 0, minute 3 begins 30 s into the drive.
            if (recording.telemetry && !withoutTelemetry(*recording.telemetry, minute, camera))
                addDriveTelemetry(job.recipe,
                                  recording.telemetry->driveStartSeconds + recording.minuteSeconds * minute);
            // Must be read before the job is moved away. The cameras of a minute share rate and
            // length, so the count left by the last one serves for all.
            frames = frameCountOf(job.recipe);
            jobs.push_back(std::move(job));
        }
        // Advanced once a minute, outside the camera loop, so all cameras of a minute start at the
        // same code. If the first minute has 2160 frames, the second starts at 2160.
        firstFrame += frames;
    }
}

// A JSON string literal, quotes included.
QByteArray jsonString(const QString& text) {
    // QJsonDocument takes only an array or an object at the top, so the text goes in as a
    // one-element array to get Qt's escaping. Dropping the first and last byte then removes the
    // brackets: ["a"] becomes "a".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The keys in the order the car writes them.
QByteArray eventJsonText(const EventJson& json) {
    // The pointers refer to the caller's EventJson and are used only during this call.
    const std::pair<const char*, const std::optional<QString>*> fields[] = {
        {"timestamp", &json.timestamp}, {"city", &json.city},       {"street", &json.street},
        {"est_lat", &json.est_lat},     {"est_lon", &json.est_lon}, {"reason", &json.reason},
        {"camera", &json.camera}};
    QByteArray text = "{";
    for (const auto& [key, value] : fields) {
        if (!value->has_value())
            continue;
        // More than the opening brace means a field was already written, so unset fields never
        // leave a stray comma. With no field set the text is just the two braces on their own
        // lines.
        if (text.size() > 1)
            text += ",";
        text += "\n  \"" + QByteArray(key) + "\": " + jsonString(**value);
    }
    return text + "\n}\n";
}

// A short write counts as a failure. Empty bytes succeed with 0 == 0, which is how the zero-byte
// fault makes its file.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Returns empty text on success, also for a file left out on purpose. The missing and zero-byte
// faults return before the encoder runs, while the cut-off and stub faults need a finished file to
// shorten.
QString makeFile(const FileJob& job, int encoderThreads) {
    if (job.fault == FileFault::missing)
        return {};
    if (job.fault == FileFault::zeroBytes)
        return writeBytes(job.path, {}) ? QString() : QStringLiteral("cannot write ") + job.path;
    // The job is const and belongs to the shared list, so the thread count goes into a copy.
    CameraFileRecipe recipe = job.recipe;
    recipe.encoderThreads = encoderThreads;
    const CameraFileResult result = writeCameraFile(job.path, recipe);
    if (!result.ok)
        return job.path + QStringLiteral(": ") + result.error;
    if (job.fault == FileFault::cutOff && !cutOffFile(job.path))
        return QStringLiteral("cannot cut ") + job.path;
    if (job.fault == FileFault::stub && !truncateFile(job.path, 300))
        return QStringLiteral("cannot cut ") + job.path;
    return {};
}

// Writes the files on several threads; the first error stops the rest.
QString makeFiles(const std::vector<FileJob>& jobs, int parallel) {
    const int cores = std::max(1, QThread::idealThreadCount());
    // The inner max keeps the upper bound at 1 or more when there are no jobs, as std::clamp
    // needs. The single worker then finds nothing to do.
    const int workers = std::clamp(parallel > 0 ? parallel : cores, 1, std::max(1, int(jobs.size())));
    // Shares the cores out among the files: 8 cores and 3 jobs give 3 workers with 2 encoder
    // threads each, 8 cores and 20 jobs give 8 workers with 1 each.
    const int encoderThreads = std::max(1, cores / workers);
    std::atomic<std::size_t> next{0};
    std::mutex errorLock;
    QString firstError;
    auto work = [&] {
        // The atomic increment hands each index to one worker only, so no two threads write the
        // same file.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const QString error = makeFile(jobs[i], encoderThreads);
            if (!error.isEmpty()) {
                const std::lock_guard lock(errorLock);
                if (firstError.isEmpty())
                    firstError = error;
                // Moves the counter past the end, so no worker picks up another job. Files already
                // being encoded are still finished.
                next = jobs.size();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    // All workers must have ended before firstError is read without the lock and before the locals
    // they hold by reference go away.
    for (std::thread& thread : threads)
        thread.join();
    return firstError;
}

// rawJson wins over json when both are set, and with neither no event.json is written.
QString writeEventExtras(const TreeRecipe& tree, const EventRecipe& event, const QString& folder) {
    if (event.rawJson && !writeBytes(folder + QStringLiteral("/event.json"), *event.rawJson))
        return QStringLiteral("cannot write event.json in ") + folder;
    if (!event.rawJson && event.json &&
        !writeBytes(folder + QStringLiteral("/event.json"), eventJsonText(*event.json)))
        return QStringLiteral("cannot write event.json in ") + folder;
    if (event.thumb) {
        // The picture is rendered anew instead of taken from the video, so a damaged or missing
        // front file doesn't affect it. It is stretched to 192 x 144 whatever the camera's shape.
        CameraFileRecipe front = cameraRecipe(tree, kFrontCamera);
        front.startTime = event.recording.start;
        const QImage thumb =
            renderFrame(front, 0).scaled(192, 144, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!thumb.save(folder + QStringLiteral("/thumb.png"), "PNG"))
            return QStringLiteral("cannot write thumb.png in ") + folder;
    }
    return {};
}

} // namespace

QStringList allCameraNames(bool withBack, bool withPillars) {
    QStringList names{kFrontCamera, kLeftCamera, kRightCamera};
    if (withBack)
        names << kBackCamera;
    if (withPillars)
        names << kLeftPillarCamera << kRightPillarCamera;
    return names;
}

// Leaves width and height alone. They no longer matter to cameraRecipe once all four values here
// are above 0.
void useNewerCarSizes(TreeRecipe& recipe) {
    recipe.frontWidth = 2896;
    recipe.frontHeight = 1876;
    recipe.sideWidth = 1448;
    recipe.sideHeight = 938;
}

QString stampText(const QDateTime& time, StampStyle style) {
    return time.toString(style == StampStyle::minutes ? QStringLiteral("yyyy-MM-dd_HH-mm")
                                                      : QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// In the minutes style the name ends like 2024-05-11_09-14-front.mp4. The seconds are dropped
// there, so two recordings in one folder that start in the same minute get the same names.
QString cameraFilePath(const QString& folder, const QDateTime& minuteStart, StampStyle style,
                       const QString& camera) {
    return folder + u'/' + stampText(minuteStart, style) + u'-' + camera + QStringLiteral(".mp4");
}

// Collects the jobs of all recordings first, then encodes them, then adds event extras and flags.
// One shared list lets the workers spread over the whole tree instead of waiting at the end of
// each recording.
TreeResult buildTeslaCamTree(const TreeRecipe& recipe) {
    TreeResult result;
    result.teslaCam = QDir(recipe.root).absoluteFilePath(QStringLiteral("TeslaCam"));
    const QString recentFolder = result.teslaCam + QStringLiteral("/RecentClips");
    std::vector<FileJob> jobs;
    for (const RecordingRecipe& recording : recipe.recent)
        addRecording(jobs, recipe, recording, recentFolder, recipe.recentStamps);

    QDir().mkpath(recentFolder);
    // Both event folders are made even when the recipe has no event of that kind.
    QDir().mkpath(result.teslaCam + QStringLiteral("/SavedClips"));
    QDir().mkpath(result.teslaCam + QStringLiteral("/SentryClips"));
    for (const EventRecipe& event : recipe.events) {
        const QString parent =
            event.kind == EventKind::saved ? QStringLiteral("/SavedClips/") : QStringLiteral("/SentryClips/");
        const QString folder =
            result.teslaCam + parent + stampText(event.recording.start, StampStyle::seconds);
        // Stops before anything is encoded. The result's ok is still false from its default.
        if (!QDir().mkpath(folder)) {
            result.error = QStringLiteral("cannot make ") + folder;
            return result;
        }
        // One folder is added per event, in order, so the loops below can use the same index for
        // recipe.events and eventFolders.
        result.eventFolders << folder;
        addRecording(jobs, recipe, event.recording, folder, StampStyle::seconds);
    }

    result.error = makeFiles(jobs, recipe.parallelFiles);
    for (std::size_t i = 0; i < recipe.events.size() && result.error.isEmpty(); ++i)
        result.error = writeEventExtras(recipe, recipe.events[i], result.eventFolders[int(i)]);
    if (!result.error.isEmpty())
        return result;

    auto flag = [&](const QString& target) {
        QString error;
        // Only the first error is kept, but the remaining targets are still tried.
        if (!platform::writeLabelNumber(target, 7, &error) && result.error.isEmpty())
            result.error = QStringLiteral("cannot flag ") + target + QStringLiteral(": ") + error;
    };
    // A Recent Clips recording has no folder of its own, so the flag goes on the front file of its
    // first minute. For an event it goes on the folder.
    for (const RecordingRecipe& recording : recipe.recent)
        if (recording.flagged)
            flag(cameraFilePath(recentFolder, recording.start, recipe.recentStamps, kFrontCamera));
    for (std::size_t i = 0; i < recipe.events.size(); ++i)
        if (recipe.events[i].recording.flagged)
            flag(result.eventFolders[int(i)]);

    // Damaged files are listed because they exist on disk. Those with the missing fault were never
    // made.
    for (const FileJob& job : jobs)
        if (job.fault != FileFault::missing)
            result.files << job.path;
    result.files.sort();
    // Set last, since flagging can still fail after all files are written. The file list is filled
    // in that case too.
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace camdeck::footage

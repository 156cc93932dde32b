// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportSizes.h"

#include <cmath>

namespace camdeck {

namespace {

// The presets by the fraction of the canvas they keep. The wide layout's canvas is twice as tall and
// wide for its row of small tiles, so its sizes are half as large.
struct Step {
    // A key, not a promise of the size: on a 3840 x 1920 grid canvas the "1920x1440" step gives
    // 2880 x 1440.
    const char* presetName;
    double scale;
    bool hevc;
};
constexpr Step steps[] = {{"2560x1920", 1.0, false},
                          {"1920x1440", 0.75, false},
                          {"1280x960", 0.5, false},
                          {"hevc-2560x1920", 1.0, true}};

// Rounds half the value and doubles it, so the result cannot be odd: 1445 halves to 722.5, rounds
// to 723 and gives 1446.
int even(double value) {
    return 2 * int(std::lround(value / 2));
}

} // namespace

QString ExportSizeChoice::title() const {
    return QStringLiteral("%1 × %2 (%3)")
        .arg(size.width)
        .arg(size.height)
        .arg(hevc ? QStringLiteral("HEVC") : QStringLiteral("H.264"));
}

// Written with a plain letter x, unlike title(), because exportSizeOfSize() compares the requested
// text with it exactly.
QString ExportSizeChoice::sizeName() const {
    return QStringLiteral("%1x%2").arg(size.width).arg(size.height);
}

std::vector<ExportSizeChoice> exportSizeChoices(media::VideoSize canvas, ExportLayoutKind kind) {
    std::vector<ExportSizeChoice> choices;
    // A wide canvas of 5120 x 3840 at the 0.75 step is scaled by 0.375 to 1920 x 1440, as a 2560 x
    // 1920 grid would be by 0.75.
    const double base = kind == ExportLayoutKind::wide ? 0.5 : 1.0;
    for (const Step& step : steps) {
        const double scale = base * step.scale;
        choices.push_back({QString::fromLatin1(step.presetName),
                           {even(canvas.width * scale), even(canvas.height * scale)},
                           step.hevc});
    }
    choices.push_back({QStringLiteral("1920x1080"), {1920, 1080}, false});
    return choices;
}

std::optional<ExportSizeChoice> exportSizeNamed(const std::vector<ExportSizeChoice>& choices,
                                                const QString& presetName) {
    for (const ExportSizeChoice& choice : choices)
        if (choice.presetName == presetName)
            return choice;
    return std::nullopt;
}

std::optional<ExportSizeChoice> exportSizeOfSize(const std::vector<ExportSizeChoice>& choices,
                                                 const QString& size) {
    // HEVC is skipped since it shares its size with the first choice. Among equal sizes the
    // earlier one wins.
    for (const ExportSizeChoice& choice : choices)
        if (!choice.hevc && choice.sizeName() == size)
            return choice;
    return std::nullopt;
}

} // namespace camdeck

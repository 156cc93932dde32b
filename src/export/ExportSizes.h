// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output sizes an export offers for the video at hand: three sizes in the canvas's own shape (for
// the classic 2 x 2 grid 2560 x 1920, 1920 x 1440 and 1280 x 960), the largest again in HEVC, and
// 1920 x 1080 with the canvas fitted inside. Each is labelled with the width and height it writes.
// Pure arithmetic.

#include "export/ExportLayout.h"
#include "media/Asset.h"

#include <QString>
#include <optional>
#include <vector>

namespace camdeck {

struct ExportSizeChoice {
    QString presetName;    // the encoder settings (media::ExportPreset), and the window's remembered choice
    media::VideoSize size; // what the movie is written at
    bool hevc = false;
    // "2560 × 1920 (H.264)"
    QString title() const;
    // "2560x1920": what --size takes
    QString sizeName() const;
};

// The choices for a canvas of `canvas` in `kind` (a single camera enlarged counts as the grid), in the
// order the window lists them; the first is the default.
std::vector<ExportSizeChoice> exportSizeChoices(media::VideoSize canvas, ExportLayoutKind kind);

// The choice of `presetName` among `choices`, or of a `size` ("WxH", an H.264 one); none if no choice
// is named so.
std::optional<ExportSizeChoice> exportSizeNamed(const std::vector<ExportSizeChoice>& choices,
                                                const QString& presetName);
std::optional<ExportSizeChoice> exportSizeOfSize(const std::vector<ExportSizeChoice>& choices,
                                                 const QString& size);

} // namespace camdeck

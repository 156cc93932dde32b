// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample folder `make run` opens: two Saved events and one Sentry event with different cities
// and reasons, and three Recent Clips videos over two days, one to three minutes each, at a reduced
// picture size so it is made in well under a minute.

#include "make-footage/TeslaCamTree.h"

namespace camdeck::footage {

TreeRecipe sampleTreeRecipe(const QString& root);

// What a newer car adds to the sample: one Saved event with all six cameras (the pillar cameras
// beside the classic four), on a day of its own.
TreeRecipe sixCameraSampleRecipe(const QString& root);

// An "EncryptedClips" entry as firmware 2026.20 writes it: one minute of the four cameras, whose bytes
// are not MP4. Returns the files written (none when a write failed).
QStringList writeEncryptedClips(const QString& teslaCam);

// The whole sample folder `make run` opens: the classic sample, the six-camera event and the
// encrypted clips.
TreeResult buildSampleFolder(const QString& root);

} // namespace camdeck::footage

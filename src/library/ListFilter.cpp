// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ListFilter.h"

namespace camdeck {

// Decides whether a row is shown: the row's type text becomes one kind flag that must be among the
// chosen kinds, and its date must then fall in the day, when one is set.
ClipKind clipKindOf(const QString& type) {
    if (type == QLatin1String(recentClipsType))
        return ClipKind::recent;
    if (type == QLatin1String(savedClipsType))
        return ClipKind::saved;
    if (type == QLatin1String(sentryClipsType))
        return ClipKind::sentry;
    return ClipKind::other;
}

bool DayRange::contains(const QDateTime& instant) const {
    // An undated video belongs to no day.
    if (!instant.isValid())
        return false;
    const qint64 at = instant.toMSecsSinceEpoch();
    // A video at exactly end is left out.
    return at >= start.toMSecsSinceEpoch() && at < end.toMSecsSinceEpoch();
}

bool ListFilter::accepts(const TableRow& row) const {
    return kinds.testFlag(clipKindOf(row.type)) && (!day || day->contains(row.date));
}

} // namespace camdeck

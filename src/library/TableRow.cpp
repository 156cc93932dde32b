// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/TableRow.h"

#include "library/Camera.h"

namespace camdeck {

// Looks up a row's fields by exact, case-sensitive key and wraps them as variants, and builds a
// front camera file path by appending that camera's suffix to the row's url.
QVariant TableRow::value(const QString& key) const {
    if (key == QLatin1String("flagged"))
        return flagged;
    if (key == QLatin1String("url"))
        return url;
    if (key == QLatin1String("title"))
        return title;
    if (key == QLatin1String("date"))
        return date;
    if (key == QLatin1String("recent"))
        return recent;
    if (key == QLatin1String("subtitle"))
        return subtitle;
    if (key == QLatin1String("type"))
        return type;
    return {};
}

QString frontFileURL(const TableRow& row) {
    // The url must not yet carry a camera suffix.
    return row.url + cameraSuffix(Camera::front);
}

} // namespace camdeck

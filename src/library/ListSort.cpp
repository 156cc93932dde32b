// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ListSort.h"

namespace camdeck {

namespace {

// Orders two rows by one key, comparing dates as instants, so their UTC offsets play no part, and
// reducing text results to -1, 0 or 1.
int compareDates(const QDateTime& a, const QDateTime& b) {
    const qint64 x = a.toMSecsSinceEpoch(), y = b.toMSecsSinceEpoch();
    // The 64-bit difference might not fit an int, so it is not returned.
    return x < y ? -1 : (x > y ? 1 : 0);
}

int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

int compareRows(SortKey key, const TableRow& a, const TableRow& b) {
    switch (key) {
    case SortKey::date:
        return compareDates(a.date, b.date);
    case SortKey::location:
        return sign(a.subtitle.compare(b.subtitle, Qt::CaseSensitive));
    case SortKey::type:
        if (const int order = sign(a.type.compare(b.type, Qt::CaseSensitive)); order != 0)
            return order;
        return compareDates(a.date, b.date);
    }
    return 0;
}

} // namespace camdeck

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list's order: by date, location or type, ascending or descending.

#include "library/TableRow.h"

#include <Qt>

namespace camdeck {

enum class SortKey { date, location, type };

struct ListSort {
    SortKey key = SortKey::date;
    Qt::SortOrder order = Qt::DescendingOrder;
    bool operator==(const ListSort&) const = default;
};

// Negative, zero or positive as `a` comes before, with or after `b` in ascending order of `key`.
// Dates compare chronologically, locations and types by plain (code unit) comparison, so videos
// without a city come first; equal types compare by date. Rows equal here keep the order they were
// added in, whichever the direction.
int compareRows(SortKey key, const TableRow& a, const TableRow& b);

} // namespace camdeck

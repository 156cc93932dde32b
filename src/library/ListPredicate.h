// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A filter predicate of the video list: the format string it was made from, its arguments, and the
// evaluation of that string against a row's fields by key. The grammar is the small subset the list
// uses: comparisons `key op value` (op one of = != < <= > >=, value a "quoted string" or %@ for the
// next argument), joined by && and grouped by parentheses.

#include "library/TableRow.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace camdeck {

class ListPredicate {
public:
    // A format string that does not parse evaluates every row to false.
    ListPredicate(QString format, QVariantList arguments = {});
    ~ListPredicate();
    ListPredicate(const ListPredicate& other);
    ListPredicate& operator=(const ListPredicate& other);

    const QString& predicateFormat() const { return format_; }
    const QVariantList& arguments() const { return arguments_; }
    bool isValid() const;

    bool evaluate(const TableRow& row) const;

    bool operator==(const ListPredicate& other) const {
        return format_ == other.format_ && arguments_ == other.arguments_;
    }

    struct Node;

private:
    QString format_;
    QVariantList arguments_;
    std::shared_ptr<const Node> root_;
};

// One sort key and its direction. Strings compare with plain (code unit) comparison, dates
// chronologically, booleans false before true.
struct SortDescriptor {
    QString key;
    bool ascending = true;

    // "(date, descending)"
    QString description() const;
    // Negative, zero or positive in this descriptor's direction.
    int compare(const TableRow& a, const TableRow& b) const;

    bool operator==(const SortDescriptor&) const = default;
};

} // namespace camdeck

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/VideoTableModel.h"

#include "shell/FlagValueTransformer.h"
#include "shell/ListIcons.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace camdeck {

namespace {

// Tool tips take text that looks like markup as markup; names from the drive are escaped so they show
// exactly as written.
QString plainToolTip(const QString& text) {
    // Without this an empty text would become a non-empty pair of tags, and the cell would no
    // longer count as having no tool tip.
    if (text.isEmpty())
        return {};
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace

// Starts from a copy of the controller's rows, so no change has to be announced for them. The
// controller is held by reference and must outlive the model.
VideoTableModel::VideoTableModel(VideoListController& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), rows_(list.content()) {
    connect(&list_, &VideoListController::contentChanged, this, &VideoTableModel::syncWithContent);
}

// Compares the copy in rows_ with the controller's rows and picks the signals to send. Rows are
// told apart by the address of their object, not by their fields, so a row rebuilt as a new object
// counts as one removed and one added.
void VideoTableModel::syncWithContent() {
    const std::vector<TableRowPtr>& next = list_.content();
    if (rows_ == next) {
        // The same rows in the same order: only their fields (a flag) may have changed.
        if (!rows_.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCountValue - 1));
    } else {
        const std::unordered_set<const TableRow*> nextRows = [&] {
            std::unordered_set<const TableRow*> set;
            for (const auto& row : next)
                set.insert(row.get());
            return set;
        }();
        // False also when either list is empty, so the first fill and a complete clearing both go
        // through the reset.
        const bool anyKept =
            std::ranges::any_of(rows_, [&](const TableRowPtr& row) { return nextRows.contains(row.get()); });
        if (!anyKept) {
            // A new folder: nothing to keep a place in.
            beginResetModel();
            rows_ = next;
            endResetModel();
        } else {
            // The order matters: the last step needs both lists to hold the same rows. From A B C
            // to D C A, the first step leaves A C, the second A C D, and the third rearranges them
            // to D C A.
            removeRowsMissingFrom(next);
            appendRowsNewIn(next);
            moveRowsInto(next);
        }
    }
}

void VideoTableModel::removeRowsMissingFrom(const std::vector<TableRowPtr>& next) {
    std::unordered_set<const TableRow*> kept;
    for (const auto& row : next)
        kept.insert(row.get());
    // From the end, one run of neighbouring rows at a time, so earlier indexes stay valid.
    int last = int(rows_.size()) - 1;
    // For rows A B C D E with only A and D kept, this removes row 4, passes D, then removes rows 1
    // to 2 in one go and ends at A.
    while (last >= 0) {
        if (kept.contains(rows_[last].get())) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !kept.contains(rows_[first - 1].get()))
            --first;
        // The views are told while the rows are still in rows_, so whoever listens can still read
        // them and the selection as it was. The range announced includes `last`, while erase stops
        // before its end, hence the + 1 below.
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void VideoTableModel::appendRowsNewIn(const std::vector<TableRowPtr>& next) {
    std::unordered_set<const TableRow*> present;
    for (const auto& row : rows_)
        present.insert(row.get());
    std::vector<TableRowPtr> added;
    for (const auto& row : next)
        if (!present.contains(row.get()))
            added.push_back(row);
    // An insertion of no rows would announce a last row before the first, which Qt does not allow.
    if (added.empty())
        return;
    // At the end for now; moveRowsInto puts them in their places.
    beginInsertRows({}, rowCount(), rowCount() + int(added.size()) - 1);
    rows_.insert(rows_.end(), added.begin(), added.end());
    endInsertRows();
}

void VideoTableModel::moveRowsInto(const std::vector<TableRowPtr>& next) {
    // Often removing and appending is enough, and then no layout change is sent.
    if (rows_ == next)
        return;
    // For example, A B against A A B: nothing was removed or appended, yet the sizes are 2 and 3.
    if (rows_.size() != next.size()) {
        // A row listed twice: no move can match that, so start over.
        beginResetModel();
        rows_ = next;
        endResetModel();
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::unordered_map<const TableRow*, int> newRow;
    for (int i = 0; i < int(next.size()); ++i)
        newRow.emplace(next[i].get(), i);
    // Read only after layoutAboutToBeChanged, because views and proxies may create persistent
    // indexes in answer to that signal, and those must be moved too.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // The old row numbers refer to the old order, so this has to run before rows_ is replaced.
    // Going from A C D to D C A, an index on row 0 is sent to row 2. The lookup finds each row
    // because those not in `next` were removed earlier.
    for (const QModelIndex& old : from)
        to << index(newRow.at(rows_[old.row()].get()), old.column());
    rows_ = next;
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString VideoTableModel::columnIdentifier(int column) {
    switch (column) {
    case flagColumn:
        return QStringLiteral("flagged");
    case titleColumn:
        return QStringLiteral("title");
    case eventIconColumn:
        return QStringLiteral("eventIcon");
    case cityColumn:
        return QStringLiteral("subtitle");
    case typeColumn:
        return QStringLiteral("type");
    default:
        return {};
    }
}

// Compares the stored words, not the translated ones, and hands back a type it does not know
// unchanged.
QString VideoTableModel::shownType(const QString& type) {
    if (type == QLatin1String(recentClipsType))
        return tr("Recent Clips");
    if (type == QLatin1String(savedClipsType))
        return tr("Saved Clips");
    if (type == QLatin1String(sentryClipsType))
        return tr("Sentry Clips");
    return type;
}

// A table has no rows below a cell, so a valid parent gets 0.
int VideoTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int VideoTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCountValue;
}

QVariant VideoTableModel::data(const QModelIndex& index, int role) const {
    // Checked first because rowAt throws for a row past the end, which an outdated index could ask
    // for.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TableRow& row = *rowAt(index.row());
    switch (index.column()) {
    case flagColumn:
        if (role == Qt::DecorationRole) {
            // Looked up by name on each call; if no transformer is registered under it, the cell
            // simply has no icon.
            const auto transformer = ValueTransformer::valueTransformerForName(flagValueTransformerName);
            return transformer ? transformer->transformedValue(row.flagged) : QVariant();
        }
        if (role == Qt::ToolTipRole)
            return row.flagged ? tr("Flagged") : QVariant();
        break;
    case titleColumn:
        // The title's decoration, with its own tool tip, is the place for a mark on the whole row.
        if (role == Qt::DisplayRole)
            return row.title;
        // A video with damaged or missing camera files is marked, the tooltip saying which.
        if (role == Qt::DecorationRole || role == Qt::ToolTipRole) {
            // An empty text means no damage: no icon, and the tool tip is just the title.
            const QString& damaged = damagedFiles_.textFor(rowAt(index.row()));
            if (role == Qt::DecorationRole)
                return damaged.isEmpty() ? QVariant()
                                         : QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            if (damaged.isEmpty())
                return plainToolTip(row.title);
            // Both texts are escaped before the line breaks become tags; the other way round the
            // tags would be escaped as well. The two-argument arg() fills both places in one pass,
            // so a "%2" inside a title stays as it is.
            return QStringLiteral("<qt>%1<br><br>%2</qt>")
                .arg(row.title.toHtmlEscaped(),
                     damaged.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        }
        break;
    case eventIconColumn:
        if (role == Qt::DecorationRole)
            return typeIcon(row.type);
        if (role == Qt::ToolTipRole)
            return shownType(row.type);
        break;
    case cityColumn:
        if (role == Qt::DisplayRole)
            return row.subtitle;
        if (role == Qt::ToolTipRole)
            return plainToolTip(row.subtitle);
        break;
    case typeColumn:
        if (role == Qt::DisplayRole)
            return shownType(row.type);
        break;
    default:
        break;
    }
    return {};
}

// The two icon columns have an empty heading.
QVariant VideoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case flagColumn:
        return QString();
    case titleColumn:
        return tr("Date");
    case eventIconColumn:
        return QString();
    case cityColumn:
        return tr("Location");
    case typeColumn:
        return tr("Type");
    default:
        return {};
    }
}

} // namespace camdeck

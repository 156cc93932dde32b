#include "shell/VideoTableModel.h"

#include "library/Diagnostics.h"
#include "shell/FlagValueTransformer.h"
#include "shell/ListIcons.h"

namespace camdeck {

namespace {

// Tool tips take text that looks like markup as markup; names from the drive are escaped so they show
// exactly as written.
QString plainToolTip(const QString& text) {
    if (text.isEmpty())
        return {};
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace

VideoTableModel::VideoTableModel(VideoListController& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
    connect(&list_, &VideoListController::arrangedObjectsChanged, this, [this] {
        beginResetModel();
        endResetModel();
        emit rowsRearranged();
    });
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

int VideoTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(list_.arrangedObjects().size());
}

int VideoTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCountValue;
}

QVariant VideoTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TableRow& row = *rowAt(index.row());
    switch (index.column()) {
    case flagColumn:
        if (role == Qt::DecorationRole) {
            const auto transformer = ValueTransformer::valueTransformerForName(flagValueTransformerName);
            return transformer ? transformer->transformedValue(row.flagged) : QVariant();
        }
        if (role == Qt::ToolTipRole)
            return row.flagged ? QStringLiteral("Flagged") : QVariant();
        break;
    case titleColumn:
        if (role == Qt::DisplayRole)
            return row.title;
        if (role == Qt::ToolTipRole)
            return plainToolTip(row.title);
        break;
    case eventIconColumn:
        if (role == Qt::DecorationRole)
            return requiredResourceIcon(iconNameForType(row.type, selected(index.row())));
        if (role == Qt::ToolTipRole)
            return row.type;
        break;
    case cityColumn:
        if (role == Qt::DisplayRole)
            return row.subtitle;
        if (role == Qt::ToolTipRole)
            return plainToolTip(row.subtitle);
        break;
    case typeColumn:
        if (role == Qt::DisplayRole)
            return markedType(row.type, selected(index.row()));
        break;
    default:
        break;
    }
    return {};
}

QVariant VideoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case flagColumn:
        return QString();
    case titleColumn:
        return QStringLiteral("Date");
    case eventIconColumn:
        return QString();
    case cityColumn:
        return QStringLiteral("Location");
    case typeColumn:
        return QStringLiteral("Type");
    default:
        return {};
    }
}

void VideoTableModel::refreshSelectionColumns(const QList<int>& rows) {
    for (int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        printDiagnostic(QStringLiteral("selected = ") +
                        (selected(row) ? QStringLiteral("true") : QStringLiteral("false")));
        emit dataChanged(index(row, eventIconColumn), index(row, eventIconColumn), {Qt::DecorationRole});
        emit dataChanged(index(row, typeColumn), index(row, typeColumn), {Qt::DisplayRole});
    }
}

} // namespace camdeck

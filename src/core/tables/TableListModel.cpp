/*
 * Keeps a cached list of a store's table names and shows it to Qt views as one flat column.
 * SetStore copies the store and reads its names; Append and SetName change only the cached list,
 * so the next Refresh replaces it with what the store then lists.
 */
#include "core/tables/TableListModel.h"

TTableListModel::TTableListModel(QObject* parent) : QAbstractListModel(parent) {}

void TTableListModel::SetStore(const TTableStore& store)
{
    FStore = store;
    Refresh();
}

void TTableListModel::Refresh()
{
    beginResetModel();
    FNames = FStore.Names();
    endResetModel();
}

int TTableListModel::Append(const QString& name)
{
    // Taken before the append: with 3 names in the list the new entry gets row 3.
    const int row = int(FNames.size());
    beginInsertRows(QModelIndex(), row, row);
    FNames.append(name);
    endInsertRows();
    return row;
}

void TTableListModel::SetName(int row, const QString& name)
{
    // An unchanged name sends no dataChanged.
    if (row < 0 || row >= FNames.size() || FNames[row] == name)
        return;
    FNames[row] = name;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

int TTableListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FNames.size());
}

QVariant TTableListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FNames.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return FNames[index.row()];
}

QString TTableListModel::NameAt(int row) const
{
    return FNames.value(row);
}

int TTableListModel::RowOf(const QString& name) const
{
    return int(FNames.indexOf(name));
}

/*
 * Presents a table store's names to Qt views as a flat list, served from the snapshot that Refresh
 * takes, so later changes in the store stay unseen until Refresh runs again.
 */
#include "tables/TableListModel.h"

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
    // A row out of range gives an empty name instead of failing.
    return FNames.value(row);
}

int TTableListModel::RowOf(const QString& name) const
{
    return int(FNames.indexOf(name));
}

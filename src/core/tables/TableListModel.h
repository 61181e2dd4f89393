#pragma once
#include "core/tables/TableStore.h"

#include <QAbstractListModel>
#include <QStringList>

// The names of a table store as a list model: the one list of a store that
// the views show, in the store's own order (TTableStore::Names).
class TTableListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TTableListModel(QObject* parent = nullptr);

    // Lists another store (or the same one again).
    void SetStore(const TTableStore& store);
    // Reads the store's names again, after files came or went.
    void Refresh();
    // An entry at the end that need not have a file yet (the editor's new
    // table); returns its row. Names may repeat.
    int Append(const QString& name);
    // The entry in row takes another name (its file was renamed).
    void SetName(int row, const QString& name);
    const TTableStore& Store() const { return FStore; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The name in row, "" outside the list; the row of a name, -1 when absent.
    QString NameAt(int row) const;
    int RowOf(const QString& name) const;
    const QStringList& Names() const { return FNames; }

private:
    TTableStore FStore;
    QStringList FNames;
};

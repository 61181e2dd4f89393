#pragma once
#include "core/tables/TableStore.h"

#include <QAbstractTableModel>
#include <QString>

// One table of a store as the editor's grid shows it: row 0 and column 0 are
// fixed headers (column and row numbers, empty corner), cell (c, r) below and
// right of them is the table's value [c][r]. Every accepted change is written
// to the table's file at once; the store has no save command. The editor's
// typing rules live here too, so the widgets only forward keys.
class TTableEditModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTableEditModel(QObject* parent = nullptr);

    // Makes a table of store current. A file that exists replaces the whole
    // block; when its counts differ from those held before, the file is
    // written back with the bytes just read, as setting the size fields does.
    // A table without a file gets one with the counts held, zeros in its used
    // region and the rest of the block as it is. Raises EKalmira (bad name,
    // unreadable or unwritable file) and then nothing changes.
    void Load(const TTableStore& store, const QString& name);
    // No table is current; the block and the counts stay for the next one.
    void Close();
    bool HasTable() const { return FHasTable; }
    const QString& Name() const { return FName; }
    const TTableStore& Store() const { return FStore; }

    // Renames the current table's file; false (nothing changes) when the name
    // is unsafe, taken, or the rename fails.
    bool Rename(const QString& newName);

    // The table's own counts, 0..25. Setting one brings it into 0..25, lays
    // the grid out again and writes the current table's file; cells outside
    // the new size keep their values and come back when the count grows.
    // Raises EKalmira when the file cannot be written; the new count stays.
    int ColCount() const { return FBlock.Cols; }
    int RowCount() const { return FBlock.Rows; }
    void SetColCount(int cols);
    void SetRowCount(int rows);
    // Zeroes the used region only (nothing is written).
    void ResetValues();
    // The whole block with the counts, cells outside the used region included.
    const TTableBlock& Block() const { return FBlock; }

    // Typed characters as the cell's key filter leaves them: "." and ","
    // become the locale's separator, a space becomes "0", any other character
    // above space that is not a digit, the separator or "-" is dropped.
    static QString FilterTyped(const QString& text);
    // The name field refuses "!" to "/" (among them '"', "*", "." and "/").
    static bool NameKeyRefused(QChar ch);
    // A character typed into a size field, judged by the field's text with
    // the character appended at its end (caret and selection aside).
    enum class TCountKey { Pass, Refuse, NotANumber };
    static TCountKey CountKey(const QString& fieldText, QChar ch);
    // The cell Enter moves to: the next column, from the last column to
    // column 1 of the next row, from the last cell to (1, 1). Invalid when the
    // table has no cells.
    QModelIndex NextCell(const QModelIndex& current) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A value cell takes the text of its open editor converted with the
    // locale's separator; an empty text, "-" or one that does not convert
    // leaves the value (false). An accepted value is written at once; a
    // failed write is ignored, as typing never shows a message.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool IsValueCell(const QModelIndex& index) const;
    void Write() const;

    TTableStore FStore;
    QString FName;
    bool FHasTable = false;
    TTableBlock FBlock;
};

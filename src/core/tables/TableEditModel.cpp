#include "core/tables/TableEditModel.h"
#include "core/base/KalError.h"
#include "core/pages/PageText.h"

#include <QLocale>

namespace {

constexpr int kMaxCount = TTableBlock::MaxCount;

} // namespace

TTableEditModel::TTableEditModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The size fields' counts at start-up.
    FBlock.Cols = 5;
    FBlock.Rows = 5;
}

void TTableEditModel::Load(const TTableStore& store, const QString& name)
{
    // Everything is read or written into a copy first, so a failure leaves
    // the table shown the current one and later edits never reach the file
    // that failed.
    TTableBlock block = FBlock;
    if (store.Exists(name)) {
        store.Load(name, block);
        if (block.Cols != FBlock.Cols || block.Rows != FBlock.Rows) {
            // The editor's size fields take the loaded counts, and their
            // change writes the file back; a failure loses nothing, the file
            // already holds these bytes.
            try {
                store.Save(name, block);
            } catch (const EKalmira&) {
            }
        }
    } else {
        for (int c = 1; c <= block.Cols; ++c)
            for (int r = 1; r <= block.Rows; ++r)
                block.Values[c][r] = 0.0;
        store.Save(name, block);
    }
    beginResetModel();
    FStore = store;
    FName = name;
    FHasTable = true;
    FBlock = block;
    endResetModel();
}

void TTableEditModel::Close()
{
    beginResetModel();
    FHasTable = false;
    FName.clear();
    endResetModel();
}

bool TTableEditModel::Rename(const QString& newName)
{
    if (!FHasTable || newName == FName || !FStore.Rename(FName, newName))
        return false;
    FName = newName;
    return true;
}

void TTableEditModel::SetColCount(int cols)
{
    cols = qBound(0, cols, kMaxCount);
    const int old = FBlock.Cols;
    if (cols == old)
        return;
    // Grid column c + 1 ... is table column c + 1 ...: the header column stays.
    if (cols > old) {
        beginInsertColumns(QModelIndex(), old + 1, cols);
        FBlock.Cols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols + 1, old);
        FBlock.Cols = cols;
        endRemoveColumns();
    }
    Write();
}

void TTableEditModel::SetRowCount(int rows)
{
    rows = qBound(0, rows, kMaxCount);
    const int old = FBlock.Rows;
    if (rows == old)
        return;
    if (rows > old) {
        beginInsertRows(QModelIndex(), old + 1, rows);
        FBlock.Rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows + 1, old);
        FBlock.Rows = rows;
        endRemoveRows();
    }
    Write();
}

void TTableEditModel::ResetValues()
{
    for (int c = 1; c <= FBlock.Cols; ++c)
        for (int r = 1; r <= FBlock.Rows; ++r)
            FBlock.Values[c][r] = 0.0;
    if (FBlock.Cols > 0 && FBlock.Rows > 0)
        emit dataChanged(index(1, 1), index(FBlock.Rows, FBlock.Cols), {Qt::DisplayRole, Qt::EditRole});
}

QString TTableEditModel::FilterTyped(const QString& text)
{
    const QChar sep = DecimalSeparator();
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // Both separators stand for the comma, so fractions type the same
        // way under every locale.
        if (ch == QLatin1Char('.') || ch == QLatin1Char(','))
            ch = sep;
        if (ch == QLatin1Char(' '))
            ch = QLatin1Char('0');
        else if (ch > QLatin1Char(' ') && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) && ch != sep
                 && ch != QLatin1Char('-'))
            continue;
        out += ch;
    }
    return out;
}

bool TTableEditModel::NameKeyRefused(QChar ch)
{
    return ch.unicode() >= 33 && ch.unicode() <= 47;
}

TTableEditModel::TCountKey TTableEditModel::CountKey(const QString& fieldText, QChar ch)
{
    // Control keys and space edit the field as usual.
    if (ch.unicode() <= 32)
        return TCountKey::Pass;
    if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
        return TCountKey::Refuse;
    bool ok = false;
    const int v = (fieldText + ch).trimmed().toInt(&ok);
    if (!ok)
        return TCountKey::NotANumber;
    return v > kMaxCount ? TCountKey::Refuse : TCountKey::Pass;
}

QModelIndex TTableEditModel::NextCell(const QModelIndex& current) const
{
    const int cols = FBlock.Cols;
    const int rows = FBlock.Rows;
    if (cols < 1 || rows < 1)
        return {};
    // From a header cell or none, as from the first value cell beside it.
    int c = current.isValid() ? qMax(1, current.column()) : 1;
    int r = current.isValid() ? qMax(1, current.row()) : 1;
    if (c < cols)
        ++c;
    else {
        c = 1;
        r = r < rows ? r + 1 : 1;
    }
    return index(r, c);
}

int TTableEditModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FBlock.Rows + 1;
}

int TTableEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FBlock.Cols + 1;
}

QVariant TTableEditModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int c = index.column();
    const int r = index.row();
    const bool header = c == 0 || r == 0;
    if (role == Qt::TextAlignmentRole)
        return header ? QVariant(int(Qt::AlignCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (c == 0 && r == 0)
        return QString();
    if (r == 0)
        return QString::number(c);
    if (c == 0)
        return QString::number(r);
    return FloatText(FBlock.Values[c][r]);
}

bool TTableEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !IsValueCell(index) || !FHasTable)
        return false;
    // The editor's text as it stands: typed keys were filtered on their way
    // in, and a pasted text is taken only when it converts as a whole.
    const QString text = value.toString();
    // A cell being cleared or a number just begun keeps the stored value.
    if (text.isEmpty() || text == QLatin1String("-"))
        return false;
    bool ok = false;
    const double v = QLocale(QLocale::Russian).toDouble(text, &ok);
    if (!ok)
        return false;
    FBlock.Values[index.column()][index.row()] = v;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    try {
        Write();
    } catch (const EKalmira&) {
    }
    return true;
}

Qt::ItemFlags TTableEditModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // The headers stay fixed whatever the counts.
    if (!IsValueCell(index))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FHasTable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TTableEditModel::IsValueCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.column() >= 1 && index.column() <= FBlock.Cols
           && index.row() >= 1 && index.row() <= FBlock.Rows;
}

void TTableEditModel::Write() const
{
    if (FHasTable)
        FStore.Save(FName, FBlock);
}

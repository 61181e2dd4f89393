// The table editor as the store: opening a store, choosing, loading and
// saving its tables, their counts, adding, deleting and renaming.
#include "gui/TableEditor.h"
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "gui/MainLayout.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "gui/TableEditorGrid.h"
#include "gui/TableEditorSide.h"
#include "core/tables/TableEditModel.h"
#include "core/tables/TableListModel.h"

#include <QLineEdit>

namespace {

const QString kBadNumber = QStringLiteral("Недопустимое число в поле ввода чисел");
constexpr int kMaxCount = TTableBlock::MaxCount;

bool HoldsCount(const QLineEdit* field)
{
    bool ok = false;
    field->text().trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString TTableEditor::SettingText(const QString& key, const QString& def) const
{
    return TTableStore::SettingText(&FSettings, StoreSection, key, def);
}

// The size fields follow the table; a half-typed field never changes it.
int TTableEditor::ColCount() const { return Model->ColCount(); }
int TTableEditor::RowCount() const { return Model->RowCount(); }

QString TTableEditor::TablePath(const QString& name) const
{
    return Store.PathOf(name);
}

void TTableEditor::SelectItem(int index)
{
    BuildEditor();
    lb->SelectRow(index);
}

int TTableEditor::SelectedRow() const
{
    return lb ? lb->SelectedRow() : -1;
}

void TTableEditor::OpenStore()
{
    BuildEditor();
    Store.Open(&FSettings, FDataDir, StoreSection);
    StoreExt = Store.Ext;
    StoreDir = Store.Dir;
    Store.MakeDir();
    EditorCaption = SettingText(QStringLiteral("Caption"), QStringLiteral("Редактор"));
    tpTab->SetCaption(SettingText(QStringLiteral("Панель"), QString()));
    btnAdd->setToolTip(SettingText(QStringLiteral("btnAdd Hint"), QString()));
    btnDel->setToolTip(SettingText(QStringLiteral("btnDel Hint"), QString()));
    btnClose->setToolTip(SettingText(QStringLiteral("btnClose Hint"), QString()));

    // Nothing is selected: edits go nowhere until a table is chosen.
    Model->Close();
    FLoadedEntry = QPersistentModelIndex();
    ResetValues();
    Items->SetStore(Store);
}

void TTableEditor::ResetValues()
{
    Model->ResetValues();
}

void TTableEditor::ShowTable()
{
    BuildEditor();
    Grid->CloseEditor();
    Grid->FitCells();
    Grid->show();
}

void TTableEditor::ShowCounts()
{
    // The table's own counts: nothing changes, nothing is written.
    edN->setText(QString::number(Model->ColCount()));
    edM->setText(QString::number(Model->RowCount()));
}

void TTableEditor::LoadTable(const QString& name)
{
    BuildEditor();
    TablePath(name); // an unsafe name is refused before anything is read
    if (Store.Exists(name)) {
        Model->Load(Store, name);
        ShowCounts();
    }
    ShowTable();
}

void TTableEditor::LoadItem(int n)
{
    if (n < 1)
        return;
    BuildEditor();
    const QString name = Items->NameAt(n - 1);
    TablePath(name); // an entry without a usable name is refused
    if (Store.Exists(name))
        LoadTable(name);
    else
        SaveItem(n);
}

void TTableEditor::SaveItem(int n)
{
    BuildEditor();
    if (n < 1)
        n = SelectedRow() + 1;
    if (n < 1)
        return;
    Store.Save(Items->NameAt(n - 1), Model->Block());
}

void TTableEditor::lbClick()
{
    BuildEditor();
    const int i = SelectedRow();
    if (i < 0)
        return;
    const QString name = Items->NameAt(i);
    try {
        // A file that exists replaces the whole table; a new entry gets a file
        // with the counts shown and zeros in its used region.
        Model->Load(Store, name);
    } catch (const EKalmira&) {
        // The table shown stays the current one, and so do its entry, name
        // and caption, so later edits never land in the file that failed.
        SelectItem(FLoadedEntry.isValid() ? FLoadedEntry.row() : -1);
        throw;
    }
    FLoadedEntry = Items->index(i);
    edName->setText(name); // the entry's own name: nothing is renamed
    ShowCounts();
    FLayout.ShowCaption(EditorCaption + QStringLiteral(": ") + name);
    ShowTable();
    tpInf->SlideIn();
}

void TTableEditor::edMChange(QLineEdit* field)
{
    BuildEditor();
    const QString text = field->text();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) {
        ShowError(kBadNumber);
        return;
    }
    // Pasted counts beyond the table's room are brought into 0..25.
    if (v < 0 || v > kMaxCount) {
        field->setText(QString::number(qBound(0, v, kMaxCount)));
        return;
    }
    try {
        if (field == edN)
            Model->SetColCount(v);
        else
            Model->SetRowCount(v);
    } catch (const EKalmira& e) {
        ShowError(e.Message);
    }
}

void TTableEditor::RestoreSizeFields()
{
    if (!edN)
        return;
    for (QLineEdit* field : {edN, edM})
        if (!HoldsCount(field))
            ShowCounts();
}

void TTableEditor::btnAddClick()
{
    BuildEditor();
    const QString name = SettingText(QStringLiteral("New Item Name"), QStringLiteral("Без названия"));
    SelectItem(Items->Append(name));
    lbClick();
}

void TTableEditor::btnDelClick()
{
    BuildEditor();
    const int i = SelectedRow();
    if (i < 0)
        return;
    const QString name = Items->NameAt(i);
    if (!FDialogs.Confirm(window(), QStringLiteral("Удалить «%1»?").arg(name)))
        return;
    Store.Remove(name);
    OpenStore();
    Grid->hide();
    // Nothing is selected now: neither the name field nor the caption may
    // keep the deleted table's name.
    edName->clear();
    if (!isHidden())
        FLayout.ShowCaption(EditorCaption);
}

void TTableEditor::edNameChange()
{
    const int i = SelectedRow();
    if (i < 0)
        return;
    const QString oldName = Items->NameAt(i);
    const QString newName = edName->text();
    if (oldName == newName)
        return;
    // Edits follow the current table under its new name. A name that would
    // leave the store's directory, or is taken, fails like any rename.
    const bool renamed = Model->HasTable() && Model->Name() == oldName ? Model->Rename(newName)
                                                                       : Store.Rename(oldName, newName);
    if (renamed)
        Items->SetName(i, newName);
}

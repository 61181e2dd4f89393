#pragma once
#include "core/tables/TableStore.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLineEdit;
class TGradientButton;
class TDialogs;
class TPictureButton;
class TIniFile;
class TMainLayout;
class TStoreList;
class TTableEditorHints;
class TTableEditorSide;
class TTableEditModel;
class TTableGrid;
class TTableListModel;
class TToolPanel;

// The single table store object: the open store, its current table, and the
// interactive editor shown in the main window's work area. The current table
// is Model, shown by Grid; the store's entries are Items, listed by the side
// column paLeft, which the main window puts into its left column. Every
// change is written to the table's file at once.
class TTableEditor : public QWidget {
    Q_OBJECT
public:
    // The stores of dataDir as settings describe them; dialogs ask before a
    // table is deleted.
    TTableEditor(TIniFile& settings, const QString& dataDir, TDialogs& dialogs, TMainLayout& layout,
                 QWidget* parent = nullptr);
    ~TTableEditor() override;

    // Shows the editor over the work with the variant or the table store.
    void OpenVariants();
    void OpenTables();

    // ---- The store (TableEditorStore.cpp).
    void OpenStore();
    // The named table of the open store becomes the current one (a name
    // without a file changes nothing); the grid shows it.
    void LoadTable(const QString& name);
    // Entry n (1-based): its table is loaded, or its file made from the
    // current table when it has none.
    void LoadItem(int n);
    // Writes entry n's file (below 1: the selected entry's) from the current
    // table.
    void SaveItem(int n);
    void ResetValues();
    void ShowTable();
    // The selected entry becomes the current table, as a click on it does.
    void lbClick();
    // A size field's text changed.
    void edMChange(QLineEdit* field);
    // Puts the current table's counts back into a size field left empty or
    // half-typed.
    void RestoreSizeFields();
    void btnAddClick();
    void btnDelClick();
    void edNameChange();

    // The current table's counts, 0..25.
    int ColCount() const;
    int RowCount() const;
    // The file of a table of the open store; raises EKalmira for a name that
    // is empty or would leave the store's directory.
    QString TablePath(const QString& name) const;
    // Selects entry index (-1: none) without running the click handling.
    void SelectItem(int index);
    // The selected entry, -1 when none is.
    int SelectedRow() const;
    // A setting of the open store's section.
    QString SettingText(const QString& key, const QString& def) const;

    // ---- The view (TableEditor.cpp).
    // Makes the grid, the side column's panels and the help texts; every
    // operation that needs them makes them first. Nothing when made.
    void BuildEditor();
    void FormShow();
    void FormHide();
    void PlaceButtons();
    void btnCloseClick();
    void ReturnToWork();

    void setVisible(bool visible) override;

    QString StoreSection;
    TTableStore Store;    // the open store's file operations
    QString StoreDir;     // with a trailing "/"
    QString StoreExt;     // "." + Ext
    TTableEditModel* const Model;   // the current table
    TTableListModel* const Items;   // the open store's entries
    // The current table's whole block, as readers outside the editor see it.
    const double (&Values)[26][26];

    QWidget* const paLeft;          // the side column, put into the main window's left column
    QWidget* paBtn;                 // holds btnClose until the main window's bar takes it
    TGradientButton* btnClose;
    QString EditorCaption;
    QFrame* paRight;                // the editor's client area holding the grid
    TTableGrid* Grid = nullptr;

    // The side column's parts, once made.
    TToolPanel* tpTab = nullptr;
    TToolPanel* tpInf = nullptr;
    TStoreList* lb = nullptr;
    TPictureButton* btnAdd = nullptr;
    TPictureButton* btnDel = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edN = nullptr;       // column count
    QLineEdit* edM = nullptr;       // row count

private:
    void OpenEditor(const QString& section);
    void ShowCounts();

    TIniFile& FSettings;
    QString FDataDir;
    TDialogs& FDialogs;
    TMainLayout& FLayout;
    TTableEditorSide* const FSide;      // paLeft as the editor drives it
    TTableEditorHints* FHelp = nullptr;

    QPersistentModelIndex FLoadedEntry; // the entry whose table was last chosen
    QPointer<QWidget> FLeftGuard;
    QPointer<QWidget> FCloseGuard;
};

#pragma once
#include "tables/TableStore.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class TCoolBtn;
class TDialogs;
class TIniFile;
class TMainLayout;
class TImButton;
class TToolPanel;

// The single table store object: the open store, its current table, and the
// interactive editor shown over the main window's right panel.
class TTabEditForm : public QWidget {
    Q_OBJECT
public:
    // The stores of dataDir as settings describe them; dialogs ask before a
    // table is deleted.
    TTabEditForm(TIniFile& settings, const QString& dataDir, TDialogs& dialogs, TMainLayout& layout,
                 QWidget* parent = nullptr);
    ~TTabEditForm() override;

    // Shows the editor over the work with the variant or the table store.
    void OpenVariants();
    void OpenTables();
    void OpenStore();
    void LoadTable(const QString& name);
    void LoadItem(int n);
    void SaveItem(int n);
    void ResetValues();
    void ShowTable();
    void lbClick();
    void edMChange();
    // Puts the current table's counts back into a size field left empty or
    // half-typed.
    void RestoreSizeFields();

    // Counts held by the size fields, clamped to 0..25; raise EKalmira when a
    // field does not hold a whole number.
    int ColCount() const;
    int RowCount() const;
    // The file of a table of the open store; raises EKalmira for a name that
    // is empty or would leave the store's directory.
    QString TablePath(const QString& name) const;
    // Selects list entry index (-1: none) without running the click handling.
    void SelectItem(int index);
    // Places the editor over the main window's work area and its left panel at
    // the top of the main window's left panel; nothing when already in place.
    // Makes the grid, the list panel and the information panel; every
    // operation that needs them makes them first. Nothing when made.
    void BuildEditor();

    // Editor handlers.
    void btnAddClick();
    void btnDelClick();
    void edNameChange();
    void GridClick();
    void GridSetEditText(int col, int row, const QString& text);
    // The grid's key filter: the character to insert, or an empty text when
    // the key is refused or handled (Enter).
    QString GridKeyPress(const QString& text);
    // Enter in the grid: the next cell, wrapping to the next row and to (1, 1).
    void GridEnter();
    // Key filter of an open cell editor; true when the key was consumed.
    bool GridEditorKeyPress(QLineEdit* editor, QKeyEvent* key);
    void FormShow();
    void FormHide();
    void PlaceButtons();
    void btnCloseClick();
    void ReturnToWork();
    void tpInfSlide(QObject* sender, quint16 step, bool hiding);
    void tpTabSlide(QObject* sender, quint16 step, bool hiding);
    void tpInfPaint();
    void tpTabPaint();

    void setVisible(bool visible) override;

    QString StoreSection;
    TTableStore Store;    // the open store's file operations
    QString StoreDir;     // with a trailing "/"
    QString StoreExt;     // "." + Ext
    double Values[26][26] = {};

    QLineEdit* edName = nullptr;
    QLineEdit* edN = nullptr;       // column count
    QLineEdit* edM = nullptr;       // row count
    QListWidget* lb = nullptr;
    QTableWidget* Grid = nullptr;
    QWidget* paLeft;      // moved into the main window's left panel
    QWidget* paBtn;
    TToolPanel* tpTab = nullptr;
    TToolPanel* tpInf = nullptr;
    TImButton* btnAdd = nullptr;
    TImButton* btnDel = nullptr;
    TCoolBtn* btnClose;
    QString EditorCaption;

    QFrame* paRight;      // the editor's client area holding the grid
    QWidget* Panel1 = nullptr;      // spacer between the two tool panels
    QLabel* laName = nullptr;
    QLabel* laN = nullptr;
    QLabel* laM = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OpenEditor(const QString& section);
    void StackLeftPanel();
    void LayoutToolPanels();
    void FitListPanel();
    void WatchLeftColumn();
    void UpdateInfEnabled();
    QString SettingText(const QString& key, const QString& def) const;

    TIniFile& FSettings;
    QString FDataDir;
    TDialogs& FDialogs;
    TMainLayout& FLayout;

    int FTabHeight = 177;        // the list panel's rolled-out height
    QPointer<QWidget> FLeftHost; // the main window's left panel
    int FCols = 5;               // the current table's own counts
    int FRows = 5;
    bool FRestoring = false;     // RestoreSizeFields is setting the size fields
    bool FLoading = false;       // LoadTable is setting the size fields
    bool FLoadChanged = false;   // a size field changed during LoadTable
    bool FSelecting = false;     // selection changed by the program
    bool FCoupling = false;      // panel coupling in progress
    bool FSettingEditor = false; // the grid editor is being filled
    int FLoadedRow = -1;         // the entry whose table was last selected
    bool FStacking = false;      // the left column is being stacked
    QLineEdit* FChangedField = nullptr; // the size field whose change runs edMChange
    QPointer<QWidget> FLeftGuard;
    QPointer<QWidget> FCloseGuard;

    friend class TGridDelegate;
};



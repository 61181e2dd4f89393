#pragma once
#include <QListView>
#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QBoxLayout;
class QLabel;
class QLineEdit;
class TPictureButton;
class TToolPanel;

// The store's entries as the editor lists them. A click or a keyboard move
// by the user chooses an entry; the program's own selection changes do not.
class TStoreList : public QListView {
    Q_OBJECT
public:
    explicit TStoreList(QWidget* parent = nullptr);
    // The selected entry's row, -1 when none is selected.
    int SelectedRow() const;
    // Selects row (-1: none) without choosing it.
    void SelectRow(int row);

Q_SIGNALS:
    void Chosen();
    // Insert and Delete pressed in the list: add an entry, remove the chosen one.
    void AddPressed();
    void DeletePressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};

// The table editor's left column, which the main window puts at the top of
// its own left column: the list panel (the store's tables, «Добавить»,
// «Удалить»), an 8-pixel gap and the information panel (the table's name and
// its two counts). The panels roll up and out as an accordion: opening the
// information panel rolls the list up, and the other way round.
class TTableEditorSide : public QWidget {
    Q_OBJECT
public:
    explicit TTableEditorSide(QWidget* parent = nullptr);

    // Makes the panels, listing entries; nothing when made.
    void Build(QAbstractItemModel* entries);
    bool Built() const { return lb != nullptr; }
    // The name and size fields are enabled while an entry is selected.
    void UpdateInfEnabled();
    // The list panel grows with the entries up to the room the main window's
    // left column has, keeping room below for the help text.
    void FitListPanel();

    TToolPanel* tpTab = nullptr;
    TToolPanel* tpInf = nullptr;
    TStoreList* lb = nullptr;
    TPictureButton* btnAdd = nullptr;
    TPictureButton* btnDel = nullptr;
    QLabel* laName = nullptr;
    QLabel* laN = nullptr;
    QLabel* laM = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edN = nullptr; // column count
    QLineEdit* edM = nullptr; // row count

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TToolPanel* MakePanel();
    void BuildListPanel();
    void BuildInfoPanel();
    void WatchHost();
    bool FieldKeyPress(QLineEdit* field, const QKeyEvent* key);
    void tpInfSlide(bool hiding);
    void tpTabSlide(bool hiding);

    QBoxLayout* FListBox = nullptr;   // the list panel's contents
    QBoxLayout* FButtonRow = nullptr; // «Добавить» and «Удалить»
    QPointer<QWidget> FHost;          // the main window's left column
};

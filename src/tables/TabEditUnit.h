#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class TCoolBtn;
class TImButton;
class TToolPanel;

// The single table store object: the open store, its current table, and the
// interactive editor shown over the main window's right panel.
class TTabEditForm : public QWidget {
    Q_OBJECT
public:
    explicit TTabEditForm(QWidget* parent = nullptr);

    void OpenStore();
    void LoadTable(const QString& name);
    void LoadItem(int n);
    void SaveItem(int n);
    void ResetValues();
    void ShowTable();
    void lbClick();
    void edMChange();

    QString StoreSection;
    QString StoreDir;     // with a trailing "/"
    QString StoreExt;     // "." + Ext
    double Values[26][26] = {};

    QLineEdit* edName;
    QLineEdit* edN;       // column count
    QLineEdit* edM;       // row count
    QListWidget* lb;
    QTableWidget* Grid;
    QWidget* paLeft;      // moved into the main window's left panel
    QWidget* paBtn;
    TToolPanel* tpTab;
    TToolPanel* tpInf;
    TImButton* btnAdd;
    TImButton* btnDel;
    TCoolBtn* btnClose;
    QString EditorCaption;
};

extern TTabEditForm* TabEditForm;

void OpenVariantEditor();
void OpenTableEditor();

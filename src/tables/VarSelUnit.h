#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "tables/TableFile.h"

class QEventLoop;
class QLabel;
class QScrollArea;
class TData;
class TImButton;
class TTableListModel;

// Variant selection: one button per stored variant in the work area.
class TVarSelForm : public QWidget {
    Q_OBJECT
public:
    explicit TVarSelForm(QWidget* parent = nullptr);
    ~TVarSelForm() override;

    bool SelectVariant();
    void btnClick(QObject* sender);
    void FormShow();
    void FormHide();
    // The choice's caption and help text, with the button bar cleared.
    void ShowPrompt();
    // True while a selection waits for the student's choice.
    bool Waiting() const { return FWaitLoop != nullptr; }
    // Places the view over the main window's work area; nothing when already there.
    void AttachToMainForm();

    void setVisible(bool visible) override;

    QList<TImButton*> VariantButtons;
    int SelIndex = -1;
    QString SelName;
    int SelCols = 0;
    int SelRows = 0;
    TTableBlock SelBlock;  // the chosen variant as stored
    QLabel* la;
    QScrollArea* Scroll;   // scrolls the buttons when they do not fit
    QWidget* Buttons;      // the buttons' parent inside Scroll

Q_SIGNALS:
    // The mouse came over a variant's button: it may be chosen next.
    void VariantPointed(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutButtons();
    void FollowHost();
    void DestroyButtons();

    QEventLoop* FWaitLoop = nullptr;
    int FSelection = 0;        // number of the current selection
    bool FChosen = false;      // the current selection's choice was loaded
    QPointer<QWidget> FHost;   // the widget the view fills
    TTableListModel* FVariants; // the variant store's names
};

extern TVarSelForm* VarSelForm;

// Runs the selection; on true fills table with the variant and name with its name.
bool ChooseVariant(TData& table, QString& name);

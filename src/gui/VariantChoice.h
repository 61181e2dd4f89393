#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/tables/TableFile.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TStepTable;
class TIniFile;
class TMainLayout;
class TPictureButton;
class TKeyNavigation;
class TTableListModel;

// Variant selection: one button per stored variant in the work area.
class TVariantChoice : public QWidget {
    Q_OBJECT
public:
    // Offers the variants of dataDir's store as settings describe it.
    TVariantChoice(TIniFile& settings, const QString& dataDir, TMainLayout& layout, QWidget* parent = nullptr);
    ~TVariantChoice() override;

    // Shows one button per stored variant; false, with "Нет вариантов" on
    // the view, when there is nothing to choose. The choice comes later as
    // VariantChosen; a later offer replaces this one.
    bool Offer();
    void btnClick(QObject* sender);
    void FormShow();
    void FormHide();
    // The choice's caption and help text, with the button bar cleared.
    void ShowPrompt();
    // True while the offered buttons wait for the student's click.
    bool Offering() const { return FOffering; }

    void setVisible(bool visible) override;

    QList<TPictureButton*> VariantButtons;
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
    // The student chose a variant: its name and its table as stored now.
    void VariantChosen(const QString& name, const TStepTable& table);

private:
    void DestroyButtons();

    bool FOffering = false;
    TIniFile& FSettings;
    QString FDataDir;
    TMainLayout& FLayout;
    TTableListModel* FVariants; // the variant store's names
    QVBoxLayout* FButtonBox;    // the variant buttons, top to bottom
    TKeyNavigation* FKeys;      // arrows, Home/End and pages over the buttons
};


#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class TData;
class TImButton;

// Variant selection: one button per stored variant in the work area.
class TVarSelForm : public QWidget {
    Q_OBJECT
public:
    explicit TVarSelForm(QWidget* parent = nullptr);

    bool SelectVariant();
    void btnClick(QObject* sender);

    QList<TImButton*> VariantButtons;
    int SelIndex = -1;
    QString SelName;
    int SelCols = 0;
    int SelRows = 0;
    QLabel* la;
};

extern TVarSelForm* VarSelForm;

// Runs the selection; on true fills table with the variant and name with its name.
bool ChooseVariant(TData& table, QString& name);

#include "tables/VarSelUnit.h"

#include <QLabel>

TVarSelForm* VarSelForm = nullptr;

// Stand-in until variant selection lands.
TVarSelForm::TVarSelForm(QWidget* parent) : QWidget(parent), la(new QLabel(QStringLiteral("Нет Вариантов"), this))
{
    la->hide();
    hide();
}

bool TVarSelForm::SelectVariant() { return false; }
void TVarSelForm::btnClick(QObject*) {}

bool ChooseVariant(TData&, QString&) { return false; }

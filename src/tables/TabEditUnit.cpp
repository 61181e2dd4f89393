#include "tables/TabEditUnit.h"
#include "controls/CoolBtn.h"
#include "controls/ImButton.h"
#include "controls/ToolPanel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

TTabEditForm* TabEditForm = nullptr;

// Stand-in until the table store lands.
TTabEditForm::TTabEditForm(QWidget* parent)
    : QWidget(parent)
    , edName(new QLineEdit(this))
    , edN(new QLineEdit(QStringLiteral("5"), this))
    , edM(new QLineEdit(QStringLiteral("5"), this))
    , lb(new QListWidget(this))
    , Grid(new QTableWidget(this))
    , paLeft(new QWidget)
    , paBtn(new QWidget(this))
    , tpTab(new TToolPanel(paLeft))
    , tpInf(new TToolPanel(paLeft))
    , btnAdd(new TImButton(tpTab))
    , btnDel(new TImButton(tpTab))
    , btnClose(new TCoolBtn(QStringLiteral("Закрыть"), paBtn))
{
    hide();
}

void TTabEditForm::OpenStore() {}
void TTabEditForm::LoadTable(const QString&) {}
void TTabEditForm::LoadItem(int) {}
void TTabEditForm::SaveItem(int) {}
void TTabEditForm::ResetValues() {}
void TTabEditForm::ShowTable() {}
void TTabEditForm::lbClick() {}
void TTabEditForm::edMChange() {}

void OpenVariantEditor() {}
void OpenTableEditor() {}

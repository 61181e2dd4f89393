/*
 * Keeps a text browser edge to edge in a widget that starts hidden and comes forward on ShowView,
 * and turns a PageValue into text by its kind.
 */
#include "pages/ViewerUnit.h"
#include "pages/PageText.h"

#include <QTextBrowser>
#include <QVBoxLayout>

// Null until a viewer is assigned; the constructor does not do it.
TViewForm* ViewForm = nullptr;

// Stand-ins; the real operations land with the page issue.
QString PageValue::ToText() const
{
    switch (FKind) {
    case Text: return FText;
    case Integer: return QString::number(FInt);
    case Float: return FloatText(FFloat);
    default: return {};
    }
}

void FillPage(const QString&, const PageValues&) {}
void ExpandTablePage(const QString&, int, int, bool) {}
void ShowPage(const QString& name, const PageValues& values)
{
    FillPage(name, values);
}

TViewForm::TViewForm(QWidget* parent) : QWidget(parent), Browser(new QTextBrowser(this))
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Browser);
    hide();
}

void TViewForm::Navigate(const QString&) {}

void TViewForm::ShowView()
{
    show();
    raise();
}

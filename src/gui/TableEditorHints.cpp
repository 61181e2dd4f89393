/*
 * Turns mouse events on the table editor's widgets into help text shown by the main layout. Watch
 * installs this object as an event filter, and eventFilter picks the text by comparing the watched
 * pointer with the editor's fields. Fields, list and grid react to mouse moves, the buttons to
 * enter and leave.
 */
#include "gui/TableEditorHints.h"
#include "gui/MainLayout.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "gui/TableEditorGrid.h"
#include "gui/TableEditorSide.h"
#include "gui/TableEditor.h"
#include "core/tables/TableFile.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>

namespace {

const QString kGridHelp = QStringLiteral(
    "Данную таблицу можно изменять.\r  Чтобы изменить значение ячейки, выберите её и введите число");

} // namespace

// The editor becomes the QObject parent and so deletes this object.
TTableEditorHints::TTableEditorHints(TTableEditor& editor, TMainLayout& layout)
    : QObject(&editor), FEditor(editor), FLayout(layout)
{
}

void TTableEditorHints::Watch()
{
    TTableEditor& e = FEditor;
    // The list and grid are watched through their viewports, where a scroll area receives its
    // mouse events.
    for (QObject* part : std::initializer_list<QObject*>{e.edN, e.edM, e.edName, e.lb->viewport(),
                                                         e.Grid->viewport(), e.paRight, e.tpInf, e.tpTab,
                                                         e.btnAdd, e.btnDel, e.btnClose})
        part->installEventFilter(this);
}

bool TTableEditorHints::eventFilter(QObject* watched, QEvent* event)
{
    const TTableEditor& e = FEditor;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        // Both counts share TTableBlock::MaxCount, the same limit edMChange clamps to.
        if (watched == e.edN || watched == e.edM)
            FLayout.ShowHelpText(QStringLiteral("Введите число не более ") + QString::number(TTableBlock::MaxCount));
        else if (watched == e.edName)
            FLayout.ShowHelpText(e.SettingText(QStringLiteral("edName"), QString()));
        else if (watched == e.lb->viewport())
            FLayout.ShowHelpText(e.SettingText(QStringLiteral("lb Msg"), QString()));
        else if (watched == e.Grid->viewport())
            FLayout.ShowHelpText(kGridHelp);
        else if (watched == e.paRight || watched == e.tpInf || watched == e.tpTab)
            FLayout.HideHelpText();
    } else if (type == QEvent::Enter || type == QEvent::Leave) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w == e.btnAdd || w == e.btnDel || w == e.btnClose) {
            // The tooltip, which OpenStore reads from the settings, finishes the sentence begun
            // here.
            if (type == QEvent::Enter)
                FLayout.ShowHelpText(QStringLiteral("Нажмите, чтобы ") + w->toolTip());
            else
                FLayout.HideHelpText();
        }
    }
    // Returning false lets each event continue to its widget.
    return false;
}

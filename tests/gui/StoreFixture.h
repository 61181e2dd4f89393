/*
 * Starts the program with settings that name two table stores and gives tests its table editor as
 * E. A test writes files to VarPath or TabPath, opens the store, loads a table through Select or
 * the editor's own calls, then checks the grid, the values in memory or the file. Grid coordinates
 * are row then column, while the values array is column then row.
 */
#pragma once
#include "common/TestUtil.h"
#include "gui/TableEditorGrid.h"
#include "gui/TableEditorSide.h"
#include "gui/TableEditor.h"
#include "core/tables/TableEditModel.h"
#include "core/tables/TableFile.h"
#include "core/tables/TableListModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCoreApplication>
#include <cstring>

// A table file's bytes: counts and every value distinct, cells beyond the
// counts included.
inline QByteArray TableBytes(int cols, int rows, double seed = 1.0)
{
    TTableBlock b;
    b.Cols = cols;
    b.Rows = rows;
    // Column 5, row 5 with seed 1 holds 100 + 50 + 2.5 = 152.5. With whole seeds the values are
    // multiples of 0.5, which a double holds exactly.
    for (int c = 0; c < 26; ++c)
        for (int r = 0; r < 26; ++r)
            b.Values[c][r] = seed * 100 + c * 10 + r * 0.5;
    return b.ToBytes();
}

// A program with two table stores: variants in "Варианты/*.var" and reference
// tables in "Таблицы/*.tbl".
class StoreFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        WriteSettings(QStringLiteral("[Варианты]\r\nDir=Варианты\r\nExt=var\r\nCaption=Редактор вариантов\r\n"
                                     "Панель=Варианты\r\nbtnAdd Hint=добавить вариант\r\nbtnDel Hint=удалить вариант\r\n"
                                     "btnClose Hint=закрыть редактор\r\nedName=Название варианта\r\n"
                                     "lb Msg=Список вариантов\r\n"
                                     "[Таблицы]\r\nDir=Таблицы\r\nExt=tbl\r\n"));
        StartApp();
        E = TabEditForm;
        // A fatal failure in SetUp keeps the test body from running, so tests use E unchecked.
        ASSERT_NE(E, nullptr);
    }

    QString VarPath(const QString& name) const { return AppDirPath + QStringLiteral("/Варианты/") + name + ".var"; }
    QString TabPath(const QString& name) const { return AppDirPath + QStringLiteral("/Таблицы/") + name + ".tbl"; }

    void OpenVariants()
    {
        E->StoreSection = QStringLiteral("Варианты");
        E->OpenStore();
    }

    int IndexOf(const QString& name) const { return E->Items->RowOf(name); }
    // The entries of the list, in its order.
    QStringList Entries() const { return E->Items->Names(); }
    // What the grid shows in a cell (row 0 and column 0 are the headers).
    QString Cell(int row, int col) const { return E->Grid->model()->index(row, col).data().toString(); }
    int GridRows() const { return E->Grid->model()->rowCount(); }
    int GridColumns() const { return E->Grid->model()->columnCount(); }

    // Selects an entry as a click in the list does.
    void Select(const QString& name)
    {
        const int i = IndexOf(name);
        ASSERT_GE(i, 0) << name.toStdString();
        // lbClick takes no row, so the row is set first. An error from loading passes through to
        // the caller.
        E->SelectItem(i);
        E->lbClick();
    }

    QByteArray ValuesBytes() const
    {
        // Copies the whole array, 26 * 26 * 8 = 5408 bytes, so the result stays a snapshot when
        // another table is loaded.
        return QByteArray(reinterpret_cast<const char*>(E->Values), sizeof(E->Values));
    }

    static void SetOld(const QString& path)
    {
        // ReadWrite keeps the contents. Three days is far beyond the resolution of file times, so
        // a later write shows without waiting.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }
    static QDateTime MTime(const QString& path) { return QFileInfo(path).lastModified(); }

    // Types text into a widget key by key, as the keyboard would.
    static void Type(QWidget* w, const QString& text)
    {
        for (const QChar ch : text) {
            Qt::Key key = Qt::Key_unknown;
            if (ch.isDigit())
                key = Qt::Key(Qt::Key_0 + ch.digitValue());
            else if (ch == QLatin1Char(' '))
                key = Qt::Key_Space;
            else if (ch == QLatin1Char('.'))
                key = Qt::Key_Period;
            else if (ch == QLatin1Char(','))
                key = Qt::Key_Comma;
            // sendEvent returns after the event is handled, so an event on the stack is enough.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &release);
        }
    }
    static void PressEnter(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(w, &press);
    }

    TTableEditor* E = nullptr;
};

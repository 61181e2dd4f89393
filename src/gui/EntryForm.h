#pragma once
#include "core/work/SelfCheckRecord.h"
#include "core/experiment/SelfCheck.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// What the entry form of a step is offered: the step's values, and how a
// check and a shown answer reach the work.
struct TEntryOffer {
    Experiment::TSelfCheckGrid Grid;
    TSelfCheckStep Before;                     // how the entry went so far (gone back and come again)
    int AttemptsAllowed = 3;                   // failed checks before the answer is shown
    std::function<Experiment::TSelfCheckResult(const QList<double>&)> Check;
    std::function<void(const QList<double>&, bool allRight)> Checked;
    std::function<void()> AnswerShown;
};

// The self-check's entry form in the work area: a grid of labelled cells for
// the step's values, «Проверить» and «Показать ответ». The student types the
// values or pastes a block copied from a spreadsheet; the marks, the first
// wrong value explained and, at the end, the right values show in the form.
class TEntryForm : public QWidget {
    Q_OBJECT
public:
    explicit TEntryForm(QWidget* parent = nullptr);

    // Shows the step's cells: what was typed when the form last went
    // (the same step offered again), else the values of the last check.
    void Offer(TEntryOffer offer);
    // Typed values are kept while the form is away; a new work drops them.
    void ClearDraft();
    int Step() const { return FOffer.Grid.Step; }
    // Right, or the answer shown: «Далее» goes on.
    bool Finished() const { return FFinished; }

    // «Проверить»: every cell is marked; an empty cell or one that is not a
    // number is said first and counts no attempt.
    void CheckValues();
    // «Показать ответ»: the right values in the cells.
    void ShowAnswer();
    // Fills the cells from the current one on, row by row, from a block of
    // numbers separated by tabs, spaces, «;» and line breaks (a spreadsheet's
    // copy). Returns how many cells were filled.
    int PasteBlock(const QString& text);

    void FocusGrid();
    // The cell of a value, for the tests and the keyboard.
    QTableWidgetItem* Cell(int index) const;
    QTableWidget* Grid() const { return FTable; }
    QLabel* ResultLabel() const { return FResult; }
    QPushButton* CheckButton() const { return FCheck; }
    QPushButton* AnswerButton() const { return FAnswer; }

Q_SIGNALS:
    // Enter on a finished form: the student goes on to the step's page.
    void NextRequested();

protected:
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildCells();
    void SetMark(int index, int mark);
    void Describe(QTableWidgetItem* item);
    void SetFinished(const QString& text);
    void ShowStatus(const QString& text, bool error);
    // The typed or pasted values in grid order; false, with the reason said,
    // when a cell is empty or not a number.
    bool ReadValues(QList<double>& values);
    void EnterPressed();
    void CommitEditor();

    TEntryOffer FOffer;
    bool FFinished = false;
    int FFailed = 0;            // failed checks in this form and before
    int FDraftStep = -1;        // the step whose typed values FDraft keeps
    QStringList FDraft;         // cell texts ("1"/"0" for a check box), grid order
    QLabel* FIntro;
    QTableWidget* FTable;
    QLabel* FResult;
    QPushButton* FCheck;
    QPushButton* FAnswer;
};

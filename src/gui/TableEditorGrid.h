#pragma once
#include <QTableView>

class TTableEditModel;

// The table editor's grid: a view of a TTableEditModel that behaves like a
// string grid. Typed keys pass the model's key filter, before a cell's editor
// opens and inside it; Enter moves to the model's next cell; a click opens
// the cell's editor; every change of an open editor's text reaches the model
// at once, so nothing typed waits for the editor to close. Columns are as
// wide as their numbers need and never narrower than the design's 40 pixels.
class TTableGrid : public QTableView {
    Q_OBJECT
public:
    explicit TTableGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    TTableEditModel* Table() const;

    // Enter: the next cell, with its editor open when one was open here.
    void GridEnter();
    // Commits and closes the open cell editor, if any.
    void CloseEditor();
    // Rows and columns take the size their contents need.
    void FitCells();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FitColumns(int first, int last);
};

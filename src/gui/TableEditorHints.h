#pragma once
#include <QObject>

class TMainLayout;
class TTableEditor;

// The table editor's help texts: the main window's help label says what the
// part under the mouse is for, and goes when the mouse is over the editor's
// background or leaves a button.
class TTableEditorHints : public QObject {
public:
    TTableEditorHints(TTableEditor& editor, TMainLayout& layout);
    // Watches the editor's parts; they are made by then.
    void Watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTableEditor& FEditor;
    TMainLayout& FLayout;
};

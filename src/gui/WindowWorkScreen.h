#pragma once
#include "core/work/WorkScreen.h"

#include <QObject>
#include <QString>

class QTimer;
class TMainWindow;
class TWorkSession;

// The work's screen in the program: the main window's caption bar, help text
// and buttons, the page viewer, the task panel and the variant selection.
// While the student reads the page on screen, the result page the next
// "Далее" brings is worked out and laid out behind it, so the press shows it
// at once; the same for step 1's page of the variant the mouse points at.
class TWindowWorkScreen : public QObject, public TWorkScreen {
public:
    TWindowWorkScreen(TWorkSession& session, TMainWindow& mainForm, QObject* parent = nullptr);

    void SetMainCaption(const QString& caption) override;
    void ShowCaption(const QString& text) override;
    void HideCaption() override;
    void ShowHelpText(const QString& text) override;
    void HideHelpText() override;
    void ShowPage(const QString& path) override;
    void ShowBuiltPage(const QString& path, const QByteArray& bytes) override;
    void HidePage() override;
    void MarkTasks(int N) override;
    void UpdateStepButtons() override;
    bool AskVariant() override;
    bool AskEntry(int step) override;

    // Lays out ahead the page the next press brings (after each page shown;
    // a new page restarts the wait), or step 1's page of the pointed variant
    // (a newer pointed variant takes its place).
    void PrepareNextPageSoon();
    void PrepareVariantPageSoon(const QString& name);

protected:
    TWorkSession& Session() const { return FSession; }

private:
    void PrepareNextPage();
    void PrepareVariantPage();
    QTimer* NewPrepareTimer(void (TWindowWorkScreen::*job)());

    TWorkSession& FSession;
    TMainWindow& FMain;
    QString FPointedVariant;
    QTimer* FNextTimer;
    QTimer* FVariantTimer;
};

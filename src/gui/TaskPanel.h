#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class TIniFile;
class TPictureButton;
class TKeyNavigation;
class TToolPanel;
class TWorkSession;
class TMainLayout;

// Host of the task panel; never shown itself, its panel tpSteps lives in the
// main window's left panel.
class TTaskPanel : public QWidget {
    Q_OBJECT
public:
    TTaskPanel(TWorkSession& session, TMainLayout& layout, QWidget* parent = nullptr);
    ~TTaskPanel() override;

    void BuildTaskList(TIniFile* settings);
    void MarkTasks(int N);
    void TaskClick(QObject* sender);
    void tpStepsPaint();

    TToolPanel* tpSteps;
    QList<TPictureButton*> TaskButtons;   // TaskButtons[i - 1] is task i
    int TaskCount = -1;
    quint32 ColorNormal = 16777215;
    quint32 ColorSelected = 65535;
    quint32 ColorDisabled = 45056;
    quint32 ColorDisabledSh = 16711680;

private:
    int CurrentStep() const;

    TWorkSession& FSession;
    TMainLayout& FLayout;
    // tpSteps moves into the main window; it may be gone before the host.
    QPointer<TToolPanel> FPanel;
    QVBoxLayout* FTaskBox;   // the task buttons under tpSteps' caption bar
    TKeyNavigation* FKeys;   // the keyboard's way along the task buttons
};

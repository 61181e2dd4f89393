#pragma once
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class TPictureButton;
class TImageList;
class TPictureControl;

// The pictures of the welcome window: image 0 normal, image 1 highlighted.
enum TWelcomePicture { wpHelp, wpNew, wpOpen, wpQuit };

// The welcome window shown at every start.
class TWelcomeWindow : public QWidget {
    Q_OBJECT
public:
    // The welcome window over mainWindow, which waits disabled while it is
    // shown; its commands are signals.
    explicit TWelcomeWindow(QWidget* mainWindow = nullptr);
    ~TWelcomeWindow() override;

    void FormShow();
    void FormHide();
    void btnHelpClick();
    void btnNewClick();
    void btnOpenClick();
    void btnExitClick();
    void btnHelpMouseEnter();
    void btnNewMouseEnter();
    void btnOpenMouseEnter();
    void btnExitMouseEnter();
    void btnHelpMouseLeave();
    void btnNewMouseLeave();
    void btnOpenMouseLeave();
    void btnExitMouseLeave();
    void btnMouseEnter(TPictureButton* sender);
    void btnMouseLeave(TPictureButton* sender);

    // The hint each button shows in laCap.
    static QString Hint(const TPictureButton* button);
    // Centres the window over the main window.
    void PlaceOverMainForm();
    // Draws the four highlighted pictures; nothing when drawn. The window
    // first shows the plain ones: these follow once it is on screen, or at
    // the first time the mouse comes over a button or a picture.
    void AddHighlightedPictures();
    void AddHighlightedPicture(TPictureControl* picture);

    QLabel* Label1;
    TPictureButton* btnHelp;
    TPictureButton* btnNew;
    TPictureButton* btnOpen;
    TPictureButton* btnExit;
    TPictureControl* iHelp;
    TPictureControl* iNew;
    TPictureControl* iOpen;
    TPictureControl* iExit;
    QLabel* laCap;
    std::unique_ptr<TImageList> ilHelp;
    std::unique_ptr<TImageList> ilNew;
    std::unique_ptr<TImageList> ilOpen;
    std::unique_ptr<TImageList> ilQuit;

Q_SIGNALS:
    void Hidden();
    void Painted();
    // A command was clicked; the window is hidden first.
    void HelpChosen();
    void NewWorkChosen();
    void OpenWorkChosen();
    void QuitChosen();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> FMainWindow;
    // Each button, the picture beside it and what the picture shows.
    struct TPictureRow {
        TPictureButton* Button;
        TPictureControl* Picture;
        TWelcomePicture Kind;
    };
    std::array<TPictureRow, 4> PictureRows() const;
    void ButtonEnter(TPictureButton* button, TPictureControl* picture);
    void ButtonLeave(TPictureButton* button, TPictureControl* picture);
    TPictureButton* MakeButton(const QString& caption, const QString& hint);
    TPictureControl* MakePicture(TImageList* list);
    QGridLayout* FCommands;   // the pictures and the commands beside them
};

QImage WelcomePicture(TWelcomePicture kind, bool highlighted);

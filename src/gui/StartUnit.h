#pragma once
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class TImButton;
class TImageList;
class TImages;

// The pictures of the welcome window: image 0 normal, image 1 highlighted.
enum TWelcomePicture { wpHelp, wpNew, wpOpen, wpQuit };

// The welcome window shown at every start.
class TStartForm : public QWidget {
    Q_OBJECT
public:
    // The welcome window over mainWindow, which waits disabled while it is
    // shown; its commands are signals.
    explicit TStartForm(QWidget* mainWindow = nullptr);
    ~TStartForm() override;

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
    void btnMouseEnter(TImButton* sender);
    void btnMouseLeave(TImButton* sender);

    // The hint each button shows in laCap.
    static QString Hint(const TImButton* button);
    // Centres the window over the main window.
    void PlaceOverMainForm();
    // Draws the four highlighted pictures; nothing when drawn. The window
    // first shows the plain ones: these follow once it is on screen, or at
    // the first time the mouse comes over a button or a picture.
    void AddHighlightedPictures();
    void AddHighlightedPicture(TImages* picture);

    QLabel* Label1;
    TImButton* btnHelp;
    TImButton* btnNew;
    TImButton* btnOpen;
    TImButton* btnExit;
    TImages* iHelp;
    TImages* iNew;
    TImages* iOpen;
    TImages* iExit;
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
        TImButton* Button;
        TImages* Picture;
        TWelcomePicture Kind;
    };
    std::array<TPictureRow, 4> PictureRows() const;
    void ButtonEnter(TImButton* button, TImages* picture);
    void ButtonLeave(TImButton* button, TImages* picture);
    TImButton* MakeButton(const QString& caption, const QString& hint);
    TImages* MakePicture(TImageList* list);
    QGridLayout* FCommands;   // the pictures and the commands beside them
};

QImage WelcomePicture(TWelcomePicture kind, bool highlighted);

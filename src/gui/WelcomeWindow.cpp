#include "gui/WelcomeWindow.h"
#include "gui/Dialogs.h"
#include "controls/Accessible.h"
#include "controls/Colors.h"
#include "controls/PictureButton.h"
#include "controls/PictureControl.h"
#include "controls/KeyNavigation.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <qdrawutil.h>


namespace {

constexpr quint32 clDarkBlue = 10485760; // red 0, green 0, blue 160

QFont TimesFont(int pixelSize, bool bold)
{
    // Asking for a face that is not installed costs a search of every font
    // before the stand-in is tried; the stand-in is asked for directly then.
    static const QStringList families = QFontDatabase::hasFamily(QStringLiteral("Times New Roman"))
        ? QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}
        : QStringList{QStringLiteral("Liberation Serif")};
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// ---- the pictures: 50 x 50, drawn once at start-up ----

QColor Lit(const QColor& c, bool hi) { return hi ? c.lighter(135) : c; }

void Glow(QPainter& p, bool hi)
{
    // The highlighted picture sits on a soft light-yellow tile.
    if (!hi)
        return;
    QRadialGradient g(25, 25, 34);
    g.setColorAt(0, QColor(255, 255, 200, 255));
    g.setColorAt(0.7, QColor(255, 240, 120, 220));
    g.setColorAt(1, QColor(255, 220, 80, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // In bands of ten rows: the raster engine hands a fill of many spans to
    // worker threads, and starting them costs more than this small fill.
    for (int top = 0; top < 50; top += 10) {
        p.setClipRect(0, top, 50, 10);
        p.drawRoundedRect(QRectF(0, 0, 50, 50), 9, 9);
    }
    p.setClipping(false);
}

void DrawHelp(QPainter& p, bool hi)
{
    // An open book with a question mark.
    const QColor page = Lit(QColor(250, 250, 240), hi), cover = Lit(QColor(30, 80, 170), hi);
    p.setPen(QPen(cover.darker(140), 1.5));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4, 12, 42, 30), 3, 3);
    p.setBrush(page);
    QPainterPath left, right;
    left.moveTo(25, 16);
    left.cubicTo(18, 11, 10, 12, 6, 14);
    left.lineTo(6, 38);
    left.cubicTo(10, 36, 18, 36, 25, 40);
    left.closeSubpath();
    right.moveTo(25, 16);
    right.cubicTo(32, 11, 40, 12, 44, 14);
    right.lineTo(44, 38);
    right.cubicTo(40, 36, 32, 36, 25, 40);
    right.closeSubpath();
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(170, 170, 170), 1));
    for (int y = 20; y <= 32; y += 4) {
        p.drawLine(QPointF(9, y), QPointF(21, y + 1));
        p.drawLine(QPointF(29, y + 1), QPointF(41, y));
    }
    // The question mark is drawn, not typeset: no font is loaded for it
    // before the welcome window appears.
    const QColor mark = Lit(QColor(200, 30, 30), hi);
    p.setPen(QPen(mark, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(19.5, 18.5);
    hook.cubicTo(19.5, 12.5, 30.5, 12.5, 30.5, 18.5);
    hook.cubicTo(30.5, 22.5, 25, 23, 25, 27.5);
    hook.lineTo(25, 28.5);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QPointF(25, 34), 2.7, 2.7);
}

void DrawNew(QPainter& p, bool hi)
{
    // A blank sheet with a folded corner and a green plus.
    const QColor sheet = Lit(QColor(255, 255, 255), hi);
    QPainterPath path;
    path.moveTo(10, 4);
    path.lineTo(32, 4);
    path.lineTo(42, 14);
    path.lineTo(42, 46);
    path.lineTo(10, 46);
    path.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(sheet);
    p.drawPath(path);
    p.setBrush(QColor(210, 210, 210));
    QPainterPath fold;
    fold.moveTo(32, 4);
    fold.lineTo(32, 14);
    fold.lineTo(42, 14);
    fold.closeSubpath();
    p.drawPath(fold);
    p.setPen(QPen(QColor(180, 180, 200), 1));
    for (int y = 20; y <= 40; y += 5)
        p.drawLine(15, y, 37, y);
    p.setPen(Qt::NoPen);
    p.setBrush(Lit(QColor(30, 150, 40), hi));
    p.drawEllipse(QRectF(25, 27, 20, 20));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(33.5, 30, 3, 14));
    p.drawRect(QRectF(28, 35.5, 14, 3));
}

void DrawOpen(QPainter& p, bool hi)
{
    // An open folder with a sheet sticking out.
    const QColor back = Lit(QColor(205, 155, 40), hi), front = Lit(QColor(245, 200, 70), hi);
    p.setPen(QPen(back.darker(150), 1.5));
    p.setBrush(back);
    QPainterPath tab;
    tab.moveTo(4, 12);
    tab.lineTo(18, 12);
    tab.lineTo(22, 16);
    tab.lineTo(44, 16);
    tab.lineTo(44, 42);
    tab.lineTo(4, 42);
    tab.closeSubpath();
    p.drawPath(tab);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawRect(QRectF(12, 8, 24, 24));
    p.setPen(QPen(QColor(170, 170, 200), 1));
    for (int y = 13; y <= 25; y += 4)
        p.drawLine(15, y, 33, y);
    p.setPen(QPen(front.darker(160), 1.5));
    p.setBrush(front);
    QPainterPath flap;
    flap.moveTo(2, 24);
    flap.lineTo(40, 24);
    flap.lineTo(47, 42);
    flap.lineTo(8, 42);
    flap.closeSubpath();
    p.drawPath(flap);
}

void DrawQuit(QPainter& p, bool hi)
{
    // A door with an arrow leading out.
    const QColor frame = Lit(QColor(110, 70, 40), hi), door = Lit(QColor(160, 105, 60), hi);
    p.setPen(QPen(frame.darker(140), 1.5));
    p.setBrush(frame);
    p.drawRect(QRectF(6, 4, 26, 42));
    p.setBrush(door);
    QPainterPath d;
    d.moveTo(9, 7);
    d.lineTo(22, 11);
    d.lineTo(22, 47);
    d.lineTo(9, 43);
    d.closeSubpath();
    p.drawPath(d);
    p.setBrush(QColor(240, 220, 120));
    p.drawEllipse(QRectF(18, 26, 3, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Lit(QColor(200, 30, 30), hi));
    QPainterPath arrow;
    arrow.moveTo(27, 22);
    arrow.lineTo(37, 22);
    arrow.lineTo(37, 16);
    arrow.lineTo(48, 26);
    arrow.lineTo(37, 36);
    arrow.lineTo(37, 30);
    arrow.lineTo(27, 30);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

std::unique_ptr<TImageList> MakeList(TWelcomePicture kind)
{
    auto list = std::make_unique<TImageList>(50, 50);
    list->Add(QPixmap::fromImage(WelcomePicture(kind, false)));
    return list;
}

} // namespace

QImage WelcomePicture(TWelcomePicture kind, bool highlighted)
{
    QImage img(50, 50, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Glow(p, highlighted);
    switch (kind) {
    case wpHelp: DrawHelp(p, highlighted); break;
    case wpNew: DrawNew(p, highlighted); break;
    case wpOpen: DrawOpen(p, highlighted); break;
    case wpQuit: DrawQuit(p, highlighted); break;
    }
    p.end();
    return img;
}

TWelcomeWindow::TWelcomeWindow(QWidget* mainWindow) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FMainWindow(mainWindow)
{
    setWindowTitle(QStringLiteral("Кальмира"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(TimesFont(21, true));

    Label1 = new QLabel(QStringLiteral("Выберите действие"), this);
    Label1->setFont(TimesFont(19, false));
    QPalette lpal = Label1->palette();
    lpal.setColor(QPalette::WindowText, ToQColor(clDarkBlue));
    Label1->setPalette(lpal);

    ilHelp = MakeList(wpHelp);
    ilNew = MakeList(wpNew);
    ilOpen = MakeList(wpOpen);
    ilQuit = MakeList(wpQuit);

    btnHelp = MakeButton(QStringLiteral("Знакомство с программой"),
                         QStringLiteral("Здесь вы ознакомитесь с основами работы программы"));
    btnNew = MakeButton(QStringLiteral("Начать новую работу"),
                        QStringLiteral("Нажмите, чтобы начать новую работу с начала"));
    btnOpen = MakeButton(QStringLiteral("Открыть сохранённую работу"),
                         QStringLiteral("Нажмите, чтобы открыть сохранённую работу"));
    btnExit = MakeButton(QStringLiteral("Завершить работу"),
                         QStringLiteral("Если хотите выйти из программы, то нажмите эту кнопку"));

    iHelp = MakePicture(ilHelp.get());
    iNew = MakePicture(ilNew.get());
    iOpen = MakePicture(ilOpen.get());
    iExit = MakePicture(ilQuit.get());

    laCap = new QLabel(this);
    laCap->setAlignment(Qt::AlignCenter);
    laCap->setWordWrap(true);
    laCap->setFont(TimesFont(16, false));
    QPalette cpal = laCap->palette();
    cpal.setColor(QPalette::WindowText, ToQColor(clNavy));
    laCap->setPalette(cpal);

    // The title; the pictures beside the commands, which stand in a sunken
    // frame; the hint of the command under the mouse below them.
    auto* box = new QVBoxLayout(this);
    box->setSizeConstraint(QLayout::SetFixedSize);   // the window is as large as its contents
    box->setContentsMargins(10, 10, 14, 9);
    box->setSpacing(0);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(30, 0, 0, 0);
    title->addWidget(Label1);
    box->addLayout(title);
    FCommands = new QGridLayout;
    FCommands->setContentsMargins(0, 4, 0, 4);
    FCommands->setHorizontalSpacing(13);   // the frame's edge lies between
    FCommands->setVerticalSpacing(0);
    FCommands->setColumnMinimumWidth(1, 266);
    int row = 0;
    for (const TPictureRow& r : PictureRows()) {
        FCommands->setRowMinimumHeight(row, 52);
        FCommands->addWidget(r.Picture, row, 0, Qt::AlignVCenter);
        FCommands->addWidget(r.Button, row, 1, Qt::AlignVCenter);
        ++row;
    }
    box->addLayout(FCommands);
    box->addWidget(laCap);
    // Two lines of the longest hint, so the window keeps its size as the hints change.
    const QFontMetrics fm(laCap->font());
    int hintHeight = 2 * fm.lineSpacing();
    for (const TPictureRow& r : PictureRows())
        hintHeight = qMax(hintHeight, fm.boundingRect(QRect(0, 0, 301, 1 << 20), Qt::AlignCenter | Qt::TextWordWrap,
                                                      Hint(r.Button)).height());
    laCap->setMinimumSize(301, hintHeight + 4);

    // The keyboard reaches the commands too: Tab, the arrows, Enter or Space.
    auto* keys = new TKeyNavigation(this);
    QList<QWidget*> commands;
    for (const TPictureRow& r : PictureRows()) {
        r.Button->SetHoverTakesFocus(true);
        commands.append(r.Button);
    }
    keys->SetItems(commands);

    ConnectGuarded(btnHelp, &TPictureControl::OnClick, this, [this] { btnHelpClick(); });
    ConnectGuarded(btnNew, &TPictureControl::OnClick, this, [this] { btnNewClick(); });
    ConnectGuarded(btnOpen, &TPictureControl::OnClick, this, [this] { btnOpenClick(); });
    ConnectGuarded(btnExit, &TPictureControl::OnClick, this, [this] { btnExitClick(); });
    ConnectGuarded(btnHelp, &TPictureControl::OnMouseEnter, this, [this] { btnHelpMouseEnter(); });
    ConnectGuarded(btnNew, &TPictureControl::OnMouseEnter, this, [this] { btnNewMouseEnter(); });
    ConnectGuarded(btnOpen, &TPictureControl::OnMouseEnter, this, [this] { btnOpenMouseEnter(); });
    ConnectGuarded(btnExit, &TPictureControl::OnMouseEnter, this, [this] { btnExitMouseEnter(); });
    ConnectGuarded(btnHelp, &TPictureControl::OnMouseLeave, this, [this] { btnHelpMouseLeave(); });
    ConnectGuarded(btnNew, &TPictureControl::OnMouseLeave, this, [this] { btnNewMouseLeave(); });
    ConnectGuarded(btnOpen, &TPictureControl::OnMouseLeave, this, [this] { btnOpenMouseLeave(); });
    ConnectGuarded(btnExit, &TPictureControl::OnMouseLeave, this, [this] { btnExitMouseLeave(); });
}

TWelcomeWindow::~TWelcomeWindow()
{
    // The commands are destroyed after this window's own part: a hovered one
    // says the mouse left as it goes, and must not reach this window then.
    for (const TPictureRow& row : PictureRows()) {
        QObject::disconnect(row.Button, nullptr, this, nullptr);
        QObject::disconnect(row.Picture, nullptr, this, nullptr);
    }
}

TPictureButton* TWelcomeWindow::MakeButton(const QString& caption, const QString& hint)
{
    auto* b = new TPictureButton(this);
    b->SetTransparent(true);
    b->SetBorderWidth(1);
    b->SetAlignment(Qt::AlignHCenter);
    b->SetWordWrap(true);
    b->SetLayout(blGlyphLeft);
    b->SetColorHi(clLime);
    b->SetColorDis(clGray);
    b->SetColorDisSh(clBtnHighlight);
    b->setFont(TimesFont(21, true));
    b->SetFontColor(clBlack);
    b->SetOffset(1);
    b->setCursor(Qt::PointingHandCursor);
    b->SetCaption(caption);
    b->setStatusTip(hint);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

TPictureControl* TWelcomeWindow::MakePicture(TImageList* list)
{
    auto* im = new TPictureControl(this);
    im->SetTransparent(true);
    im->SetBorderWidth(0);
    im->SetImages(list);
    im->setFixedSize(52, 52);
    im->installEventFilter(this);
    SetDecoration(im);   // readers hear the command beside it, once
    return im;
}

QString TWelcomeWindow::Hint(const TPictureButton* button)
{
    return button ? button->statusTip() : QString();
}

void TWelcomeWindow::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter p(this);
    const QPalette pal = SystemPalette();
    // Raised bevel filling the window, a lowered frame 5 pixels inside it and
    // a lowered frame around the buttons.
    qDrawShadeRect(&p, rect(), pal, false, 1, 0);
    qDrawShadeRect(&p, rect().adjusted(5, 5, -5, -5), pal, true, 1, 0);
    // The commands' frame: around their column, halfway into the gap at its left.
    const QRect column = FCommands->cellRect(0, 1).united(FCommands->cellRect(FCommands->rowCount() - 1, 1));
    qDrawShadeRect(&p, column.adjusted(-5, -FCommands->contentsMargins().top(), 6,
                                       FCommands->contentsMargins().bottom()), pal, true, 1, 0);
    Q_EMIT Painted();
}

std::array<TWelcomeWindow::TPictureRow, 4> TWelcomeWindow::PictureRows() const
{
    return {{{btnHelp, iHelp, wpHelp}, {btnNew, iNew, wpNew}, {btnOpen, iOpen, wpOpen}, {btnExit, iExit, wpQuit}}};
}

void TWelcomeWindow::AddHighlightedPictures()
{
    for (const TPictureRow& row : PictureRows())
        AddHighlightedPicture(row.Picture);
}

void TWelcomeWindow::AddHighlightedPicture(TPictureControl* picture)
{
    for (const TPictureRow& row : PictureRows())
        if (row.Picture == picture && picture->Images()->Count() < 2)
            picture->Images()->Add(QPixmap::fromImage(WelcomePicture(row.Kind, true)));
}

bool TWelcomeWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The mouse over a picture itself; over a button, ButtonEnter sees to its
    // picture. Only that one is drawn: the first window may still be on its
    // way to the screen.
    if (e->type() == QEvent::Enter)
        if (auto* picture = qobject_cast<TPictureControl*>(watched))
            AddHighlightedPicture(picture);
    return QWidget::eventFilter(watched, e);
}

void TWelcomeWindow::PlaceOverMainForm()
{
    layout()->activate();   // the size comes from the contents
    if (FMainWindow) {
        const QRect host = FMainWindow->frameGeometry();
        move(host.center() - QPoint(width() / 2, height() / 2));
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void TWelcomeWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TWelcomeWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    FormHide();
    Q_EMIT Hidden();
}

void TWelcomeWindow::FormShow()
{
    // The command most starts need is the one Enter runs.
    btnNew->setFocus(Qt::OtherFocusReason);
    if (FMainWindow)
        FMainWindow->setEnabled(false);
}

void TWelcomeWindow::FormHide()
{
    if (FMainWindow) {
        FMainWindow->setEnabled(true);
        // The keys go on to the main window.
        FMainWindow->activateWindow();
    }
}

void TWelcomeWindow::btnMouseEnter(TPictureButton* sender)
{
    laCap->setText(Hint(sender));
    sender->SetFontColor(clYellow);
}

void TWelcomeWindow::btnMouseLeave(TPictureButton* sender)
{
    laCap->setText(QString());
    sender->SetFontColor(clBlack);
}

// The picture beside a button follows it, as if the mouse were over it too.
void TWelcomeWindow::ButtonEnter(TPictureButton* button, TPictureControl* picture)
{
    AddHighlightedPicture(picture);
    if (picture->State() == imNormal)
        picture->FollowEnter();
    btnMouseEnter(button);
}

void TWelcomeWindow::ButtonLeave(TPictureButton* button, TPictureControl* picture)
{
    if (picture->State() == imHighLight)
        picture->MouseLeave();
    btnMouseLeave(button);
}

void TWelcomeWindow::btnHelpMouseEnter() { ButtonEnter(btnHelp, iHelp); }
void TWelcomeWindow::btnNewMouseEnter() { ButtonEnter(btnNew, iNew); }
void TWelcomeWindow::btnOpenMouseEnter() { ButtonEnter(btnOpen, iOpen); }
void TWelcomeWindow::btnExitMouseEnter() { ButtonEnter(btnExit, iExit); }
void TWelcomeWindow::btnHelpMouseLeave() { ButtonLeave(btnHelp, iHelp); }
void TWelcomeWindow::btnNewMouseLeave() { ButtonLeave(btnNew, iNew); }
void TWelcomeWindow::btnOpenMouseLeave() { ButtonLeave(btnOpen, iOpen); }
void TWelcomeWindow::btnExitMouseLeave() { ButtonLeave(btnExit, iExit); }

// Hiding comes first: the main window is enabled again before the action runs.
void TWelcomeWindow::btnHelpClick()
{
    hide();
    Q_EMIT HelpChosen();
}

void TWelcomeWindow::btnNewClick()
{
    hide();
    Q_EMIT NewWorkChosen();
}

void TWelcomeWindow::btnOpenClick()
{
    hide();
    Q_EMIT OpenWorkChosen();
}

void TWelcomeWindow::btnExitClick()
{
    hide();
    Q_EMIT QuitChosen();
}

/*
 * Adds a caption button to the sliding panel, which rolls the body up under the caption and out
 * again. A click goes through Toggle to SlideIn or SlideOut, which run the base animation, swap
 * the button's pictures and announce a changed expanded state. FCapHeight ties the parts together:
 * it sizes the button, places the contents and sets the minimum height at which a roll-up stops.
 * When contents are set, a private layout places them and can pass the height they need back
 * through SetFullHeight.
 */
#include "controls/ToolPanel.h"
#include "controls/Accessible.h"
#include "controls/Colors.h"
#include "controls/PictureButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPainter>
#include <QPointer>

namespace {

// A tool panel's one layout: its contents under the caption bar at the
// rolled-out height. The panel's own height (its roll) rules in the layout
// it stands in; the contents only widen it.
class TPanelBody : public QLayout {
public:
    // The panel's height at this moment becomes the least rolled-out height, so the panel should
    // have its full height when the contents are set.
    TPanelBody(TToolPanel* panel, QLayout* contents, bool follow)
        : QLayout(panel), FPanel(panel), FContents(contents), FFollow(follow), FLeast(panel->height())
    {
        setContentsMargins(0, 0, 0, 0);
        // A minimum size put on the panel by its layout could stop a roll short.
        setSizeConstraint(QLayout::SetNoConstraint);
        addChildLayout(contents);
    }

    void addItem(QLayoutItem* item) override { delete item; }   // holds its one layout only
    int count() const override { return FContents ? 1 : 0; }
    QLayoutItem* itemAt(int i) const override { return i == 0 ? FContents.data() : nullptr; }
    // The caller takes over the contents; clearing the pointer makes count() 0, which ends a loop
    // that takes items until none are left.
    QLayoutItem* takeAt(int i) override
    {
        if (i != 0)
            return nullptr;
        QLayout* taken = FContents.data();
        FContents = nullptr;
        return taken;
    }
    QSize sizeHint() const override { return FContents ? FContents->sizeHint() : QSize(); }
    // The height is given as 0 so that the contents never stand in the way of a roll-up.
    QSize minimumSize() const override { return QSize(FContents ? FContents->minimumSize().width() : 0, 0); }
    Qt::Orientations expandingDirections() const override { return {}; }

    void setGeometry(const QRect& r) override
    {
        QLayout::setGeometry(r);
        if (!FContents)
            return;
        const int cap = FPanel->CapHeight();
        int full = r.height();
        if (FFollow) {
            const int need = cap + (FContents->hasHeightForWidth() ? FContents->heightForWidth(r.width())
                                                                    : FContents->sizeHint().height());
            // With a caption of 20 and a least height of 100, contents of 150 ask for 170 and
            // contents of 60 for 100.
            const int height = qMax(FLeast, need);
            if (height != FAsked) {
                // Stored before the call, because SetFullHeight can resize the panel and lead back
                // here; the second pass then finds nothing new to ask.
                FAsked = height;
                FPanel->SetFullHeight(height);
            }
            // r may still have the old or a rolled height; the contents are laid out for the full
            // one and cut off by the panel's edge, not squeezed.
            full = qMax(full, height);
        }
        // While rolling, and rolled up, the contents keep the rolled-out height.
        if (FPanel->Hiding() || FPanel->Sliding())
            full = qMax(full, FPanel->SavedGeometry().height());
        FContents->setGeometry(QRect(r.left(), r.top() + cap, r.width(), qMax(0, full - cap)));
    }

private:
    TToolPanel* FPanel;
    // Becomes null by itself if the contents are deleted elsewhere, hence the checks above.
    QPointer<QLayout> FContents;
    bool FFollow;
    int FLeast;        // the least rolled-out height
    int FAsked = -1;   // the rolled-out height last asked of the panel
};

} // namespace

TToolPanel::TToolPanel(QWidget* parent) : TSlidingPanel(parent), FCapButton(nullptr)
{
    FBorderWidth = 1;
    resize(160, 100);
    FSlideTo = sTop;
    // The height left after a roll-up: the caption and three pixels. FitCaption keeps the same
    // sum.
    FMinHeight = static_cast<quint16>(FCapHeight + 3);

    FCapButton = new TPictureButton(this);
    FCapButton->SetLayout(blGlyphRight);
    FCapButton->SetAlignment(Qt::AlignHCenter);
    FCapButton->setCursor(Qt::PointingHandCursor);
    FCapButton->SetTransparent(true);
    FCapButton->SetColor(FColorBorder);
    FCapButton->setGeometry(1, 1, width(), FCapHeight);
    connect(FCapButton, &TPictureButton::OnClick, this, &TToolPanel::Toggle);

    SetImagesUp(nullptr);
    SetImagesDown(nullptr);
    FCapButton->SetImages(FImagesUp);
}

TToolPanel::~TToolPanel() = default;

// A picture that cannot be loaded gives a null image, which AddMasked skips, leaving the list
// empty.
QImage TToolPanel::BuiltInPicture(const QString& name)
{
    return QImage(QStringLiteral(":/controls/%1.bmp").arg(name));
}

// Only the pointer to a caller's list is kept, so that list must outlive its use here. Null
// selects the built-in pictures, loaded when first needed and freed once a caller's list takes
// over.
void TToolPanel::SetImagesUp(TImageList* list)
{
    if (list) {
        FImagesUp = list;
        FOwnUp.reset();
    } else {
        if (!FOwnUp) {
            FOwnUp = std::make_unique<TImageList>(14, 14);
            FOwnUp->AddMasked(BuiltInPicture(QStringLiteral("UP")));
        }
        FImagesUp = FOwnUp.get();
    }
    if (FCapButton) {
        // The button shows this list only while the panel is out; during and after a roll-up it
        // has the other one.
        if (!Hiding())
            FCapButton->SetImages(FImagesUp);
        FCapButton->update();
    }
}

void TToolPanel::SetImagesDown(TImageList* list)
{
    if (list) {
        FImagesDown = list;
        FOwnDown.reset();
    } else {
        if (!FOwnDown) {
            FOwnDown = std::make_unique<TImageList>(14, 14);
            FOwnDown->AddMasked(BuiltInPicture(QStringLiteral("DOWN")));
        }
        FImagesDown = FOwnDown.get();
    }
    if (FCapButton) {
        if (Hiding())
            FCapButton->SetImages(FImagesDown);
        FCapButton->update();
    }
}

void TToolPanel::SlideIn()
{
    // The state is compared because a call may change nothing: the panel may already be out, or
    // SlideTo may be sNone, which leaves Hiding alone.
    const bool was = Hiding();
    TSlidingPanel::SlideIn();
    FCapButton->SetImages(FImagesUp);
    if (Hiding() != was)
        NotifyExpandedChanged(FCapButton);
}

void TToolPanel::SlideOut()
{
    const bool was = Hiding();
    TSlidingPanel::SlideOut();
    FCapButton->SetImages(FImagesDown);
    if (Hiding() != was)
        NotifyExpandedChanged(FCapButton);
}

void TToolPanel::Toggle()
{
    // Hiding tells the direction, not whether the roll has ended, so a click during a roll turns
    // it round.
    if (Hiding()) {
        FCapButton->SetImages(FImagesUp);
        SlideIn();
    } else {
        FCapButton->SetImages(FImagesDown);
        SlideOut();
    }
}

QString TToolPanel::Caption() const { return FCaption; }

void TToolPanel::SetCaption(const QString& text)
{
    const bool changed = FCaption != text;
    FCaption = text;
    FCapButton->SetCaption(text);
    // Only a different text is announced, so setting the same caption again stays silent.
    if (changed)
        NotifyNameChanged(this);
    update();
}

void TToolPanel::SetAlignment(Qt::Alignment v)
{
    FAlignment = v;
    FCapButton->SetAlignment(v);
    update();
}

quint32 TToolPanel::FontColor() const { return FCapButton->FontColor(); }
void TToolPanel::SetFontColor(quint32 v) { FCapButton->SetFontColor(v); }

void TToolPanel::SetCapHeight(int v)
{
    // Kept apart from FCapHeight as the wished height: a large font can raise the caption above
    // it, and a smaller one later lets it come back.
    FCapDesign = v;
    FitCaption();
}

void TToolPanel::FitCaption()
{
    // The caption's letters and a pixel above and below them.
    FCapHeight = qMax(FCapDesign, QFontMetrics(font()).height() + 2);
    if (FCapButton)
        FCapButton->resize(FCapButton->width(), FCapHeight);
    // A design height of 17 with a font 20 high gives a caption of 22 and a minimum of 25.
    FMinHeight = static_cast<quint16>(FCapHeight + 3);
    if (layout())
        layout()->invalidate();
    update();
}

void TToolPanel::changeEvent(QEvent* e)
{
    TSlidingPanel::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FitCaption();
}

void TToolPanel::SetContents(QLayout* contents, bool heightFollowsContents)
{
    // A widget takes a new layout only when it has none. Deleting the old one also deletes the
    // contents layout it holds, so the same contents must not be passed in again; the widgets
    // themselves stay as children of the panel.
    delete layout();
    new TPanelBody(this, contents, heightFollowsContents);
}

void TToolPanel::SetColor_Border(quint32 v)
{
    // The caption button keeps the colour it was built with.
    FColorBorder = v;
    update();
}

quint32 TToolPanel::Color_Hi() const { return FCapButton->ColorHi(); }
void TToolPanel::SetColor_Hi(quint32 v) { FCapButton->SetColorHi(v); }

void TToolPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    DrawBevel(p, r, FBevelOuter, FBevelWidth);
    // The border colour fills everything inside the outer bevel first; the body painted over it
    // leaves a frame FBorderWidth wide.
    p.fillRect(r, ToQColor(FColorBorder));
    r.setTop(r.top() + FCapHeight);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    // Right and bottom exclusive: there is a body when top + 3 < bottom.
    if (r.top() + 3 < r.top() + r.height()) {
        // Rolled up to FCapHeight + 3, with a border of 1 and no outer bevel, one row is left and
        // no body is drawn.
        DrawBevel(p, r, FBevelInner, FBevelWidth);
        p.fillRect(r, ToQColor(FColor));
    }
    // Closed before OnPaint goes out, so that a directly connected handler can open its own
    // painter on the panel.
    p.end();
    // Only real changes reach the caption button, so its repaint does not
    // bring this paint back.
    FCapButton->SetImages(Hiding() ? FImagesDown : FImagesUp);
    FCapButton->SetAlignment(FAlignment);
    FCapButton->SetCaption(FCaption);
    if (FCapButton->font() != font())
        FCapButton->setFont(font());
    Q_EMIT OnPaint();
}

void TToolPanel::Resized()
{
    // The base goes first, as it may push the size back to the minimum, and the button must fit
    // the final width.
    TSlidingPanel::Resized();
    if (FCapButton)
        FCapButton->setGeometry(FCapButton->x(), FCapButton->y(), width() - 2, FCapHeight - 1);
}

void TToolPanel::resizeEvent(QResizeEvent* e)
{
    TSlidingPanel::resizeEvent(e);
}

void TToolPanel::enterEvent(QEnterEvent* e)
{
    TSlidingPanel::enterEvent(e);
    // Moving onto a child widget sends the panel no leave event, so it stays out while the pointer
    // is over its contents.
    if (FAutoHide)
        SlideIn();
}

void TToolPanel::leaveEvent(QEvent* e)
{
    TSlidingPanel::leaveEvent(e);
    if (FAutoHide)
        SlideOut();
}

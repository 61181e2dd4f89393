#pragma once
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

// A list of equally sized images; pixels of the mask colour are transparent.
class TImageList {
public:
    TImageList(int width = 16, int height = 16) : FWidth(width), FHeight(height) {}
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return static_cast<int>(FImages.size()); }
    // Adds an image; pixels of maskColor (0x00BBGGRR) become transparent.
    void Add(const QImage& image, quint32 maskColor);
    void Add(const QPixmap& pixmap);
    // Adds an image whose top-left pixel gives the mask colour.
    void AddMasked(const QImage& image);
    const QPixmap& Image(int index) const { return FImages.at(index); }
    void Draw(QPainter& p, int x, int y, int index) const;
    void Clear() { FImages.clear(); }

private:
    int FWidth;
    int FHeight;
    QList<QPixmap> FImages;
};

enum TImagesState { imNormal, imHighLight, imDisabled, imClick };

// A picture control that changes its image with the mouse.
class TPictureControl : public QWidget {
    Q_OBJECT
public:
    explicit TPictureControl(QWidget* parent = nullptr);
    ~TPictureControl() override;

    TImageList* Images() const { return FImages; }
    virtual void SetImages(TImageList* list);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    TImagesState State() const { return FState; }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int v);
    int Tag() const { return FTag; }
    void SetTag(int v) { FTag = v; }
    // Background colour; follows the parent's colour until one is assigned.
    quint32 Color() const;
    void SetColor(quint32 v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);

    // The mouse-enter and mouse-leave notifications, also delivered by others.
    virtual void MouseEnter();
    virtual void MouseLeave();
    // Highlighted for another control the mouse is over (a picture beside
    // its button): that control's leave ends it, not the pointer being
    // outside this one.
    void FollowEnter();
    // What a click does, for the keyboard and assistive tools: OnClick when enabled.
    void Press();
    // A control that takes the focus looks highlighted while it has it, as
    // under the mouse, and Enter or Space presses it. With HoverTakesFocus
    // the mouse coming over it moves the focus too, so a list of commands
    // has one highlighted entry whichever way it was reached.
    bool HoverTakesFocus() const { return FHoverTakesFocus; }
    void SetHoverTakesFocus(bool v) { FHoverTakesFocus = v; }
    // No longer lit unless it has the focus (another control of its list took it).
    void Dim();

    QSize sizeHint() const override;

Q_SIGNALS:
    void OnMouseEnter(QObject* sender, QPoint screenPos);
    void OnMouseLeave(QObject* sender, QPoint screenPos);
    void OnClick(QObject* sender);
    void OnDblClick(QObject* sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Draws the image for the current state at P, with its frame.
    void DrawPicture(QPainter& p, QPoint pos) const;

    TImageList* FImages = nullptr;
    bool FTransparent = true;
    TImagesState FState = imNormal;
    int FBorderWidth = 1;
    int FTag = 0;
    quint32 FColor = 0xFFFFFF;
    bool FParentColor = true;
    TImagesState FPressState = imNormal;
    bool FPressed = false;

private:
    void WatchPointer(bool on);
    bool Focusable() const { return focusPolicy() != Qt::NoFocus; }
    bool TakesFocusFromMouse() const;
    bool FWatching = false;   // hovered: the application's events are watched
    bool FHoverTakesFocus = false;
};

#include "controls/Accessible.h"
#include "controls/LinkLabel.h"
#include "controls/PictureButton.h"
#include "controls/PictureControl.h"
#include "controls/SlidingPanel.h"
#include "controls/ToolPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QFocusFrame>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char DecorationProperty[] = "kalDecoration";
constexpr char CurrentProperty[] = "kalAccessibleCurrent";

// The base of the controls' interfaces: Qt's widget interface, less the
// decorations among the children.
class TWidgetAccessible : public QAccessibleWidget {
public:
    explicit TWidgetAccessible(QWidget* w, QAccessible::Role role = QAccessible::Client)
        : QAccessibleWidget(w, role)
    {
    }
    ~TWidgetAccessible() override = default;

    // A plain widget that is a window (the welcome window, the about box) is
    // presented as one, with its title.
    QAccessible::Role role() const override
    {
        const QAccessible::Role r = QAccessibleWidget::role();
        return r == QAccessible::Client && widget()->isWindow() ? QAccessible::Window : r;
    }

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> kids = Children();
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

protected:
    // The child widgets Qt would list, less the decorations.
    QList<QWidget*> Children() const
    {
        QList<QWidget*> kids;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || IsDecoration(w) || qobject_cast<QFocusFrame*>(w) || qobject_cast<QMenu*>(w)
                || w->objectName() == QLatin1String("qt_rubberband")
                || w->objectName() == QLatin1String("qt_spinbox_lineedit"))
                continue;
            kids.append(w);
        }
        return kids;
    }

    // The first of the widget's own texts that is set, for a name or a description.
    static QString FirstOf(std::initializer_list<QString> texts)
    {
        for (const QString& t : texts)
            if (!t.trimmed().isEmpty())
                return t;
        return {};
    }
};

// Image controls and image buttons: buttons named by their caption.
class TImagesAccessible : public TWidgetAccessible {
public:
    explicit TImagesAccessible(QWidget* w) : TWidgetAccessible(w, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        const QWidget* w = widget();
        if (t == QAccessible::Name)
            return Name();
        if (t != QAccessible::Description)
            return TWidgetAccessible::text(t);
        // The hint a sighted user gets with the pointer, unless it is the name.
        QString hint = FirstOf({w->accessibleDescription(), w->toolTip(), w->statusTip()});
        if (hint == Name())
            hint.clear();
        if (!IsAccessibleCurrent(w))
            return hint;
        const QString current = QStringLiteral("текущий шаг");
        return hint.isEmpty() ? current : current + QStringLiteral(". ") + hint;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = TWidgetAccessible::state();
        if (const TPictureControl* im = Images(); im && im->State() == imClick)
            s.pressed = true;
        if (IsAccessibleCurrent(widget()))
            s.checked = true;
        // A tool panel's caption bar rolls the panel up and out again.
        if (const TToolPanel* p = Panel()) {
            s.expandable = true;
            s.expanded = !p->Hiding();
            s.collapsed = p->Hiding();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + TWidgetAccessible::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name != pressAction()) {
            TWidgetAccessible::doAction(name);
            return;
        }
        if (TPictureControl* im = Images())
            im->Press();
    }

private:
    TPictureControl* Images() const { return qobject_cast<TPictureControl*>(object()); }

    // The tool panel whose caption bar this button is.
    const TToolPanel* Panel() const
    {
        const auto* p = qobject_cast<const TToolPanel*>(widget()->parentWidget());
        return p && p->CaptionButton() == widget() ? p : nullptr;
    }

    QString Name() const
    {
        const QWidget* w = widget();
        const auto* b = qobject_cast<const TPictureButton*>(w);
        return FirstOf({w->accessibleName(), b ? SpokenCaption(b->Caption()) : QString(), w->toolTip(),
                        w->statusTip()});
    }
};

// Hover labels: text as shown; one a click opens something (a hand over it,
// mouse input taken) is a link.
class THLabelAccessible : public TWidgetAccessible {
public:
    explicit THLabelAccessible(QWidget* w) : TWidgetAccessible(w, QAccessible::StaticText) {}

    QAccessible::Role role() const override { return IsLink() ? QAccessible::Link : QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return FirstOf({widget()->accessibleName(), Label()->text()});
        return TWidgetAccessible::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (IsLink() && widget()->isEnabled())
            names << pressAction();
        return names + TWidgetAccessible::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (IsLink())
                Label()->Press();
            return;
        }
        TWidgetAccessible::doAction(name);
    }

private:
    TLinkLabel* Label() const { return static_cast<TLinkLabel*>(widget()); }

    bool IsLink() const
    {
        const QWidget* w = widget();
        return !w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->testAttribute(Qt::WA_SetCursor)
            && w->cursor().shape() == Qt::PointingHandCursor;
    }
};

// Sliding panels and tool panels: groups, named by their caption.
class TPanelAccessible : public TWidgetAccessible {
public:
    explicit TPanelAccessible(QWidget* w) : TWidgetAccessible(w, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return TWidgetAccessible::text(t);
        const auto* tool = qobject_cast<const TToolPanel*>(widget());
        return FirstOf({widget()->accessibleName(), tool ? SpokenCaption(tool->Caption()) : QString()});
    }
};

// A decoration, should a reader reach it all the same: an image it is not shown.
class TDecorationAccessible : public TWidgetAccessible {
public:
    explicit TDecorationAccessible(QWidget* w) : TWidgetAccessible(w, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = TWidgetAccessible::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* ControlsFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    TWidgetAccessible* iface = nullptr;
    if (IsDecoration(w))
        iface = new TDecorationAccessible(w);
    else if (className == QLatin1String("TPictureButton") || className == QLatin1String("TPictureControl"))
        iface = new TImagesAccessible(w);
    else if (className == QLatin1String("TToolPanel") || className == QLatin1String("TSlidingPanel"))
        iface = new TPanelAccessible(w);
    else if (className == QLatin1String("TLinkLabel"))
        iface = new THLabelAccessible(w);
    // A plain widget (a window's body, the welcome window, the about box):
    // Qt's interface, but its decorations left out.
    else if (className == QLatin1String("QWidget"))
        iface = new TWidgetAccessible(w);
    // Nothing for a widget being destroyed: Qt would keep the interface in
    // its cache for whatever object comes at the same address next.
    if (iface && !iface->isValid()) {
        delete iface;
        return nullptr;
    }
    return iface;
}

} // namespace

void InstallAccessibility()
{
    // After the application object: the factory installed last is asked first,
    // before Qt's own for plain widgets.
    QAccessible::installFactory(ControlsFactory);
}

void SetDecoration(QWidget* w, bool decoration)
{
    if (w && IsDecoration(w) != decoration)
        w->setProperty(DecorationProperty, decoration);
}

bool IsDecoration(const QWidget* w)
{
    return w && w->property(DecorationProperty).toBool();
}

void SetAccessibleCurrent(QWidget* w, bool current)
{
    if (!w || IsAccessibleCurrent(w) == current)
        return;
    w->setProperty(CurrentProperty, current);
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent state(w, changed);
    QAccessible::updateAccessibility(&state);
    QAccessibleEvent description(w, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

bool IsAccessibleCurrent(const QWidget* w)
{
    return w && w->property(CurrentProperty).toBool();
}

QString SpokenCaption(const QString& caption)
{
    const auto frame = [](QChar c) {
        return c.isSpace() || c == QLatin1Char('-') || c == QChar(0x2013) || c == QChar(0x2014);
    };
    qsizetype begin = 0, end = caption.size();
    while (begin < end && frame(caption.at(begin)))
        ++begin;
    while (end > begin && frame(caption.at(end - 1)))
        --end;
    return begin < end ? caption.mid(begin, end - begin) : caption.trimmed();
}

void NotifyNameChanged(QObject* o)
{
    if (!o || !QAccessible::isActive())
        return;
    QAccessibleEvent e(o, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
}

void NotifyExpandedChanged(QObject* o)
{
    if (!o || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent e(o, changed);
    QAccessible::updateAccessibility(&e);
}

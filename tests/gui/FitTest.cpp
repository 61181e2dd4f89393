// Every text a user sees fits where it is drawn, and no widget lies outside
// its window: each window in each state it shows, with the shipped data set.
// ctest runs this program at several screen scales and once with a larger
// application font (KAL_FIT_FONT_POINTS).
#include "gui/AboutBox.h"
#include "gui/MainWindow.h"
#include "gui/WelcomeWindow.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "core/work/TaskTexts.h"
#include "core/work/Work_Int_Unit.h"
#include "gui/TaskPanel.h"
#include "core/pages/PageText.h"
#include "gui/PageViewer.h"
#include "gui/TableEditorGrid.h"
#include "gui/TableEditorSide.h"
#include "gui/TableEditor.h"
#include "core/tables/TableStore.h"
#include "gui/VariantChoice.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ---- What is measured ----------------------------------------------------

QString Quoted(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    if (text.size() > 70)
        text = text.left(67) + QStringLiteral("...");
    return QStringLiteral("«") + text + QStringLiteral("»");
}

QString SizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString FontText(const QFont& f)
{
    const QString size = f.pixelSize() > 0 ? QStringLiteral("%1px").arg(f.pixelSize())
                                           : QStringLiteral("%1pt").arg(f.pointSizeF());
    return QStringLiteral("%1 %2%3").arg(QFontInfo(f).family(), size, f.bold() ? QStringLiteral(" bold") : QString());
}

QString WidgetName(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    return name;
}

bool InScrolledContents(const QWidget* w, const QWidget* window)
{
    for (const QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(a->parentWidget()))
            if (area->viewport() == a)
                return true;
    return false;
}

// The part of w a user can see, in w's coordinates: its rectangle cut by
// each parent up to the window. Contents of a scroll area scroll into view,
// so its viewport does not cut them.
QRect VisiblePart(const QWidget* w, const QWidget* window)
{
    QRect part = w->rect();
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(a->parentWidget()))
            if (area->viewport() == a)
                break;
        part &= QRect(w->mapFrom(a, QPoint(0, 0)), a->size());
        if (a == window)
            break;
    }
    return part;
}

// The room QLabel draws its text in (contents less margin and indent).
QRect LabelRoom(const QLabel* l)
{
    QRect r = l->contentsRect();
    const int m = l->margin();
    r.adjust(m, m, -m, -m);
    int indent = l->indent();
    if (indent < 0 && l->frameWidth())
        indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - m;
    if (indent > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + indent);
        if (a & Qt::AlignRight)
            r.setRight(r.right() - indent);
        if (a & Qt::AlignTop)
            r.setTop(r.top() + indent);
        if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - indent);
    }
    return r;
}

// The room a push button's style gives its label.
QRect PushButtonRoom(const QPushButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    if (b->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
}

// The line a line edit draws its text on (QLineEdit keeps 2 pixels free left
// and right of the text, and needs one font height).
QRect LineEditRoom(const QLineEdit* e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    r = r.marginsRemoved(e->textMargins());
    return r.adjusted(2, 0, -2, 0);
}

// The room of an image button's caption, from its last paint: beside the
// picture, the caption is centred in the button's whole height.
QRect ImButtonRoom(const TPictureButton* b)
{
    const QRect t = b->TextRect();
    if (b->Layout() == blGlyphLeft || b->Layout() == blGlyphRight)
        return QRect(t.left(), 0, t.width(), b->height());
    return t;
}

// The text's size in font as drawn with flags (Qt::TextWordWrap: wrapped at
// width); the height counts whole lines, descenders included.
QSize TextSize(const QString& text, const QFont& font, const QWidget* device, int flags, int width = 0)
{
    const QFontMetrics fm(font, device);
    if (!(flags & Qt::TextWordWrap))
        return fm.size(flags, text);
    return fm.boundingRect(QRect(0, 0, qMax(width, 1), 1 << 20), flags | Qt::AlignLeft | Qt::AlignTop, text).size();
}

QSize RichTextSize(const QString& html, const QFont& font, bool wrap, int width)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(wrap ? qMax(width, 1) : -1);
    return QSizeF(doc.idealWidth(), doc.size().height()).toSize();
}

// ---- The check over one window --------------------------------------------

class TFitCheck {
public:
    TFitCheck(QWidget* window, QString where) : FWindow(window), FWhere(std::move(where)) {}

    void Run()
    {
        for (QWidget* w : FWindow->findChildren<QWidget*>()) {
            if (w->window() != FWindow || !w->isVisible())
                continue;
            const QRect visible = VisiblePart(w, FWindow);
            if (visible.isEmpty())
                continue;   // rolled up or covered by its parent: not on screen
            CheckInsideWindow(w);
            CheckText(w, visible);
        }
    }

    // Texts measured here, for the check that the data set's longest were among them.
    QSet<QString> Texts;
    // Widgets whose font is their own, not the application's: the widget and
    // font, with one of its texts.
    QMap<QString, QString> OwnFonts;

private:
    void Fail(const QWidget* w, const QString& what)
    {
        ADD_FAILURE() << (FWhere + QStringLiteral(": ") + WidgetName(w) + QLatin1Char(' ') + what).toStdString();
    }

    void CheckInsideWindow(const QWidget* w)
    {
        if (InScrolledContents(w, FWindow))
            return;
        const QRect r(w->mapTo(FWindow, QPoint(0, 0)), w->size());
        if (!FWindow->rect().contains(r))
            Fail(w, QStringLiteral("lies outside the window: at %1,%2 size %3, window %4")
                        .arg(r.x()).arg(r.y()).arg(SizeText(r.size()), SizeText(FWindow->size())));
    }

    void Measured(const QWidget* w, const QString& text, const QFont& font, QSize needed, QRect room,
                  const QRect& visible, bool wrapped = false)
    {
        Texts.insert(text);
        if (font.pixelSize() > 0 || font.pointSizeF() != QApplication::font().pointSizeF())
            OwnFonts.insert(WidgetName(w) + QStringLiteral(": ") + FontText(font), text);
        const bool cut = room.intersects(visible) && (room & visible) != room;
        room &= visible;
        if (needed.width() <= room.width() && needed.height() <= room.height())
            return;
        QString note = cut ? QStringLiteral(" (cut by a parent)") : QString();
        // Too wide for a wrapped text: a word that no line holds.
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (wrapped && needed.width() > room.width() && words.size() > 1) {
            const QFontMetrics fm(font, w);
            const auto widest = std::max_element(words.begin(), words.end(), [&](const QString& a, const QString& b) {
                return fm.horizontalAdvance(a) < fm.horizontalAdvance(b);
            });
            note += QStringLiteral(" (the word %1 is %2 wide)").arg(Quoted(*widest)).arg(fm.horizontalAdvance(*widest));
        }
        Fail(w, QStringLiteral("%1 (%2) needs %3, has %4%5")
                    .arg(Quoted(text), FontText(font), SizeText(needed), SizeText(room.size()), note));
    }

    void CheckText(QWidget* w, const QRect& visible)
    {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty())
                return;
            const QRect room = LabelRoom(l);
            const bool rich = l->textFormat() == Qt::RichText
                || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            const QSize need = rich ? RichTextSize(l->text(), l->font(), l->wordWrap(), room.width())
                                    : TextSize(l->text(), l->font(), l, l->wordWrap() ? Qt::TextWordWrap : 0,
                                               room.width());
            Measured(l, l->text(), l->font(), need, room, visible, l->wordWrap());
        } else if (auto* c = qobject_cast<TGradientButton*>(w)) {
            if (c->text().isEmpty())
                return;
            // Inside the 2-pixel raised frame the button draws around its face,
            // in the caption font it draws with.
            const QRect room = c->rect().adjusted(2, 2, -2, -2);
            const QFont f = c->CaptionFont();
            Measured(c, c->text(), f, TextSize(c->text(), f, c, 0), room, visible);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty())
                return;
            QSize need = TextSize(b->text(), b->font(), b, Qt::TextShowMnemonic);
            if (!b->icon().isNull())
                need.rwidth() += b->iconSize().width() + 4;
            Measured(b, b->text(), b->font(), need, PushButtonRoom(b), visible);
        } else if (auto* i = qobject_cast<TPictureButton*>(w)) {
            if (i->Caption().isEmpty() || !i->ImVisible())
                return;
            i->grab();   // the button places its caption while it paints
            const QRect room = ImButtonRoom(i);
            const QSize need = TextSize(i->Caption(), i->font(), i, i->WordWrap() ? Qt::TextWordWrap : 0, room.width());
            Measured(i, i->Caption(), i->font(), need, room, visible, i->WordWrap());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->displayText().isEmpty())
                return;
            // A field scrolls a text longer than itself, with the caret; its
            // letters must still be whole from top to bottom.
            const QSize need(0, TextSize(e->displayText(), e->font(), e, 0).height());
            Measured(e, e->displayText(), e->font(), need, LineEditRoom(e), visible);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            if (!qobject_cast<QHeaderView*>(v))
                CheckCells(v);
        }
    }

    // Every cell's text fits its cell: the item delegate elides what does not.
    void CheckCells(QAbstractItemView* v)
    {
        QAbstractItemModel* model = v->model();
        if (!model)
            return;
        auto* table = qobject_cast<QTableView*>(v);
        // The style's item text margin; a table's visualRect already leaves
        // out the grid line.
        const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        int cells = 0, cut = 0;
        QString worst;
        int worstOver = 0;
        for (int r = 0; r < model->rowCount(v->rootIndex()); ++r) {
            if (table && table->isRowHidden(r))
                continue;
            for (int c = 0; c < model->columnCount(v->rootIndex()); ++c) {
                if (table && table->isColumnHidden(c))
                    continue;
                const QModelIndex index = model->index(r, c, v->rootIndex());
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                ++cells;
                Texts.insert(text);
                const QVariant fontData = index.data(Qt::FontRole);
                const QFont font = fontData.isValid() ? qvariant_cast<QFont>(fontData) : v->font();
                const QRect cell = v->visualRect(index);
                const QSize room(cell.width() - 2 * margin, cell.height());
                const QSize need = QFontMetrics(font, v).size(0, text);
                const int over = qMax(need.width() - room.width(), need.height() - room.height());
                if (over > 0) {
                    ++cut;
                    if (over > worstOver) {
                        worstOver = over;
                        worst = QStringLiteral("row %1 column %2 %3 (%4) needs %5, has %6")
                                    .arg(r).arg(c).arg(Quoted(text), FontText(font), SizeText(need), SizeText(room));
                    }
                }
            }
        }
        if (cut > 0)
            Fail(v, QStringLiteral("%1 of %2 cells do not fit their cell; the worst: %3")
                        .arg(cut).arg(cells).arg(worst));
    }

    QWidget* FWindow;
    QString FWhere;
};

// ---- The program in the states a user sees ---------------------------------

// The screen scale and the application font of this run.
QString RunName()
{
    QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    if (scale.isEmpty())
        scale = QStringLiteral("1");
    return QStringLiteral("scale %1, application font %2").arg(scale, FontText(QApplication::font()));
}

// One state: what brings the program there from the state before, and the
// window it shows.
struct TState {
    QString Name;
    std::function<QWidget*()> Go;
};

class FitTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Before the windows are made: they take the application font then.
        QFont f = BaseFont();
        const double more = qEnvironmentVariable("KAL_FIT_FONT_POINTS").toDouble();
        if (more != 0) {
            if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() + more);
            else
                f.setPixelSize(f.pixelSize() + qRound(more * 96 / 72));
        }
        QApplication::setFont(f);
        CopyShippedData();
        ASSERT_TRUE(StartProgram(IniPath)) << ShownErrors.join('\n').toStdString();
        Program->FinishStartup();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        QApplication::setFont(BaseFont());
    }
    // The application font as the platform gives it.
    static const QFont& BaseFont()
    {
        static const QFont base = QApplication::font();
        return base;
    }

    // Runs the states in order, checking the window each one shows.
    void Walk(const QString& windowName, const std::vector<TState>& states)
    {
        for (const TState& s : states) {
            QWidget* window = s.Go();
            ASSERT_TRUE(ShownErrors.isEmpty()) << s.Name.toStdString() << ": " << ShownErrors.join('\n').toStdString();
            ASSERT_NE(window, nullptr) << s.Name.toStdString();
            ASSERT_TRUE(window->isVisible()) << s.Name.toStdString();
            TFitCheck check(window, windowName + QStringLiteral(", ") + s.Name + QStringLiteral(" (") + RunName()
                                        + QLatin1Char(')'));
            check.Run();
            // Pictures of each state for a person to look at, when KAL_SHOT_DIR is set.
            const QString shots = qEnvironmentVariable("KAL_SHOT_DIR");
            if (!shots.isEmpty())
                window->grab().save(QStringLiteral("%1/fit-%2-%3.png")
                                        .arg(shots, windowName)
                                        .arg(++FShot, 2, 10, QLatin1Char('0')));
            Texts.unite(check.Texts);
            for (auto it = check.OwnFonts.cbegin(); it != check.OwnFonts.cend(); ++it)
                if (!OwnFonts.contains(windowName + QStringLiteral(": ") + it.key()))
                    OwnFonts.insert(windowName + QStringLiteral(": ") + it.key(), it.value());
        }
        // With a larger application font, which texts keep a font of their own.
        if (qEnvironmentVariable("KAL_FIT_FONT_POINTS").toDouble() != 0) {
            for (auto it = OwnFonts.cbegin(); it != OwnFonts.cend(); ++it)
                std::printf("[ own font ] %s (%s)\n", it.key().toUtf8().constData(),
                            Quoted(it.value()).toUtf8().constData());
        }
    }

    // The text of texts widest in font, as a user would see it measured.
    static QString Widest(const QStringList& texts, const QFont& font)
    {
        const QFontMetrics fm(font);
        QString widest;
        for (const QString& t : texts)
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest))
                widest = t;
        return widest;
    }

    void UserAction(const std::function<void()>& action)
    {
        RunAsUserAction(action);
        QCoreApplication::processEvents();
    }

    // The pointer leaves what it was over and comes over w, as the window
    // system reports it (sent straight to the widgets: QTest's pointer moves
    // land elsewhere under a screen scale).
    void Hover(QWidget* w, QPoint at = QPoint(-1, -1))
    {
        if (at.x() < 0)
            at = w->rect().center();
        if (FHovered && FHovered != w) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(FHovered, &leave);
        }
        const QPointF local(at), scene(w->mapTo(w->window(), at)), global(w->mapToGlobal(at));
        QEnterEvent enter(local, scene, global);
        QApplication::sendEvent(w, &enter);
        QMouseEvent move(QEvent::MouseMove, local, scene, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        FHovered = w;
        QCoreApplication::processEvents();
    }

    // Waits for the tool panels to finish rolling up or out.
    void SettlePanels()
    {
        QCoreApplication::processEvents();
        for (TToolPanel* p : TabEditForm->paLeft->findChildren<TToolPanel*>())
            EXPECT_TRUE(QTest::qWaitFor([p] { return !p->Sliding(); }, 5000));
        QCoreApplication::processEvents();
    }

    QWidget* MainShown()
    {
        Program->ShowMainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(MainForm));
        return MainForm;
    }

    // The editor on a store, then an entry selected, hovering what has a help text.
    std::vector<TState> EditorStates(QAction* open, const QStringList& entries)
    {
        std::vector<TState> states = {
            {QStringLiteral("open, the list rolled out"), [this, open] {
                 MainShown();
                 UserAction([open] { open->trigger(); });
                 SettlePanels();
                 return MainForm;
             }},
            {QStringLiteral("pointer over the list"), [this] {
                 Hover(TabEditForm->lb->viewport(), QPoint(5, 5));
                 ExpectHelp(EditorSetting("lb Msg"));
                 return MainForm;
             }},
            {QStringLiteral("pointer over «Добавить»"), [this] {
                 Hover(TabEditForm->btnAdd);
                 ExpectHelp(QStringLiteral("Нажмите, чтобы ") + EditorSetting("btnAdd Hint"));
                 return MainForm;
             }},
        };
        for (const QString& entry : entries) {
            states.push_back({Quoted(entry) + QStringLiteral(" selected"), [this, entry] {
                                  // Rolled up after an earlier choice: its caption rolls it out.
                                  if (TabEditForm->tpTab->Hiding()) {
                                      UserAction([this] { TabEditForm->tpTab->Toggle(); });
                                      SettlePanels();
                                  }
                                  TStoreList* lb = TabEditForm->lb;
                                  const QModelIndexList found = lb->model()->match(
                                      lb->model()->index(0, 0), Qt::DisplayRole, entry, -1, Qt::MatchExactly);
                                  EXPECT_EQ(found.size(), 1) << entry.toStdString();
                                  if (found.isEmpty())
                                      return MainForm;
                                  lb->scrollTo(found.first());
                                  QTest::mouseClick(lb->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                    lb->visualRect(found.first()).center());
                                  SettlePanels();
                                  EXPECT_EQ(TabEditForm->edName->text(), entry);
                                  return MainForm;
                              }});
        }
        // What the pointer is over, and the help text that brings on the left.
        struct THover {
            const char* Name;
            std::function<QWidget*()> Target;
            std::function<QString()> Help;
        };
        const THover hovers[] = {
            {"pointer over the name field", [this] { return TabEditForm->edName; },
             [this] { return EditorSetting("edName"); }},
            {"pointer over the column count", [this] { return TabEditForm->edN; },
             [] { return QStringLiteral("Введите число не более 25"); }},
            {"pointer over the grid", [this] { return TabEditForm->Grid->viewport(); },
             [] {
                 return QStringLiteral("Данную таблицу можно изменять.\r  Чтобы изменить значение ячейки, "
                                       "выберите её и введите число");
             }},
            {"pointer over the close button", [this] { return static_cast<QWidget*>(TabEditForm->btnClose); },
             [this] { return QStringLiteral("Нажмите, чтобы ") + EditorSetting("btnClose Hint"); }},
        };
        for (const THover& h : hovers)
            states.push_back({QString::fromUtf8(h.Name), [this, h] {
                                  Hover(h.Target(), QPoint(5, 5));
                                  ExpectHelp(h.Help());
                                  return MainForm;
                              }});
        return states;
    }

    // The open store's text for key, as the settings file has it.
    QString EditorSetting(const char* key) const
    {
        return TTableStore::SettingText(Settings, TabEditForm->StoreSection, QString::fromUtf8(key), QString());
    }

    void ExpectHelp(const QString& text)
    {
        EXPECT_TRUE(MainForm->laHelp->isVisible());
        EXPECT_EQ(MainForm->laHelp->text().toStdString(), text.toStdString());
    }

    // The store's entry whose values take the widest cell text.
    QString WidestValues(const QString& section)
    {
        TTableStore store;
        store.Open(Settings, AppDirPath, section);
        const QFontMetrics fm(TabEditForm->Grid->font());
        QString widest;
        int width = -1;
        for (const QString& name : store.Names()) {
            TTableBlock block;
            store.Load(name, block);
            for (int c = 1; c <= block.Cols; ++c)
                for (int r = 1; r <= block.Rows; ++r)
                    if (fm.horizontalAdvance(FloatText(block.Values[c][r])) > width) {
                        width = fm.horizontalAdvance(FloatText(block.Values[c][r]));
                        widest = name;
                    }
        }
        return widest;
    }

    QSet<QString> Texts;
    QMap<QString, QString> OwnFonts;

private:
    int FShot = 0;
    QPointer<QWidget> FHovered;
};

TEST_F(FitTest, WelcomeWindow)
{
    std::vector<TState> states = {{QStringLiteral("shown at start"), [this] {
                                       Program->ShowWelcome();
                                       EXPECT_TRUE(QTest::qWaitForWindowExposed(StartForm));
                                       return StartForm;
                                   }}};
    // Each button shows its hint below the buttons while the pointer is on it.
    for (TPictureButton* b : {StartForm->btnHelp, StartForm->btnNew, StartForm->btnOpen, StartForm->btnExit})
        states.push_back({QStringLiteral("pointer over ") + Quoted(b->Caption()), [this, b] {
                              Hover(b);
                              EXPECT_EQ(StartForm->laCap->text(), TWelcomeWindow::Hint(b));
                              return StartForm;
                          }});
    Walk(QStringLiteral("welcome window"), states);
}

// A new work from its first message page through the variant choice and
// every later step's message page and result page.
TEST_F(FitTest, MainWindowThroughTheWork)
{
    TMainWindow* f = MainForm;
    auto next = [this, f] {
        EXPECT_TRUE(f->btnNext->isEnabled());
        UserAction([f] { f->btnNext->click(); });
        return f;
    };
    std::vector<TState> states = {
        {QStringLiteral("no work yet"), [this] { return MainShown(); }},
        {QStringLiteral("step 1 message page"), [this, f] {
             UserAction([f] { f->NewWork(); });
             return f;
         }},
        {QStringLiteral("variant choice offered"), [next] { return next(); }},
        {QStringLiteral("step 1 result page, the variant with the widest name chosen"), [this, f] {
             EXPECT_TRUE(VarSelForm->Offering());
             QStringList names;
             for (TPictureButton* b : VarSelForm->VariantButtons)
                 names << b->Caption();
             EXPECT_TRUE(ClickVariant(Widest(names, VarSelForm->VariantButtons.value(0)->font())));
             QCoreApplication::processEvents();
             return f;
         }},
    };
    for (int step = 2; step <= Work->TaskCount; ++step) {
        states.push_back({QStringLiteral("step %1 message page").arg(step), next});
        states.push_back({QStringLiteral("step %1 result page").arg(step), next});
    }
    Walk(QStringLiteral("main window"), states);
    EXPECT_EQ(Work->Reached, Work->TaskCount);

    // The shipped data set's longest texts were on screen: step names in the
    // caption and the task panel, hints on the left, variant names.
    QStringList names, hints;
    for (int i = 1; i <= Work->TaskCount; ++i) {
        names << GetTaskName(Settings, i);
        hints << GetTaskHint(Settings, i);
    }
    std::sort(hints.begin(), hints.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    EXPECT_TRUE(Texts.contains(Widest(names, f->laCap->font())));
    EXPECT_TRUE(Texts.contains(hints.value(0))) << hints.value(0).toStdString();
    TTableStore variants;
    variants.Open(Settings, AppDirPath, QStringLiteral("Варианты"));
    ASSERT_FALSE(variants.Names().isEmpty());
    EXPECT_TRUE(Texts.contains(Widest(variants.Names(), VarSelForm->font())));
}

TEST_F(FitTest, VariantsEditor)
{
    QStringList entries{QStringLiteral("Вариант 05")};
    const QString widest = WidestValues(QStringLiteral("Варианты"));
    if (!entries.contains(widest))
        entries << widest;
    Walk(QStringLiteral("variants editor"), EditorStates(MainForm->miVarEdit, entries));
}

TEST_F(FitTest, TablesEditor)
{
    TTableStore store;
    store.Open(Settings, AppDirPath, QStringLiteral("Таблицы"));
    ASSERT_FALSE(store.Names().isEmpty());
    Walk(QStringLiteral("tables editor"), EditorStates(MainForm->miTabEdit, store.Names()));
}

TEST_F(FitTest, AboutBox)
{
    Walk(QStringLiteral("about box"), {{QStringLiteral("shown from the menu"), [this] {
                                            MainShown();
                                            UserAction([this] { MainForm->miAbout->trigger(); });
                                            EXPECT_TRUE(QTest::qWaitForWindowExposed(About));
                                            return static_cast<QWidget*>(About);
                                        }}});
}

TEST_F(FitTest, HelpWindow)
{
    Walk(QStringLiteral("help window"), {{QStringLiteral("the index shown from the menu"), [this] {
                                             MainShown();
                                             UserAction([this] { MainForm->miHelp->trigger(); });
                                             EXPECT_NE(MainForm->HelpForm, nullptr);
                                             if (MainForm->HelpForm)
                                                 EXPECT_TRUE(QTest::qWaitForWindowExposed(MainForm->HelpForm));
                                             return static_cast<QWidget*>(MainForm->HelpForm);
                                         }}});
}

} // namespace

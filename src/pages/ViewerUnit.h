#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QTextBrowser;

// One value handed to a page fill: a text, an integer, a float64 or empty.
class PageValue {
public:
    enum Kind { Empty, Text, Integer, Float };
    PageValue() = default;
    PageValue(const QString& s) : FKind(Text), FText(s) {}
    PageValue(const char* s) : FKind(Text), FText(QString::fromUtf8(s)) {}
    PageValue(int v) : FKind(Integer), FInt(v) {}
    PageValue(qint64 v) : FKind(Integer), FInt(v) {}
    PageValue(double v) : FKind(Float), FFloat(v) {}
    Kind kind() const { return FKind; }
    // The value's text in the page.
    QString ToText() const;

private:
    Kind FKind = Empty;
    QString FText;
    qint64 FInt = 0;
    double FFloat = 0.0;
};
using PageValues = QList<PageValue>;

// The page operations work on templates in the messages directory and write
// "Temp.htm" there.
void FillPage(const QString& name, const PageValues& values);
void ExpandTablePage(const QString& name, int rows, int cols, bool header);
void ShowPage(const QString& name, const PageValues& values);

// The page viewer: an HTML browser filling its host.
class TViewForm : public QWidget {
    Q_OBJECT
public:
    explicit TViewForm(QWidget* parent = nullptr);
    // Shows a local HTML file (Windows-1251) in the browser.
    void Navigate(const QString& path);
    // Makes the viewer visible and raises it above the other views.
    void ShowView();

    QTextBrowser* Browser;
};

extern TViewForm* ViewForm;

#pragma once
#include "core/pages/PageText.h"

#include <QByteArray>
#include <QString>

// The page files: templates in a messages directory and the working page
// "Temp.htm" written there. No widgets.

QString WorkingPageName(); // "Temp.htm"

// A template of dir, read whole with its line breaks normalised. Raises
// EKalmira when the directory or the template is missing or unreadable, or
// when the name would lead out of dir.
QByteArray ReadPageTemplate(const QString& dir, const QString& name);
// A template in memory with its table marker laid out as rows x cols cell markers.
QByteArray ExpandedTemplate(const QByteArray& templ, int rows, int cols, bool header);

// The working page in memory. A result page is made by successive fills, each
// from a template or from the page itself (named "Temp.htm") as the last fill
// left it; before the first fill "Temp.htm" is whatever the directory holds.
// A fill that raises leaves the page as it was.
class TWorkingPage {
public:
    explicit TWorkingPage(QString messagesDir) : FDir(std::move(messagesDir)) {}
    // The template with its markers replaced by values in order.
    void Fill(const QString& name, const PageValues& values);
    // The template with its table marker laid out as rows x cols cell markers.
    void Expand(const QString& name, int rows, int cols, bool header);
    // Empty until the first fill.
    const QByteArray& Bytes() const { return FPage; }
    bool Filled() const { return FFilled; }
    const QString& Dir() const { return FDir; }

private:
    QByteArray Source(const QString& name) const;

    QString FDir;
    QByteArray FPage;
    bool FFilled = false;
};

// Writes bytes as dir's "Temp.htm". The page is made again at every press, so
// it is written in place; raises EKalmira naming the file when it cannot be.
void WriteWorkingPage(const QString& dir, const QByteArray& bytes);

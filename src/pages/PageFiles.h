#pragma once
#include "pages/PageText.h"

#include <QByteArray>
#include <QString>

// The page files: templates in a messages directory and the working page
// "Temp.htm" written there. No widgets; ShowPage hands the result to the
// work's screen when there is one.

QString WorkingPageName(); // "Temp.htm"

// A template of dir, read whole with its line breaks normalised. Raises
// EKalmira when the directory or the template is missing or unreadable, or
// when the name would lead out of dir.
QByteArray ReadPageTemplate(const QString& dir, const QString& name);
// The template filled with values.
QByteArray FilledPage(const QString& dir, const QString& name, const PageValues& values);
// The template with its table marker laid out as rows x cols cell markers.
QByteArray ExpandedPage(const QString& dir, const QString& name, int rows, int cols, bool header);
// The same for a template already in memory.
QByteArray ExpandedTemplate(const QByteArray& templ, int rows, int cols, bool header);
// Replaces dir's "Temp.htm" only when every byte was written.
void WriteWorkingPage(const QString& dir, const QByteArray& bytes);

// The page operations on the program's messages directory (MessagesDir()).
void FillPage(const QString& name, const PageValues& values);
void ExpandTablePage(const QString& name, int rows, int cols, bool header);
void ShowPage(const QString& name, const PageValues& values);

// Shows "Temp.htm" as it is now (on the work's screen, when there is one).
void ShowWorkingPage();

// A step's page is filled in several passes through "Temp.htm". While a batch
// exists the passes are written as usual but only the finished page reaches
// the screen: laying out a table page costs more than everything else on a
// press, and the passes between are never seen. Finish() shows the last page
// filled; a batch left by an error shows it too, as each pass used to.
class TPageBatch {
public:
    TPageBatch();
    ~TPageBatch();
    void Finish();
    TPageBatch(const TPageBatch&) = delete;
    TPageBatch& operator=(const TPageBatch&) = delete;

private:
    bool FFinished = false;
};

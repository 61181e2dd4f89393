#include "app/ReportUnit.h"
#include "base/Dialogs.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "base/KalError.h"
#include "engine/InterUnit.h"
#include "experiment/WorkUnit.h"
#include "report/LabReport.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Отчёт");
const QString kStudentKey = QStringLiteral("Студент");
const QString kGroupKey = QStringLiteral("Группа");
const QString kPdfFilter = QStringLiteral("Отчёт PDF ( *.pdf )");
const QString kPdfExt = QStringLiteral(".pdf");

bool StudentBox(QWidget* parent, QString& student, QString& group)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Отчёт о работе"));
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(QStringLiteral("Эти данные попадут на первую страницу отчёта."), &d));
    auto* form = new QFormLayout;
    auto* edStudent = new QLineEdit(student, &d);
    edStudent->setObjectName(QStringLiteral("edStudent"));
    edStudent->setPlaceholderText(QStringLiteral("Фамилия И. О."));
    edStudent->setMinimumWidth(260);
    auto* edGroup = new QLineEdit(group, &d);
    edGroup->setObjectName(QStringLiteral("edGroup"));
    form->addRow(QStringLiteral("&Студент:"), edStudent);
    form->addRow(QStringLiteral("&Группа:"), edGroup);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Далее"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    if (d.exec() != QDialog::Accepted)
        return false;
    student = edStudent->text().trimmed();
    group = edGroup->text().trimmed();
    return true;
}

bool PrintBox(QWidget* parent, QPrinter& printer)
{
    QPrintDialog d(&printer, parent);
    d.setWindowTitle(QStringLiteral("Печать отчёта"));
    return d.exec() == QDialog::Accepted;
}

} // namespace

std::function<bool(QWidget*, QString&, QString&)> AskStudentDialog = StudentBox;
std::function<bool(QWidget*, QPrinter&)> RunPrintDialog = PrintBox;

std::unique_ptr<QTextDocument> AskReportDocument(QWidget* parent)
{
    if (!Work || Work->Reached < 1 || Work->VariantName.isEmpty())
        throw EKalmira(QStringLiteral("Отчёт составляется по выполненным шагам работы. Начните новую работу "
                                      "(«Файл» → «Новая работа») или откройте сохранённую и выберите вариант."));
    QString student = Settings ? Settings->ReadString(kSection, kStudentKey, QString()) : QString();
    QString group = Settings ? Settings->ReadString(kSection, kGroupKey, QString()) : QString();
    if (!AskStudentDialog(parent, student, group))
        return nullptr;
    if (Settings) {
        Settings->WriteString(kSection, kStudentKey, student);
        Settings->WriteString(kSection, kGroupKey, group);
    }
    LabReport::TReportInfo info;
    info.Variant = Work->VariantName;
    info.Student = student;
    info.Group = group;
    info.Date = QDate::currentDate();
    const auto steps = LabReport::ReportSteps(*Work, TWork::PageSources());
    return LabReport::ReportDocument(info, steps);
}

bool SaveReport(QWidget* parent)
{
    const auto doc = AskReportDocument(parent);
    if (!doc)
        return false;
    QString path = SaveFileDialog(parent, AppDir + QStringLiteral("/Сохранения"), kPdfFilter);
    if (path.isEmpty())
        return false;
    if (!path.endsWith(kPdfExt, Qt::CaseInsensitive))
        path += kPdfExt;
    // The whole file is made in memory first: a failed write leaves nothing behind.
    LabReport::WriteReportFile(path, LabReport::ReportPdf(*doc, QStringLiteral("Отчёт: ") + Work->VariantName));
    return true;
}

bool PrintReport(QWidget* parent)
{
    const auto doc = AskReportDocument(parent);
    if (!doc)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Отчёт — ") + Work->VariantName); // also the default file name
    if (!RunPrintDialog(parent, printer))
        return false;
    LabReport::PrintDocument(*doc, printer);
    return true;
}

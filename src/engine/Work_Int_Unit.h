#pragma once
#include "pages/PageText.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class TData;
class TIniFile;

// What the student is told when the settings file configures no steps.
QString NoStepsMessage();

// The student's work: ten step tables, the current and the reached step and
// the rules of moving between steps.
class TWorkInt {
public:
    // There is one table per step, so no work has more steps than this.
    static constexpr int MaxSteps = 10;

    // The step count a new work would get from the settings file.
    static int ConfiguredStepCount();

    TWorkInt();
    virtual ~TWorkInt();
    TWorkInt(const TWorkInt&) = delete;
    TWorkInt& operator=(const TWorkInt&) = delete;

    // The work file; the caller opens and closes the device. A malformed file
    // raises EKalmira and leaves the work as it was; a failed write raises too.
    virtual void LoadFromFile(QIODevice* f);
    virtual void SaveToFile(QIODevice* f);
    virtual void Reset();
    virtual void ShowStep();
    virtual bool NeedsSave();
    virtual bool CanGoNext();
    virtual bool CanGoBack();
    virtual void GoNext();
    virtual void GoBack();
    virtual void LoadSettings(TIniFile* settings);
    virtual void ShowResults(int N);

    void SetStep(int N);
    void OpenStep(int N);
    void MarkReached();

    // Open the file themselves: reading shared, writing through a temporary
    // file that replaces the target only when every byte was written.
    void LoadFromPath(const QString& path);
    void SaveToPath(const QString& path);

    // Step 1's page for a variant, as ShowResults(1) writes it to
    // "Temp.htm", made in memory. Raises EKalmira as ShowResults does.
    static QByteArray VariantPage(const TData& table, const QString& name);

    TData* Tables[11] = {};   // Tables[1..10]; [0] unused
    bool Saved = true;
    int Current = -1;
    int Reached = -1;
    int TaskCount = 0;
    TData* CurrentTable = nullptr;
    QString VariantName;

protected:
    // What step 1's three passes put in: the header values, the table's size
    // as laid out, and its cells row by row.
    struct TVariantPasses {
        TVariantPasses(const TData& table, const QString& name);
        PageValues Header;
        int Rows, Cols;
        PageValues Cells;
    };
    // Step 1's variant choice; a separate hook so tests can answer it.
    virtual bool RunVariantChoice(TData& table, QString& name);

    TData* FExtraTable = nullptr;

private:
    void FreeTables();
    void* FTableMemory = nullptr; // FExtraTable and Tables[1..10], one after another
};

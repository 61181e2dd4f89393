#pragma once
#include <QString>

class QIODevice;
class TData;
class TIniFile;

// The student's work: ten step tables, the current and the reached step and
// the rules of moving between steps.
class TWorkInt {
public:
    TWorkInt();
    virtual ~TWorkInt();
    TWorkInt(const TWorkInt&) = delete;
    TWorkInt& operator=(const TWorkInt&) = delete;

    // The work file; the caller opens and closes the device.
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

    TData* Tables[11] = {};   // Tables[1..10]; [0] unused
    bool Saved = true;
    int Current = -1;
    int Reached = -1;
    int TaskCount = 0;
    TData* CurrentTable = nullptr;
    QString VariantName;

protected:
    TData* FExtraTable = nullptr;
};

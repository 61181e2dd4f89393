/*
 * Allocates and frees the ten step tables and the extra table, and gives the movement and file
 * methods neutral bodies for derived classes to override.
 */
#include "engine/Work_Int_Unit.h"
#include "tables/VDataUnit.h"

// Stand-in until the navigation issue lands.
TWorkInt::TWorkInt()
{
    FExtraTable = new TData;
    CurrentTable = FExtraTable;
    for (int i = 1; i <= 10; ++i)
        Tables[i] = new TData;
}

TWorkInt::~TWorkInt()
{
    for (int i = 1; i <= 10; ++i)
        delete Tables[i];
    delete FExtraTable;
}

void TWorkInt::LoadFromFile(QIODevice*) {}
void TWorkInt::SaveToFile(QIODevice*) {}
void TWorkInt::Reset() { Current = -1; Reached = -1; Saved = true; }
void TWorkInt::ShowStep() {}
// Unsaved changes count from step 2 on: with Current at 1 or -1 the answer is false.
bool TWorkInt::NeedsSave() { return !Saved && Current > 1; }
bool TWorkInt::CanGoNext() { return false; }
bool TWorkInt::CanGoBack() { return Current > 1; }
void TWorkInt::GoNext() {}
void TWorkInt::GoBack() {}
void TWorkInt::LoadSettings(TIniFile*) {}
void TWorkInt::ShowResults(int) {}
void TWorkInt::SetStep(int) {}
void TWorkInt::OpenStep(int) {}
void TWorkInt::MarkReached() {}

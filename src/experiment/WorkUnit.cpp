#include "experiment/WorkUnit.h"

// Stand-in until the experiment lands.
void TWork::ShowStep() { TWorkInt::ShowStep(); }
void TWork::ShowResults(int N) { TWorkInt::ShowResults(N); }

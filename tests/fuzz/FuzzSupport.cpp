/*
 * Returns the data directory path compiled in through the macro KAL_FUZZ_DATA_DIR.
 */
#include "FuzzCheck.h"

QString FuzzDataDir()
{
    return QStringLiteral(KAL_FUZZ_DATA_DIR);
}

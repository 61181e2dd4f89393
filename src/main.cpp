/*
 * Hands the command line to RunKalmira and returns its result as the exit code.
 */
#include "gui/Startup.h"

int main(int argc, char** argv)
{
    return RunKalmira(argc, argv);
}

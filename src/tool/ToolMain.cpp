#include <cstdio>

// The teacher's command-line companion; subcommands land with their issues.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "kalmira-tool: нет команды\n");
    return 2;
}
